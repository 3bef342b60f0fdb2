// Frame costs of the heaviest scenes: the Julia flight (up to 64 iterations
// for each of 64,000 pixels) and the starfield with its sine scrollers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scenes/julia.h"
#include "scenes/julia_internal.h"
#include "scenes/starfield.h"
#include "scenes/starfield_internal.h"
#include "ground/random.h"
#include "ground/screen.h"

using namespace julia;
using namespace starfield;

namespace {

// The Julia frame one pixel at a time, as the baseline for the lane-wise one.
void plainJuliaFrame(Uint8* pixels, double cr, double ci) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Maps x in 0..319 to -2.0..1.9875 and y in 0..199 to -1.5..1.485.
            double zr = x * 0.0125 - 2.0, zi = y * 0.015 - 1.5;
            // The counter counts down from 64, so a point that runs all 64 steps ends at 0. A
            // point that never enters the loop keeps 64, and 64 * 4 = 256 wraps to 0 in a Uint8.
            int counter = 64;
            while (zr * zi < 4.0) {
                // The new real part is held back until zi is updated, because zi's step needs the
                // old zr.
                double nextZr = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = nextZr;
                if (--counter == 0) break;
            }
            pixels[y * 320 + x] = Uint8(counter * 4);
        }
}

// Arguments are t in milliseconds.
void BM_JuliaFrame(benchmark::State& state) {
    std::vector<Uint8> pixels(64000);
    double cr, ci;
    // The argument is milliseconds, so Arg(2500) takes the constant at t = 2.5.
    juliaConstant(state.range(0) * 0.001, cr, ci);
    for (auto _ : state) {
        drawJuliaFrame(pixels.data(), cr, ci, nullptr);
        // Keeps the frame's writes from being dropped as unused.
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JuliaFrame)->Arg(0)->Arg(1000)->Arg(2500)->Arg(4200)->Arg(4500)->Unit(benchmark::kMillisecond);

void BM_JuliaFramePlain(benchmark::State& state) {
    std::vector<Uint8> pixels(64000);
    double cr, ci;
    // Uses the same constants as BM_JuliaFrame, so the two can be compared at each argument.
    juliaConstant(state.range(0) * 0.001, cr, ci);
    for (auto _ : state) {
        plainJuliaFrame(pixels.data(), cr, ci);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JuliaFramePlain)->Arg(0)->Arg(1000)->Arg(2500)->Arg(4200)->Arg(4500)->Unit(benchmark::kMillisecond);

// Opens the screen on SDL's dummy driver and loads the starfield module
// with a generated font, once.
bool starfieldReady() {
    // The static is set up once per process; later calls return the first result, so a failed
    // setup is not retried.
    static bool ready = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
        Screen = SDL_SetVideoMode(320, 200, 8, SDL_SWSURFACE);
        if (!Screen) return false;
        SDL_Surface* font = SDL_CreateRGBSurface(SDL_SWSURFACE, 304, 108, 8, 0, 0, 0, 0);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i / 2), 0};
        SDL_SetColors(font, colours, 0, 256);
        for (int y = 0; y < 108; ++y)
            for (int x = 0; x < 304; ++x)
                static_cast<Uint8*>(font->pixels)[y * font->pitch + x] = (x + y) % 3 ? 255 : Uint8(x % 16 + 1);
        // mkdtemp fills in the X's of this writable array in place.
        char dir[] = "/tmp/glimmerhorn-bench-XXXXXX";
        std::string path = mkdtemp(dir);
        SDL_SaveBMP(font, (path + "/font.bmp").c_str());
        SDL_FreeSurface(font);
        char cwd[4096];
        // The working directory is saved and changed to the temporary folder where font.bmp was
        // written, so the module is loaded from there.
        if (!getcwd(cwd, sizeof cwd) || chdir(path.c_str()) != 0) return false;
        show::srand(1);
        bool loaded = initScroller() == 0;
        std::remove("font.bmp");
        // rmdir only removes an empty folder, so font.bmp is removed first, after the return to
        // the saved directory.
        if (chdir(cwd) != 0 || rmdir(path.c_str()) != 0) return false;
        return loaded;
    }();
    return ready;
}

void clearAndStep() {
    // The screen is locked for direct pixel access; each frame starts from a cleared 64,000-byte
    // screen.
    SDL_LockSurface(Screen);
    std::memset(Screen->pixels, 0, 64000);
    starfieldStep(static_cast<Uint8*>(Screen->pixels));
    SDL_UnlockSurface(Screen);
}

void BM_StarfieldFrame(benchmark::State& state) {
    if (!starfieldReady()) return state.SkipWithError("no dummy display");
    for (auto _ : state) clearAndStep();
}
BENCHMARK(BM_StarfieldFrame)->Unit(benchmark::kMicrosecond);

// Stars under both sine scrollers, everything of a frame but the present.
void BM_SineScrollerFrame(benchmark::State& state) {
    if (!starfieldReady()) return state.SkipWithError("no dummy display");
    int frame = 0;
    for (auto _ : state) {
        // t cycles every 4000 frames: frame 100 gives t = 1.4, and t never exceeds 55.986.
        double t = (frame++ % 4000) * 0.014;
        clearAndStep();
        // a = t * π / 9.
        double a = t * 0.3490658503988659;
        // The strips scroll 130 pixels per unit of t: at t = 1.4 the source starts at x = 182.
        SDL_Rect source{Sint16(int(t * 130)), 0, 320, 36};
        // The strip's top swings from 15 to 155, so its 36 rows end by row 191 of 200.
        SDL_Rect destination{0, Sint16(int(std::sin(a) * 70 + 85)), 320, 36};
        SDL_UpperBlit(scrollerStrip2, &source, Screen, &destination);
        destination.y = Sint16(int(std::sin(a + 90) * 70 + 85));
        SDL_UpperBlit(scrollerStrip3, &source, Screen, &destination);
    }
}
BENCHMARK(BM_SineScrollerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
