// What the capture spends per frame: the picture scaler for frames that
// change in every row, in their colours only, or in a band of rows; a
// palette change on the virtual platform's display; and a short capture,
// whole, as the tool runs it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "capture/picture_scaler.h"
#include "platform/virtual/virtual_platform.h"

#ifdef HAVE_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace {

enum Change { kEveryRow, kColoursOnly, kBandOfRows };

// A movie picture's Y, U and V planes, their rows padded as an encoder's are.
struct MoviePlanes {
    MoviePlanes(int width, int height) {
        for (int i = 0; i < 3; ++i) {
            strides[i] = (i ? width / 2 : width) + 64;
            planes[i].resize(size_t(strides[i]) * (i ? height / 2 : height));
            data[i] = planes[i].data();
        }
    }
    std::vector<uint8_t> planes[3];
    uint8_t* data[3];
    int strides[3];
};

void BM_ScaleFrame(benchmark::State& state) {
    const int width = int(state.range(1)), height = int(state.range(2));
    std::mt19937 random(1);
    std::vector<Uint8> pixels(320 * 200), other(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Uint8(random()), other[i] = Uint8(random());
    std::array<SDL_Color, 256> palette, shifted;
    for (int i = 0; i < 256; ++i) palette[i] = SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i * 7), 0};
    for (int i = 0; i < 256; ++i) shifted[i] = palette[(i + 1) % 256];
    MoviePlanes movie(width, height);
    uint8_t** data = movie.data;
    int* strides = movie.strides;
    capture::PictureScaler scaler(width, height);
    scaler.scale(pixels.data(), palette.data(), data, strides);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        switch (Change(state.range(0))) {
        case kEveryRow: scaler.scale((odd ? other : pixels).data(), palette.data(), data, strides); break;
        case kColoursOnly: scaler.scale(pixels.data(), (odd ? shifted : palette).data(), data, strides); break;
        case kBandOfRows:
            for (int x = 0; x < 320 * 16; ++x) pixels[90 * 320 + x] ^= 1;
            scaler.scale(pixels.data(), palette.data(), data, strides);
            break;
        }
        benchmark::DoNotOptimize(movie.planes[0].data());
    }
}
BENCHMARK(BM_ScaleFrame)
    ->ArgNames({"change", "width", "height"})
    ->Args({kEveryRow, 1728, 1080})
    ->Args({kColoursOnly, 1728, 1080})
    ->Args({kBandOfRows, 1728, 1080})
    ->Args({kEveryRow, 1440, 1080})
    ->Unit(benchmark::kMicrosecond);

#ifdef HAVE_SWSCALE
// The general scaler of FFmpeg on the same job, for comparison: from the
// colour values at 320x200 (the palette lookup done), point or area sampled.
void BM_SwscaleFrame(benchmark::State& state) {
    const int width = int(state.range(1)), height = int(state.range(2));
    SwsContext* context = sws_getContext(320, 200, AV_PIX_FMT_YUV444P, width, height, AV_PIX_FMT_YUV420P,
                                         int(state.range(0)), nullptr, nullptr, nullptr);
    if (!context) return state.SkipWithError("no swscale context");
    std::mt19937 random(1);
    std::vector<uint8_t> source[3];
    const uint8_t* sourceData[3];
    int sourceStrides[3] = {320, 320, 320};
    for (int i = 0; i < 3; ++i) {
        source[i].resize(320 * 200);
        for (auto& v : source[i]) v = uint8_t(16 + random() % 220);
        sourceData[i] = source[i].data();
    }
    MoviePlanes movie(width, height);
    uint8_t** data = movie.data;
    int* strides = movie.strides;
    for (auto _ : state) {
        sws_scale(context, sourceData, sourceStrides, 0, 200, data, strides);
        benchmark::DoNotOptimize(movie.planes[0].data());
    }
    sws_freeContext(context);
}
BENCHMARK(BM_SwscaleFrame)
    ->ArgNames({"flags", "width", "height"})
    ->Args({SWS_POINT, 1728, 1080})
    ->Args({SWS_AREA, 1728, 1080})
    ->Unit(benchmark::kMicrosecond);
#endif

void BM_VirtualPaletteChange(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return state.SkipWithError("no dummy display");
    VirtualPlatform vp(60);
    vp.keepFrames = false;
    SDL_Surface* display = vp.attachDisplay(SDL_SetVideoMode(320, 200, 8, SDL_SWSURFACE));
    std::array<SDL_Color, 256> colours{};
    Uint8 step = 0;
    for (auto _ : state) {
        for (auto& c : colours) c = SDL_Color{step, step, step, 0};
        ++step;
        vp.setColors(display, colours.data(), 0, 256);
        vp.updateRect(display, 0, 0, 0, 0);
    }
    SDL_Quit();
}
BENCHMARK(BM_VirtualPaletteChange)->Unit(benchmark::kMicrosecond);

// One order of the bouncer at the default picture size; the counter is
// the CPU time of the capture process, all its threads.
void BM_CaptureOneOrder(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("capture-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = std::string(CAPTURE_TOOL) + " --assets " + SHOW_DIR +
                                " --start-order 40 --stop-order 41 " + (folder / "out.mp4").string() + " 2>/dev/null";
    double cpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        if (std::system(command.c_str()) != 0) state.SkipWithError("the capture failed");
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CaptureOneOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
