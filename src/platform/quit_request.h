// A quit asked for from outside the show's own loop (a signal, the
// system): the next pump of events ends the show as a quit key does.
#pragma once

// Safe in a signal handler.
void requestQuit();
bool quitRequested();
