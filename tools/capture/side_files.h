// The capture's optional extra outputs: each frame as a paletted PNG, the
// sound as a WAV file, and a log line per frame.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>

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

}  // namespace capture
