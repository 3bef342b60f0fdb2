#include "show/show_stats.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "show/scene_table.h"

namespace {

std::string sceneOfFrame() { return sceneNow(); }

void printStats() {
    std::fputs(platform().frameStatsReport().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

void printFrameStatsAtExit() {
    platform().keepFrameStats(sceneOfFrame);
    std::atexit(printStats);
}
