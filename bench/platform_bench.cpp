// What a full-screen present costs on the real platform: SDL's own update,
// and the platform's update, which paces presents to 70 Hz where the display
// gives no vsync (as on the dummy driver used here).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/platform.h"

namespace {

SDL_Surface* openDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return nullptr;
    return SDL_SetVideoMode(320, 200, 8, SDL_FULLSCREEN);
}

void BM_SdlUpdateWholeScreen(benchmark::State& state) {
    SDL_Surface* display = openDisplay();
    for (auto _ : state) SDL_UpdateRect(display, 0, 0, 0, 0);
    SDL_Quit();
}
BENCHMARK(BM_SdlUpdateWholeScreen)->Unit(benchmark::kMicrosecond);

void BM_PlatformPresentWholeScreen(benchmark::State& state) {
    SDL_Surface* screen = platform().attachDisplay(openDisplay());
    for (auto _ : state) updateRect(screen, 0, 0, 0, 0);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_Quit();
}
BENCHMARK(BM_PlatformPresentWholeScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(140);

}  // namespace
