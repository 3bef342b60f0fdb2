// Mosaic reveal: a picture grows out of coarse blocks that shrink to single
// pixels within one second, then the picture itself is shown.
#pragma once
#include <SDL.h>

extern SDL_Surface* mosaicPicture;  // pelmo.bmp

int initPix();
void releasePix();
// Block size after ms milliseconds of the reveal: 255 at the start, 0 or
// less from one second on.
int mosaicBlockSize(Uint32 ms);
// One frame of blocks of size n, drawn and shown. Picture pixels outside the
// picture's own width and height read as 0, whatever its size.
void drawMosaic(int n);
// Reveals, then holds the picture until the song reaches baseOrder + 1.
void mosaicScene(int baseOrder);
