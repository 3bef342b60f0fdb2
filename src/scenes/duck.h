// Bouncing duck: a 16-frame picture moving diagonally and turning at the
// edges of a box.
#pragma once

// Loads duck0.bmp .. duckf.bmp; 0 on success, -1 at the first missing frame.
int initDuck();
void releaseDuck();
// Runs until the song reaches baseOrder + 4.
void duckScene(int baseOrder);
