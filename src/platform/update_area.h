// The area an update shows, by SDL_UpdateRect's rule: a zero width or
// height means the whole width or height, and an area that does not fit
// inside the surface is not shown at all.
#pragma once
#include <SDL.h>

// Fills in a zero `w` or `h`; false if the area does not fit.
inline bool updateArea(const SDL_Surface* s, Sint32 x, Sint32 y, Uint32& w, Uint32& h) {
    if (w == 0) w = Uint32(s->w);
    if (h == 0) h = Uint32(s->h);
    return int(x + w) <= s->w && int(y + h) <= s->h;
}
