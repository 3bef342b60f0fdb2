// The mosaic's picture and steps, shared with its tests.
#pragma once
#include <SDL.h>

namespace mosaic {

extern SDL_Surface* mosaicPicture;  // pelmo.bmp

// Block size after ms milliseconds of the reveal: 255 at the start, 0 or
// less from one second on.
int mosaicBlockSize(Uint32 ms);
// One frame of blocks of size n, drawn and shown. Picture pixels outside the
// picture's own width and height read as 0, whatever its size.
void drawMosaic(int n);

}  // namespace mosaic
