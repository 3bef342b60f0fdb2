// The greetings' animation, lines and strips and its steps, shared with
// its tests.
#pragma once
#include <SDL.h>

#include "ground/screen.h"

namespace greetings {

constexpr int kAnimFrameCount = 21;
constexpr int kAnimFrameBytes = kScreenWidth * kScreenHeight;
constexpr int kGreetCount = 30;

extern Uint8* animFrames;             // ani.dat, every frame, loaded whole
extern SDL_Color animPalette[256];    // ani.pal
extern const char* const greetLines[kGreetCount];
extern SDL_Surface* greetStrips[kGreetCount];

// The part of initPlayani that reads "ani.dat" and "ani.pal", each of which
// must be exactly its size; 0, or -1 with the SDL error naming the file.
int loadAnimation();
// Whether the animation plays on this row (9-15, 25-31, 41-47, 57-63);
// every other row shows a greeting.
bool inAnimationWindow(int row);
// Shows the next animation frame, then waits 80 ms.
void showAnimFrame();

}  // namespace greetings
