// The stars, the scroller strips and the star step, shared with the
// starfield's tests and benchmarks.
#pragma once
#include <SDL.h>

namespace starfield {

struct Star {
    Sint32 x, y;
};

// 800 stars in four groups of 200; group g moves g + 1 pixels a step and is
// drawn in colour 240 + g.
constexpr int kStarCount = 800;
constexpr int kStarsPerGroup = 200;

extern Star* stars;
extern SDL_Surface* scrollerStrip1;
extern SDL_Surface* scrollerStrip2;
extern SDL_Surface* scrollerStrip3;

// Moves every star one step and plots it into a 320 x 200 pixel buffer.
void starfieldStep(Uint8* pixels);

}  // namespace starfield
