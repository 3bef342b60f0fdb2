/*
 * A flag that a signal handler may set and the show's loop reads.
 */
#include "platform/quit_request.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t requested = 0;
}

void requestQuit() { requested = 1; }
bool quitRequested() { return requested != 0; }
