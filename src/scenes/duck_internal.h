// The duck's frames and its step, shared with its tests.
#pragma once
#include <SDL.h>

namespace duck {

extern SDL_Surface* duckFrames[16];

// One step: move, turn, clear to 255, draw the next frame, show.
void duckStep();

}  // namespace duck
