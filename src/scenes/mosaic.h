// Mosaic reveal: a picture grows out of coarse blocks that shrink to single
// pixels within one second, then the picture itself is shown.
#pragma once

int initPix();
void releasePix();
// Reveals, then holds the picture until the song reaches baseOrder + 1.
void mosaicScene(int baseOrder);
