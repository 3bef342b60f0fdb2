// The flash meter: takes a show's frames one by one, as the display showed
// them at a fixed frame rate, and finds per scene the most flashes in any
// one second (two opposing transitions make a flash).
//
// In phase: the mean colour of each field (a 1/K by 1/K part of the screen,
// placed every half field across and down) and of the whole screen is one
// signal. Per pixel: every pixel is a signal, and a field's rate is the
// highest that more than a quarter of its pixels reach in the same second.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flash_meter/transitions.h"

namespace flash {

struct MeterSettings {
    int fps = 70;             // frames per second of the frames fed in
    int fieldDivisions = 4;   // a field is 1/K of the screen's width and height
};

// The worst one-second window of each kind, in flashes, for the windows that
// end in the scene; the frames at which the worst in-phase and per-pixel
// windows end.
struct SceneFlashes {
    std::string scene;
    uint64_t firstFrame = 0, frames = 0;
    double screen = 0;     // in phase, the whole screen
    double field = 0;      // in phase, the worst field
    double red = 0;        // in phase, red, the worst field or the whole screen
    double pixels = 0;     // per pixel over more than a quarter of a field
    double pixelsRed = 0;
    uint64_t fieldAt = 0, pixelsAt = 0;
};

class FlashMeter {
public:
    explicit FlashMeter(MeterSettings settings = {});
    // One 320 x 200 frame of palette indices, its 256 colours and the scene
    // it belongs to.
    void addFrame(const Uint8* indices, const SDL_Color* palette, const std::string& scene);
    const std::vector<SceneFlashes>& scenes() const { return scenes_; }
    uint64_t frameCount() const { return frame_; }
    const MeterSettings& settings() const { return settings_; }

private:
    struct Signal {
        Track general, red;
        std::vector<uint64_t> generalAt, redAt;  // frames of the transitions still in the window
    };
    struct Rect {
        int x0, y0, x1, y1;
    };

    void describePalette(const SDL_Color* palette);
    void measureInPhase(SceneFlashes& scene);
    void measurePixels(const Uint8* indices);
    void measureArea(SceneFlashes& scene);
    double worstArea(const std::vector<uint8_t>& counts, int& bestField);
    int windowCount(std::vector<uint64_t>& at);

    MeterSettings settings_;
    int window_;  // frames in one second
    uint64_t frame_ = 0;
    std::vector<SceneFlashes> scenes_;

    std::vector<Uint8> lastIndices_;
    SDL_Color lastPalette_[256]{};
    bool entryChanged_[256]{};
    bool frameChanged_ = true;
    Sample entrySample_[256];
    double entryLinear_[256][3]{};

    std::vector<Rect> blocks_;  // half-field blocks, row by row
    int blocksAcross_ = 0;
    std::vector<Rect> fields_;  // in blocks: columns x0 to x1 - 1, rows y0 to y1 - 1
    std::vector<Signal> fieldSignals_;  // every field, then the whole screen
    std::vector<double> blockSums_;     // linear red, green and blue of each block

    std::vector<Track> pixelGeneral_, pixelRed_;
    std::vector<uint8_t> ring_;        // per frame of the window, per pixel: bit 0 general, bit 1 red
    std::vector<bool> ringAny_;
    std::vector<uint8_t> countGeneral_, countRed_;
    uint64_t totalGeneral_ = 0, totalRed_ = 0;
    std::vector<int> blockOf_;         // pixel -> block
    std::vector<uint32_t> histogram_;  // per block, per count
};

}  // namespace flash
