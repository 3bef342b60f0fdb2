// Bouncing duck: a 16-frame picture moving diagonally and turning at the
// edges of a box.
#pragma once
#include <SDL.h>

extern SDL_Surface* duckFrames[16];

// Loads duck0.bmp .. duckf.bmp; 0 on success, -1 at the first missing frame.
int initDuck();
void releaseDuck();
// One step: move, turn, clear to 255, draw the next frame, show.
void duckStep();
// Runs until the song reaches baseOrder + 4.
void duckScene(int baseOrder);
