// The show's song and its position, read afresh at every call.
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

// Pumps events until the song has reached order n.
void waitForOrder(int n);
