// A console's Ctrl-C, Ctrl-Break or closing ends the show as a quit key does,
// through the release routines; if the show has not ended kQuitGraceSeconds
// later, the process ends with one line and status 1.
#include <windows.h>

#include <cstdio>

#include "shell/live_run.h"
#include "shell/music_clock.h"

namespace {

// Runs on a thread of its own, which the system starts for each event.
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

void quitOnSignals() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }
