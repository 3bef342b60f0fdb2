// The capture's sound in the AAC encoder's frames: stereo 16-bit samples
// wait as float planes until a whole encoder frame is there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "capture/movie_encoders.h"

namespace capture {

class SoundFraming {
public:
    // Sets up frames for the opened encoder; false with one line in `error`.
    bool open(const MovieEncoders& movie, std::string& error);
    // Adds interleaved samples and encodes every whole encoder frame into `packets`.
    bool add(const int16_t* samples, size_t frames, Packets& packets);
    // Encodes what is left, a shorter last frame, into `packets`.
    bool flush(Packets& packets);
    void free();

private:
    bool encodePending(int count, Packets& packets);

    const MovieEncoders* movie_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<float> left_, right_;
    int64_t samples_ = 0;
};

}  // namespace capture
