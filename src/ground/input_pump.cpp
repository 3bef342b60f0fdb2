/*
 * Checks the quit request before polling, so it ends the show even when no event is pending.
 */
#include "ground/input_pump.h"

#include <cstdlib>

#include "platform/platform.h"
#include "platform/quit_request.h"

void pumpEvents() {
    if (quitRequested()) std::exit(0);
    SDL_Event event;
    if (!pollEvent(&event)) return;
    // Any other event is taken and dropped.
    Uint8 type = event.type;
    if (type == SDL_KEYDOWN && (Uint32(event.key.keysym.sym) == SDLK_ESCAPE || Uint32(event.key.keysym.sym) == SDLK_q))
        std::exit(0);
    if (type == SDL_QUIT) std::exit(0);
}
