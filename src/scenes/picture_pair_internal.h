// The pair's pictures, shared with its tests.
#pragma once
#include <SDL.h>

namespace picturepair {

extern SDL_Surface* firstPairPicture;   // rem.bmp
extern SDL_Surface* secondPairPicture;  // vuzirev.bmp

}  // namespace picturepair
