// The frames of a live run, scene by scene: how many were shown, at which
// rate, how evenly, and how many came late.
#pragma once
#include <string>
#include <vector>

struct SceneFrames {
    std::string scene;
    int frames = 0;
    int late = 0;
    // Each frame's time since the one before it; a picture held on purpose
    // (kStillMs or longer) is left out.
    std::vector<double> frameMs;

    // Frames per second over the frame times; 0 when there are none.
    double meanFps() const;
    // The frame time that `percent` per cent of the frame times do not
    // exceed (nearest rank); 0 when there are none.
    double percentileMs(double percent) const;
};

class FrameStats {
public:
    static constexpr double kStillMs = 250;

    // A frame of `scene` reached the display at atMs. It came late when it
    // followed the previous frame by more than lateAfterMs while the show
    // did not wait of its own accord.
    void frame(const std::string& scene, double atMs, double lateAfterMs, bool showWaited);
    const std::vector<SceneFrames>& scenes() const { return scenes_; }
    // A heading with the refresh (0: none measured, frames paced on the
    // clock) and how often it was measured, then one line per scene.
    std::string report(double refreshHz, int refreshesPerFrame, int measurements) const;

private:
    std::vector<SceneFrames> scenes_;
    double lastMs_ = 0;
    bool any_ = false;
};
