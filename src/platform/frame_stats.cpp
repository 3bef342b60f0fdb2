/*
 * Gathers frame counts and frame-to-frame gaps scene by scene as frames arrive, and formats them
 * as a text table. Each frame adds to the latest run of a scene, and a new run starts when the
 * scene name changes, so a scene that comes back later gets a line of its own.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "platform/frame_pacing.h"

double SceneFrames::meanFps() const {
    const double total = std::accumulate(frameMs.begin(), frameMs.end(), 0.0);
    return total > 0 ? 1000 * double(frameMs.size()) / total : 0;
}

double SceneFrames::percentileMs(double percent) const {
    if (frameMs.empty()) return 0;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with 10 times and percent 99, ceil(9.9) is 10, the largest time; the clamp
    // turns a rank of 0 (percent 0) into the smallest.
    const size_t rank = size_t(std::ceil(percent / 100 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

void FrameStats::frame(const std::string& scene, double atMs, double lateAfterMs, bool showWaited) {
    if (scenes_.empty() || scenes_.back().scene != scene) scenes_.emplace_back().scene = scene;
    SceneFrames& s = scenes_.back();
    ++s.frames;
    // The run's first frame has no frame before it, so it is counted but adds no gap. Later gaps
    // cross scene changes, so a scene's first gap runs from the previous scene's last frame.
    if (any_) {
        const double gap = atMs - lastMs_;
        // A gap of kStillMs or more is neither timed nor counted late.
        if (gap < kStillMs) {
            s.frameMs.push_back(gap);
            if (gap > lateAfterMs && !showWaited) ++s.late;
        }
    }
    lastMs_ = atMs;
    any_ = true;
}

std::string FrameStats::report(double refreshHz, int refreshesPerFrame, int measurements) const {
    char line[160];
    std::string out;
    // A refresh of 0 means frames were paced on the clock, so the heading names kDesignFps
    // instead.
    if (refreshHz > 0)
        std::snprintf(line, sizeof line, "display refresh %.1f Hz; each frame held %d refresh%s: %.1f frames per second",
                      refreshHz, refreshesPerFrame, refreshesPerFrame == 1 ? "" : "es", refreshHz / refreshesPerFrame);
    else
        std::snprintf(line, sizeof line, "display refresh not measured (presents do not wait for it); frames paced "
                                         "on the clock at %.0f per second", kDesignFps);
    out += line;
    if (measurements > 1) out += "; the display was measured " + std::to_string(measurements) + " times";
    out += "\n";
    std::snprintf(line, sizeof line, "%-14s %7s %9s %13s %6s\n", "scene", "frames", "mean fps", "99% frame ms", "late");
    out += line;
    for (const SceneFrames& s : scenes_) {
        std::snprintf(line, sizeof line, "%-14s %7d %9.1f %13.1f %6d\n", s.scene.c_str(), s.frames, s.meanFps(),
                      s.percentileMs(99), s.late);
        out += line;
    }
    return out;
}
