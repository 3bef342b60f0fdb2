// The capture's command line.
#pragma once
#include <string>

namespace capture {

enum class Aspect { FourThree, Square };

// Measured on still pictures (the end picture, the picture pair) against a
// lossless encoding: the highest value that keeps the luma within 50 dB
// PSNR, where the scaled pixels' edges stay sharp.
constexpr int kDefaultCrf = 23;

struct Options {
    std::string output;        // .mp4 or .mkv
    std::string assets;        // folder to run in; empty: the working directory
    int fps = 60;
    Aspect aspect = Aspect::Square;
    int scale = 0;             // pixel size for the square aspect; 0: 1728x1080
    std::string preset = "ultrafast";  // libx264 preset: speed against size
    int crf = kDefaultCrf;     // libx264 constant quality: lower is better and larger
    unsigned int seed = 1;
    int startOrder = 0;
    int stopOrder = -1;        // -1: run to the show's own end
    std::string framesDir;     // every frame as a paletted PNG
    std::string wavFile;
    std::string logFile;
    bool calm = false;         // the show in calm mode
    bool help = false;
    bool version = false;
};

// Fills `options` from argv; on a bad command line returns false with one
// line in `error`.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
const char* usageText();

}  // namespace capture
