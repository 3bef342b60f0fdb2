/*
 * Names the scene each frame belongs to, so the platform's frame statistics can be grouped by
 * scene. printFrameStatsAtExit hands sceneNow to the platform as the labeller and registers
 * printStats with atexit.
 */
#include "show/show_stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "ground/music_clock.h"
#include "show/shell.h"

namespace {

// The closing scene turns from the Julia flight to the dot curve here.
constexpr int kLissajousOrder = 77;

struct SceneName {
    const char* routine;
    const char* name;
};
constexpr SceneName kSceneNames[] = {
    {"introScene", "intro"},         {"starfieldScene", "starfield"},
    {"bouncerScene", "bouncer"},     {"greetingsScene", "greetings"},
    {"duckScene", "duck"},           {"picturePairScene", "picture pair"},
    {"noiseScene", "noise"},         {"mosaicScene", "mosaic"},
    {"juliaScene", "Julia"},         {"showMain", "end picture"},
};

std::string sceneNow() {
    const char* running = runningSceneName();
    // The song order counts only once a scene runs and the song has started; otherwise -1 is
    // passed, which never reaches kLissajousOrder.
    return sceneOfFrame(running, running && songStarted() ? currentOrder() : -1);
}

void printStats() {
    std::fputs(platform().frameStatsReport().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

std::string sceneOfFrame(const char* runningScene, int order) {
    if (!runningScene) return "start-up";
    // Juliascene keeps running into the dot curve, so from order 77 on its frames count as
    // "Lissajous"; order 76 still gives "Julia".
    if (std::strcmp(runningScene, "juliaScene") == 0 && order >= kLissajousOrder) return "Lissajous";
    for (const SceneName& s : kSceneNames)
        if (std::strcmp(runningScene, s.routine) == 0) return s.name;
    // A routine missing from the table is reported by its own name.
    return runningScene;
}

void printFrameStatsAtExit() {
    platform().keepFrameStats(sceneNow);
    std::atexit(printStats);
}
