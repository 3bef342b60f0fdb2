// The show on simulated time, sampled at every frame boundary as the
// capture tool samples it: each frame is what the display held just before
// the next boundary.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash_meter/frame_sources.h"
#include "ground/calm_mode.h"
#include "ground/music_clock.h"
#include "ground/screen.h"
#include "platform/virtual/virtual_platform.h"
#include "show/shell.h"
#include "sound/song_player.h"

namespace flash {

namespace {

VirtualPlatform* platform = nullptr;
ShowRun settings;
FrameSink frameSink;
int (*finish)() = nullptr;
std::vector<Uint8> shownPixels(kScreenWidth * kScreenHeight, 0);
std::array<SDL_Color, 256> shownPalette{};
uint64_t nextFrame = 0;
std::string nextScene = "start-up";

std::string sceneNow() {
    const char* name = runningSceneName();
    if (!name) return "start-up";
    return std::string(name) == "showMain" ? "end-picture" : name;
}

void presented(const CapturedFrame& frame) {
    shownPixels = frame.pixels;
    shownPalette = frame.palette;
}

void timePassed(uint64_t now) {
    const uint64_t frame = platform->unitsPerFrame();
    if (now % frame != 0) return;
    while ((nextFrame + 1) * frame <= now) {
        frameSink(shownPixels.data(), shownPalette.data(), nextScene);
        ++nextFrame;
    }
    nextScene = sceneNow();
    int order = 0, row = 0;
    songPosition(order, row);
    if (settings.stopOrder >= 0 && order >= settings.stopOrder) {
        int (*done)() = finish;
        finish = nullptr;
        std::exit(done());
    }
}

// A show that leaves through exit (a start-up failure) still gets its report.
void finishAtExit() {
    if (!finish) return;
    int (*done)() = finish;
    finish = nullptr;
    done();
}

}  // namespace

void runShow(const ShowRun& run, const FrameSink& sink, int (*done)()) {
    settings = run;
    frameSink = sink;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setCalmMode(run.calm);
    // Never freed: the show's exit-time routines may still use it.
    platform = new VirtualPlatform(run.fps);
    platform->setRandomSeed(run.seed);
    platform->keepFrames = false;
    platform->onFrame = presented;
    platform->onAdvance = timePassed;
    useVirtualPlatform(platform);
    songplayer::setStartOrder(run.startOrder);
    finish = done;
    std::atexit(finishAtExit);
    showMain();
    finish = nullptr;
    platform->onAdvance = nullptr;
}

}  // namespace flash
