#include "scenes/julia.h"

#include <cmath>
#include <cstring>

#include "platform/platform.h"
#include "shell/music_clock.h"
#include "shell/screen.h"

double phaseX = 0.0;
double phaseY = 0.0;

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kMaxIterations = 64;
constexpr int kDotCount = 360;
constexpr int kShapeSteps = 4000;

// Four neighbouring pixels are iterated together with GCC vector extensions;
// every lane does the same double operations in the same order as one pixel
// alone would (no fused multiply-add), so the picture is the same bit for bit.
constexpr int kLanes = 4;
typedef double Doubles __attribute__((vector_size(kLanes * sizeof(double))));
typedef long long Lanes __attribute__((vector_size(kLanes * sizeof(long long))));

bool anyLane(Lanes mask) {
    long long any = 0;
    for (int i = 0; i < kLanes; ++i) any |= mask[i];
    return any != 0;
}

// Iterates z -> z^2 + c from each lane's starting point. A lane stops when
// zr * zi is not below 4 (a NaN product included) or after 64 iterations;
// its byte is the remaining count times 4, modulo 256.
void juliaPixels(Uint8* out, Doubles zr, Doubles zi, double cr, double ci) {
    const Doubles threshold = Doubles{} + 4.0;
    Lanes counter = Lanes{} + kMaxIterations;
    Lanes active = Lanes{} - 1;
    for (;;) {
        active &= zr * zi < threshold;
        if (!anyLane(active)) break;
        Doubles nextZr = zr * zr - zi * zi + cr;
        Doubles nextZi = 2.0 * zr * zi + ci;
        zr = nextZr;
        zi = nextZi;
        counter += active;  // active lanes are -1
        active &= counter != 0;
    }
    for (int i = 0; i < kLanes; ++i) out[i] = Uint8(counter[i] * 4);
}

void buildJuliaPalette(SDL_Color palette[256]) {
    std::memset(palette, 0, 256 * sizeof(SDL_Color));
    makeGradient(palette, 1, 64, 255, 0, 0, 0, 255, 0);
    makeGradient(palette, 65, 128, 0, 255, 0, 0, 255, 255);
    makeGradient(palette, 129, 192, 0, 255, 255, 255, 255, 0);
    makeGradient(palette, 193, 255, 255, 255, 0, 255, 0, 0);
}

void updateWholeScreen() { updateRect(Screen, 0, 0, Uint32(Screen->w), Uint32(Screen->h)); }

void juliaFlight(int baseOrder) {
    SDL_Color palette[256];
    buildJuliaPalette(palette);
    setColors(Screen, palette, 0, 256);
    Uint32 start = getTicks();
    do {
        double t = double(Uint32(getTicks() - start)) * 0.001;
        SDL_LockSurface(Screen);
        double cr, ci;
        juliaConstant(t, cr, ci);
        drawJuliaFrame(static_cast<Uint8*>(Screen->pixels), cr, ci, pumpEvents);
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

void juliaConstant(double t, double& cr, double& ci) {
    cr = std::cos(3 * t) * 0.25 + std::sin(t);
    ci = std::cos(4 * t) * 0.25 + std::cos(t);
}

void drawJuliaFrame(Uint8* pixels, double cr, double ci, void (*afterRow)()) {
    for (int y = 0; y < kHeight; ++y) {
        Uint8* row = pixels + y * kWidth;
        const Doubles zi = Doubles{} + (y * 0.015 - 1.5);
        for (int x = 0; x < kWidth; x += kLanes) {
            Doubles zr;
            for (int i = 0; i < kLanes; ++i) zr[i] = (x + i) * 0.0125 - 2.0;
            juliaPixels(row + x, zr, zi, cr, ci);
        }
        if (afterRow) afterRow();
    }
}

void drawLissajous(double a, double b, int colour) {
    SDL_LockSurface(Screen);
    Uint8* pixels = static_cast<Uint8*>(Screen->pixels);
    const int size = Screen->w * Screen->h;
    std::memset(pixels, 0, size_t(size));
    for (int i = 0; i < kDotCount; ++i) {
        int y = int(std::sin(i * a) * 50 + std::sin(phaseY) * 40 + 100);
        int x = int((std::cos(i * b) + std::sin(phaseX)) * 80 + 160);
        // x can reach 320, which lands on column 0 of the row below; y stays
        // within 10 ... 190, so the offset stays inside the screen.
        int offset = y * kWidth + x;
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
