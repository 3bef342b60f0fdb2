#include "scenes/julia.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "scenes/julia_internal.h"
#include "ground/calm_mode.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace julia {

double phaseX = 0.0;
double phaseY = 0.0;

namespace {

constexpr int kMaxIterations = 64;
constexpr int kDotCount = 360;
constexpr int kShapeSteps = 4000;
constexpr Uint32 kCalmTurnMs = 250;

// When, within a turn, each pixel of an 8 x 8 block takes its turn: an
// ordered-dither order, so that neighbours take theirs far apart. Sixty-four
// moments 4 ms apart: some pixels change on every frame.
constexpr Uint8 kTurnOrder[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Iterates z -> z^2 + c from (zr, zi) while zr * zi stays below 4 (a NaN
// product stops it too), at most counter more times; returns what is left
// of the counter.
int juliaCountdown(double zr, double zi, double cr, double ci, int counter) {
    while (zr * zi < 4.0) {
        double nextZr = zr * zr - zi * zi + cr;
        double nextZi = 2 * zr * zi + ci;
        zr = nextZr;
        zi = nextZi;
        if (--counter == 0) break;
    }
    return counter;
}

// Two neighbouring pixels are iterated side by side (GCC vector extensions)
// while both go on; once one stops, the other finishes alone. Both lanes do
// the same double operations in the same order as juliaCountdown, with no
// fused multiply-add, so every byte is the same as one pixel at a time.
typedef double DoublePair __attribute__((vector_size(2 * sizeof(double))));
typedef long long MaskPair __attribute__((vector_size(2 * sizeof(long long))));

void juliaPixelPair(Uint8* out, double zr0, double zr1, double zi0, double cr, double ci) {
    DoublePair zr = {zr0, zr1};
    DoublePair zi = {zi0, zi0};
    int counter = kMaxIterations;
    MaskPair below;
    for (;;) {
        below = zr * zi < 4.0;
        if (!(below[0] & below[1])) break;
        DoublePair nextZr = zr * zr - zi * zi + cr;
        DoublePair nextZi = 2.0 * zr * zi + ci;
        zr = nextZr;
        zi = nextZi;
        if (--counter == 0) break;
    }
    int counter0 = counter, counter1 = counter;
    if (counter != 0) {
        if (below[0]) counter0 = juliaCountdown(zr[0], zi[0], cr, ci, counter);
        if (below[1]) counter1 = juliaCountdown(zr[1], zi[1], cr, ci, counter);
    }
    out[0] = Uint8(counter0 * 4);
    out[1] = Uint8(counter1 * 4);
}

// In calm mode the ramp's red end is a coral, (255, 128, 96), which is not
// a saturated red: the flight's red against yellow would count as red
// flashing even where it changes slowly.
void buildJuliaPalette(SDL_Color palette[256]) {
    const Uint8 redG = calmMode() ? 128 : 0, redB = calmMode() ? 96 : 0;
    std::memset(palette, 0, 256 * sizeof(SDL_Color));
    makeGradient(palette, 1, 64, 255, redG, redB, 0, 255, 0);
    makeGradient(palette, 65, 128, 0, 255, 0, 0, 255, 255);
    makeGradient(palette, 129, 192, 0, 255, 255, 255, 255, 0);
    makeGradient(palette, 193, 255, 255, 255, 0, 255, redG, redB);
}

void juliaFlight(int baseOrder) {
    SDL_Color palette[256];
    buildJuliaPalette(palette);
    setColors(Screen, palette, 0, 256);
    Uint32 start = getTicks();
    std::vector<Uint8> calmFrame;
    Uint32 calmShownMs = 0;
    do {
        double t = secondsSince(start);
        SDL_LockSurface(Screen);
        double cr, ci;
        juliaConstant(t, cr, ci);
        Uint8* pixels = static_cast<Uint8*>(Screen->pixels);
        if (calmMode()) {
            const Uint32 ms = Uint32(std::lround(t * 1000));
            const bool first = calmFrame.empty();
            calmFrame.resize(kScreenWidth * kScreenHeight);
            drawJuliaFrame(calmFrame.data(), cr, ci, pumpEvents);
            // The first frame replaces the picture before it whole.
            if (first)
                std::memcpy(pixels, calmFrame.data(), calmFrame.size());
            else
                takeCalmTurns(pixels, calmFrame.data(), calmShownMs, ms);
            calmShownMs = ms;
        } else {
            drawJuliaFrame(pixels, cr, ci, pumpEvents);
        }
        SDL_UnlockSurface(Screen);
        updateWholeScreen();
    } while (currentOrder() < baseOrder + 4);
}

// The frequencies bounce with n over 0 ... 4000 ... 0; the colour runs
// through 1 ... 255 and never uses black.
void lissajousCurve(int baseOrder) {
    int n = 0;
    Sint8 step = 1;
    int colour = 1;
    while (currentOrder() < baseOrder + 6) {
        pumpEvents();
        drawLissajous(n * 0.000001 + 0.1, n * 0.0001, colour);
        if (n == kShapeSteps)
            step = -1;
        else if (n == 0)
            step = 1;
        n += step;
        if (++colour == 256) colour = 1;
    }
}

}  // namespace
}  // namespace julia

using namespace julia;

void julia::juliaConstant(double t, double& cr, double& ci) {
    cr = std::cos(3 * t) * 0.25 + std::sin(t);
    ci = std::cos(4 * t) * 0.25 + std::cos(t);
}

void julia::drawJuliaFrame(Uint8* pixels, double cr, double ci, void (*afterRow)()) {
    for (int y = 0; y < kScreenHeight; ++y) {
        Uint8* row = pixels + y * kScreenWidth;
        const double zi = y * 0.015 - 1.5;
        for (int x = 0; x < kScreenWidth; x += 2) juliaPixelPair(row + x, x * 0.0125 - 2.0, (x + 1) * 0.0125 - 2.0, zi, cr, ci);
        if (afterRow) afterRow();
    }
}

void julia::takeCalmTurns(Uint8* shown, const Uint8* frame, Uint32 fromMs, Uint32 toMs) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Times of the clock shifted so that this pixel's turns fall on
            // whole multiples of the turn's length.
            const Uint32 shift = kTurnOrder[y & 7][x & 7] * kCalmTurnMs / 64;
            if ((toMs + shift) / kCalmTurnMs != (fromMs + shift) / kCalmTurnMs) shown[y * kScreenWidth + x] = frame[y * kScreenWidth + x];
        }
}

void julia::drawLissajous(double a, double b, int colour) {
    SDL_LockSurface(Screen);
    Uint8* pixels = static_cast<Uint8*>(Screen->pixels);
    const int size = Screen->w * Screen->h;
    std::memset(pixels, 0, size_t(size));
    for (int i = 0; i < kDotCount; ++i) {
        int y = int(std::sin(i * a) * 50 + std::sin(phaseY) * 40 + 100);
        int x = int((std::cos(i * b) + std::sin(phaseX)) * 80 + 160);
        // x can reach 320, which lands on column 0 of the row below; y stays
        // within 10 ... 190, so the offset stays inside the screen.
        int offset = y * kScreenWidth + x;
        if (offset >= 0 && offset < size) pixels[offset] = Uint8(colour);
    }
    phaseX += 0.02134;
    phaseY += 0.0123;
    SDL_UnlockSurface(Screen);
    updateWholeScreen();
}

void juliaScene(int baseOrder) {
    juliaFlight(baseOrder);
    lissajousCurve(baseOrder);
}
