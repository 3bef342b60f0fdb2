// Every release routine names itself here as it runs, so that tests can
// read the order in which the exit-time routines ran.
#pragma once

void traceRelease(const char* routine);
// Lines go to this file descriptor; -1 (the default) writes nothing.
void setReleaseTraceFd(int fd);
