#include "platform/desktop/live_run.h"

#include <X11/Xlib.h>
#include <poll.h>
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
// Its socket, hung up once the server has gone.
int probeSocket = -1;

bool xServerGone() {
    pollfd probe{probeSocket, 0, 0};
    return probeSocket >= 0 && poll(&probe, 1, 0) == 1 && (probe.revents & (POLLHUP | POLLERR));
}

struct sigaction crashAction {};

// Mesa's GLX reads a reply that a dead server never sent (a null pointer)
// when the server goes away while the video mode is being set. Where the
// server has gone, that crash is the lost connection; any other returns to
// the handler it replaced, and the same fault recurs as it would have.
void onCrash(int signal) {
    if (xServerGone()) lostXConnection(nullptr);
    sigaction(signal, &crashAction, nullptr);
}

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
    if (probeConnection) probeSocket = ConnectionNumber(probeConnection);
    return probeConnection != nullptr;
}

void endOnLostXConnection() {
    XSetIOErrorHandler(lostXConnection);
    // A request written after the server has gone would otherwise end the
    // process by SIGPIPE, silently; ignored, the write fails and Xlib calls
    // the handler above.
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onCrash;
    sigaction(SIGSEGV, &action, &crashAction);
}

void quitOnSignals() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onGraceOver;
    sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = onQuitSignal;
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}
