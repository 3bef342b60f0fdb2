#include "platform/desktop/live_run.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/quit_request.h"

namespace {

void say(const char* line) {
    ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
    (void)ignored;
}

int lostXConnection(Display*) {
    say("glimmerhorn: lost the connection to the X server\n");
    _exit(1);
}

volatile std::sig_atomic_t signalled = 0;

// Never closed: an X server whose last client leaves starts afresh and drops
// whoever connects meanwhile, so closing this probe could cost the video
// library its own connection and leave the show on a driver without X.
Display* probeConnection = nullptr;

void onQuitSignal(int) {
    if (!signalled) alarm(kQuitGraceSeconds);
    signalled = 1;
    requestQuit();
}

void onGraceOver(int) {
    say("glimmerhorn: the show did not stop after the quit signal; ending it\n");
    _exit(1);
}

}  // namespace

bool xServerAnswers() {
    if (!probeConnection) probeConnection = XOpenDisplay(nullptr);
    return probeConnection != nullptr;
}

void endOnLostXConnection() { XSetIOErrorHandler(lostXConnection); }

void quitOnSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onGraceOver;
    sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = onQuitSignal;
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}
