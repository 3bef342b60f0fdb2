// What only the live show needs around showMain: a check that the X server
// it names answers, an end when that server goes away, and the quit signals.
#pragma once

// Whether the X server that DISPLAY names accepts a connection. The
// connection stays open while the process lives, so that the server does not
// reset between this check and the video library's own connection.
bool xServerAnswers();
// A lost X connection ends the process at once with one line and status 1:
// the exit-time routines would only wait on the dead connection. So does a
// write to the gone server (SIGPIPE is ignored) and, once the server checked
// by xServerAnswers has gone, a crash of the libraries that talk to it.
void endOnLostXConnection();
// SIGHUP, SIGINT and SIGTERM all end the show as a quit key does, through
// the release routines; if the show has not ended kQuitGraceSeconds after
// the signal (stuck in a library), the process ends with one line and
// status 1.
constexpr unsigned kQuitGraceSeconds = 2;
void quitOnSignals();
