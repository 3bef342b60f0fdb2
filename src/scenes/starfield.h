// The starfield with its three text scrollers: stars alone, a first
// scroller on black, then stars under two scrollers on sine paths.
#pragma once

// Loads the font (patching its first six colours to greys), places the
// stars and renders the three scroller strips. 0, or -1 at the first failure.
int initScroller();
void releaseScroller();
// Runs until the song reaches baseOrder + 21.
void starfieldScene(int baseOrder);
