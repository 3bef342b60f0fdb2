// Greetings animation: a 21-frame animation in a loop, cut in step with the
// song's rows by single greeting lines on a tinted background.
#pragma once
#include <SDL.h>

constexpr int kAnimFrameCount = 21;
constexpr int kAnimFrameBytes = 320 * 200;
constexpr int kGreetCount = 30;

extern Uint8* animFrames;             // ani.dat, every frame, loaded whole
extern SDL_Color animPalette[256];    // ani.pal
extern const char* const greetLines[kGreetCount];
extern SDL_Surface* greetStrips[kGreetCount];

// Loads the animation and its palette and renders the greeting strips with
// the font, which must already be loaded. 0, or -1 at the first failure.
int initPlayani();
void releasePlayani();
// The part of initPlayani that reads "ani.dat" and "ani.pal", each of which
// must be exactly its size; 0, or -1 with the SDL error naming the file.
int loadAnimation();
// Whether the animation plays on this row (9-15, 25-31, 41-47, 57-63);
// every other row shows a greeting.
bool inAnimationWindow(int row);
// Shows the next animation frame, then waits 80 ms.
void showAnimFrame();
// Runs until the song reaches baseOrder + 9.
void greetingsScene(int baseOrder);
