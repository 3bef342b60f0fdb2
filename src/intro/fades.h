// One-second palette fades on the Screen. They set all 256 entries every
// pass, pump events every pass and touch no pixel.
#pragma once
#include <SDL.h>

namespace intro {

// From black to the picture's palette, ending on it exactly.
void fadeIn(SDL_Surface* picture);
// From 0.95 x the picture's palette to 0.95 x white (242 in every channel).
void fadeToWhite(SDL_Surface* picture);
// From the surface's palette as it is at the call to black.
void fadeToBlack(SDL_Surface* surface);

}  // namespace intro
