// The capture's optional extra outputs: each frame as a paletted PNG, the
// sound as a WAV file, and a log line per frame.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "capture/options.h"

namespace capture {

// An 8-bit paletted PNG with exactly these 320x200 indices and 256 colours.
bool writeFramePng(const std::string& path, const Uint8* pixels, const SDL_Color* palette);

// 16-bit stereo PCM at 44100 Hz; the sizes in the header are filled in on close.
class WavFile {
public:
    bool open(const std::string& path);
    bool write(const int16_t* samples, size_t frames);
    bool close();
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    uint64_t frames_ = 0;
};

// Where a frame of the movie falls in the show, for its log line.
struct FrameMoment {
    uint64_t ms = 0;
    int order = 0, row = 0;
    const char* scene = nullptr;  // the routine running; null before the first
};

// The side files the options ask for (--frames, --wav, --log).
class SideFiles {
public:
    // Opens them, making the frames folder if need be; false with one line
    // in `error` when one cannot be written.
    bool open(const Options& options, std::string& error);
    // Frame n's picture and log line; the failed output's name, or null.
    const char* writeFrame(uint64_t n, const Uint8* pixels, const SDL_Color* palette, const FrameMoment& moment);
    // The sound of a frame; the failed output's name, or null.
    const char* writeSound(const int16_t* samples, size_t frames);
    // Completes them; the first failed output's name, or null.
    const char* close();

private:
    std::string framesDir_;
    WavFile wav_;
    std::FILE* log_ = nullptr;
};

}  // namespace capture
