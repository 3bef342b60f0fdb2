/*
 * Each fade is a lambda that maps elapsed seconds to 256 colours. runFade calls it every pass,
 * sets the whole Screen palette and pumps events until a pass sees one second. Only colours
 * change, so Screen's pixels take on the faded palette.
 */
#include "intro/fades.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace intro {

namespace {

constexpr int kEntries = 256;
constexpr double kFadeSeconds = 1.0;
constexpr double kWhiteLevel = 0.95;

// Truncated toward zero; the last pass can come a little after t = 1, so
// a value past 255 is held at 255.
Uint8 channel(double value) { return Uint8(std::clamp(int(value), 0, 255)); }

// Computes and sets the palette for t from 0 until a pass with t >= 1.
template <typename PaletteAt>
void runFade(PaletteAt paletteAt) {
    SDL_Color output[kEntries] = {};
    Uint32 start = getTicks();
    double t;
    do {
        t = secondsSince(start);
        paletteAt(t, output);
        setColors(Screen, output, 0, kEntries);
        pumpEvents();
    } while (t < kFadeSeconds);
}

// Read as 256 entries, whatever count the palette declares.
SDL_Color* coloursOf(SDL_Surface* surface) { return surface->format->palette->colors; }

}  // namespace

void fadeIn(SDL_Surface* picture) {
    const SDL_Color* source = coloursOf(picture);
    runFade([source](double t, SDL_Color* out) {
        for (int i = 0; i < kEntries; ++i) {
            out[i].r = channel(source[i].r * t);
            out[i].g = channel(source[i].g * t);
            out[i].b = channel(source[i].b * t);
        }
    });
    // The last pass ran with t a little over 1, which can overshoot: 100 at t 1.02 gives 102.
    // Setting the source palette ends exactly on it.
    setColors(Screen, coloursOf(picture), 0, kEntries);
}

void fadeToWhite(SDL_Surface* picture) {
    const SDL_Color* source = coloursOf(picture);
    Uint8 distance[kEntries][3];
    for (int i = 0; i < kEntries; ++i) {
        distance[i][0] = Uint8(255 - source[i].r);
        distance[i][1] = Uint8(255 - source[i].g);
        distance[i][2] = Uint8(255 - source[i].b);
    }
    runFade([source, &distance](double t, SDL_Color* out) {
        for (int i = 0; i < kEntries; ++i) {
            // A source of 100 at t 0.5 gives (155 x 0.5 + 100) x 0.95 = 168.6, shown as 168. At t
            // 1 every channel reaches 242.
            out[i].r = channel((distance[i][0] * t + source[i].r) * kWhiteLevel);
            out[i].g = channel((distance[i][1] * t + source[i].g) * kWhiteLevel);
            out[i].b = channel((distance[i][2] * t + source[i].b) * kWhiteLevel);
        }
    });
}

void fadeToBlack(SDL_Surface* surface) {
    SDL_Color source[kEntries];
    // Copied first because, when the surface is Screen, each pass's setColors would overwrite the
    // colours being read.
    std::memcpy(source, coloursOf(surface), sizeof source);
    runFade([&source](double t, SDL_Color* out) {
        // Every channel drops by the same 255 x t, so a channel of 128 reaches 0 at t 0.5, and
        // negative values clamp to 0.
        double fade = t * 255;
        for (int i = 0; i < kEntries; ++i) {
            out[i].r = channel(source[i].r - fade);
            out[i].g = channel(source[i].g - fade);
            out[i].b = channel(source[i].b - fade);
        }
    });
}

}  // namespace intro
