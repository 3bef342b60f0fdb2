// The mosaic's picture and steps, shared with its tests.
#pragma once
#include <SDL.h>

namespace mosaic {

extern SDL_Surface* mosaicPicture;  // pelmo.bmp

// Block size after ms milliseconds of the reveal: 255 at the start, 0 or
// less from one second on.
int mosaicBlockSize(Uint32 ms);
// In calm mode the blocks shrink in four steps held a quarter of a second
// each (40, 20, 10 and 5 pixels), so that no part of the screen changes
// more than four times in the reveal's second.
int calmBlockSize(Uint32 ms);
// One frame of blocks of size n, drawn and shown. Picture pixels outside the
// picture's own width and height read as 0, whatever its size.
void drawMosaic(int n);

}  // namespace mosaic
