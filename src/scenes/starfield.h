// The starfield with its three text scrollers: stars alone, a first
// scroller on black, then stars under two scrollers on sine paths.
#pragma once
#include <SDL.h>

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

// Loads the font (patching its first six colours to greys), places the
// stars and renders the three scroller strips. 0, or -1 at the first failure.
int initScroller();
void releaseScroller();
// Moves every star one step and plots it into a 320 x 200 pixel buffer.
void starfieldStep(Uint8* pixels);
// Runs until the song reaches baseOrder + 21.
void starfieldScene(int baseOrder);
