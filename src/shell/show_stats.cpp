/*
 * Makes the live program print frame statistics at exit. Each frame is attributed to the scene
 * sceneNow names, and the report goes to stdout from an exit handler.
 */
#include "shell/show_stats.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/real_platform.h"
#include "shell/scene_table.h"

namespace {

std::string sceneOfFrame() { return sceneNow(); }

void printStats() {
    std::fputs(frameStatsReport().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

void printFrameStatsAtExit() {
    keepFrameStats(sceneOfFrame);
    std::atexit(printStats);
}
