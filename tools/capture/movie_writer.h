// Writes the captured show as one movie file (MP4 or Matroska): H.264 video
// in yuv420p made from the 320x200 paletted frames, and AAC sound at
// 44100 Hz stereo. Frames are converted and sound encoded on the caller's
// thread; video encoding and writing the file run on a thread of their own,
// with x264's threads beside it, while the caller goes on with the show.
// The frames and sound handed over are written in the order given.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "capture/options.h"

namespace capture {

struct MovieSettings {
    int fps = 60;
    Aspect aspect = Aspect::Square;
    int scale = 0;
    std::string preset = "ultrafast";
    int crf = kDefaultCrf;
};

// The picture size in the movie for these settings.
void movieFrameSize(const MovieSettings& settings, int& width, int& height);

// Opens `path` and writes the header; false with one line in `error` when
// the file cannot be written or an encoder is missing.
bool openMovie(const std::string& path, const MovieSettings& settings, std::string& error);
// Appends the next video frame: 320x200 indices and their palette.
// `sameAsPrevious` lets the writer reuse the previous frame's conversion.
// False once anything handed over before has failed to be written.
bool writeMovieFrame(const Uint8* pixels, const SDL_Color* palette, bool sameAsPrevious);
// Appends interleaved stereo 16-bit samples.
bool writeMovieSound(const int16_t* samples, size_t frames);
// Flushes the encoders and completes the file; also frees everything.
bool closeMovie();
// Frees everything and removes the file (for a run that captured nothing).
void discardMovie();

}  // namespace capture
