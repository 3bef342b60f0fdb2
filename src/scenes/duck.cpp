#include "scenes/duck.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "scenes/duck_internal.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/release_trace.h"
#include "ground/screen.h"

namespace duck {

SDL_Surface* duckFrames[16] = {};

namespace {
// Position, speed and frame carry on for the whole run; the scene runs once.
int duckX = 10, duckY = 10;
int speedX = 3, speedY = 1;
int frame = 0;
constexpr Uint32 kStepDelayMs = 30;
}  // namespace
}  // namespace duck

using namespace duck;

int initDuck() {
    std::atexit(releaseDuck);
    for (int i = 0; i < 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "duck%x.bmp", i);
        duckFrames[i] = loadPicture(name);
        if (!duckFrames[i]) return -1;
    }
    return 0;
}

void releaseDuck() {
    traceRelease("releaseDuck");
    for (SDL_Surface*& f : duckFrames) freeSurface(f);
}

void duck::duckStep() {
    duckX += speedX;
    duckY += speedY;
    // The turn happens where the duck has moved to; the position stays.
    if (duckX < 5 || duckX > 250) speedX = -speedX;
    if (duckY < 5 || duckY > 140) speedY = -speedY;
    fillScreen(Screen, 255, 0);
    SDL_Rect at{Sint16(duckX), Sint16(duckY), 0, 0};
    SDL_UpperBlit(duckFrames[frame], nullptr, Screen, &at);
    updateWholeScreen();
    frame = (frame + 1) & 15;
}

void duckScene(int baseOrder) {
    setAllPictureColours(duckFrames[0]);
    while (currentOrder() < baseOrder + 4) {
        duckStep();
        pumpEvents();
        delayMs(kStepDelayMs);
    }
}
