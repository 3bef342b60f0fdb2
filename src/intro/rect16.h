// Rectangles computed as plain ints and stored in SDL_Rect's 16-bit fields:
// a negative width reaches the blit as 65536 minus its magnitude, and the
// blit's clipping decides what is drawn.
#pragma once
#include <SDL.h>

namespace intro {

inline SDL_Rect rect16(int x, int y, int w, int h) {
    return SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
}

}  // namespace intro
