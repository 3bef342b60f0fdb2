/*
 * Draws a noise scene that builds up in the Screen's own pixels. The scene sets a 256-step
 * gradient palette. Each frame it calls addNoiseRectangles on the locked Screen and then shows the
 * whole screen. Nothing is ever cleared, so the brightness builds up over the frames and, being
 * unsigned bytes, wraps from 255 back to 0.
 */
#include "scenes/noise.h"

#include <SDL.h>

#include <algorithm>

#include "platform/platform.h"
#include "scenes/noise_internal.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/random.h"
#include "ground/screen.h"

namespace noise {

namespace {
constexpr int kRectanglesPerFrame = 16;

// Scales a rand result to 0..range, so show::RAND_MAX_VALUE itself maps to range exactly.
int scaled(int value, int range) { return int(value * (double(range) / show::RAND_MAX_VALUE)); }
}  // namespace
}  // namespace noise

using namespace noise;

void noise::addNoiseRectangles(unsigned char* pixels) {
    for (int i = 0; i < kRectanglesPerFrame; ++i) {
        int x1 = scaled(show::rand(), kScreenWidth);
        int y1 = scaled(show::rand(), kScreenHeight);
        int x2 = scaled(show::rand(), kScreenWidth);
        int y2 = scaled(show::rand(), kScreenHeight);
        // Corners in the wrong order are skipped, not swapped, so only rectangles whose first
        // corner lies above and to the left of the second are drawn.
        if (y1 > y2 || x1 > x2) continue;
        // A rand result of 32767 lands one past the last column or row.
        x2 = std::min(x2, kScreenWidth - 1);
        y2 = std::min(y2, kScreenHeight - 1);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) ++pixels[y * kScreenWidth + x];
    }
}

void noiseScene(int baseOrder) {
    SDL_Color palette[256] = {};
    makeGradient(palette, 0, 255, 0, 0, 0, 240, 255, 255);
    setColors(Screen, palette, 0, 256);
    // The order is checked after the frame, so at least one frame is always drawn.
    do {
        SDL_LockSurface(Screen);
        addNoiseRectangles(static_cast<unsigned char*>(Screen->pixels));
        SDL_UnlockSurface(Screen);
        updateWholeScreen();
        pumpEvents();
    } while (currentOrder() < baseOrder + 3);
}
