// The show's song and its position, read afresh at every call, and the
// input pump.
#pragma once

// Loads the song and starts it playing; false if it cannot be loaded (the
// sound library's error code tells why).
bool startSong(const char* fileName);
bool songStarted();
// Frees the song, if started.
void freeSong();

int currentOrder();
int currentRow();
// The position straight from the sound library, past the platform: for
// observers that run inside the platform's own steps. False, leaving both
// untouched, before the song is started.
bool songPosition(int& order, int& row);

// Takes at most one pending event; Escape, q, a window close or a quit
// request end the process with status 0.
void pumpEvents();
// Safe in a signal handler: the next pumpEvents ends the process as a quit.
void requestQuit();
// Pumps events until the song has reached order n.
void waitForOrder(int n);
