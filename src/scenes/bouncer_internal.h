// The bouncer's drawing and palette steps, shared with its tests.
#pragma once
#include <SDL.h>

namespace bouncer {

// Plots a line into a 320x200 buffer of 320-byte rows, pixel by pixel
// clipped. The left end is taken as the start and y never decreases: a
// falling line collapses to a horizontal one at row y0, and sloped lines stop
// one step short of their end point.
void drawLine(int x0, int y0, int x1, int y1, Uint8 colour, Uint8* pixels);
// Moves entries first + 1 .. last down by one place; entry first goes to last.
void rotatePalette(SDL_Color* colours, int first, int last);

}  // namespace bouncer
