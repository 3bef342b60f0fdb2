/*
 * Writes each routine name and a newline to the stored descriptor; a negative descriptor writes
 * nothing.
 */
#include "ground/release_trace.h"

#include <unistd.h>

#include <cstring>

namespace {
int traceFd = -1;
}

void setReleaseTraceFd(int fd) { traceFd = fd; }

void traceRelease(const char* routine) {
    if (traceFd < 0) return;
    ssize_t ignored = write(traceFd, routine, std::strlen(routine));
    ignored = write(traceFd, "\n", 1);
    (void)ignored;
}
