// BMP files of any common format, written byte by byte, for the loaders'
// format checks: the show's own pictures are all 8-bit with 256 colours.
#pragma once
#include <SDL.h>

#include <vector>

// A bottom-up BI_RGB file with a BITMAPINFOHEADER. Depths of 8 bits or less
// carry a colour table of paletteColours entries (0: none at all, and
// biClrUsed says 0); 24 and 32 bits carry none. Pixel (x, y) is index
// (x + y) % 2 (0 with one colour; a grey in 24/32 bits), and entry i has
// the colour (i, 255 - i, i / 2).
std::vector<Uint8> bmpBytes(int width, int height, int bitsPerPixel, int paletteColours);
