// A live run on Windows: the window or full screen, a console's Ctrl-C,
// Ctrl-Break or closing as a quit, sleeps as short as a millisecond, and
// the desktop in its own pixels.
#include <windows.h>

#include <cstdio>

#include "platform/desktop/desktop_display.h"
#include "platform/desktop/live_run.h"
#include "platform/live_start.h"
#include "platform/quit_request.h"

namespace {

// Ends the show as a quit key does, through the release routines; if it
// has not ended kQuitGraceSeconds later, the process ends with one line
// and status 1. Runs on a thread the system starts for each event.
BOOL WINAPI onConsoleEvent(DWORD) {
    static LONG signalled = 0;
    if (InterlockedExchange(&signalled, 1) != 0) return TRUE;
    requestQuit();
    Sleep(kQuitGraceSeconds * 1000);
    std::fputs("glimmerhorn: the show did not stop after the quit signal; ending it\n", stderr);
    std::fflush(stderr);
    ExitProcess(1);
}

}  // namespace

void prepareLiveRun(const LiveDisplay& display) {
    if (display.window) requestWindow(display.scale);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    // For the frame pacing and the idle polls (the system's step is some
    // 15 ms otherwise).
    timeBeginPeriod(1);
    // Otherwise, at a display scaling above 100 %, the system would stretch
    // the window's pixels smoothly.
    SetProcessDPIAware();
}
