// Writes the captured show as one movie file (MP4 or Matroska): H.264 video
// in yuv420p made from the 320x200 paletted frames, and AAC sound at
// 44100 Hz stereo.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "capture/options.h"

namespace capture {

struct MovieSettings {
    int fps = 60;
    Aspect aspect = Aspect::FourThree;
    int scale = 4;
    std::string preset = "ultrafast";
};

// The picture size in the movie for these settings.
void movieFrameSize(const MovieSettings& settings, int& width, int& height);

// Opens `path` and writes the header; false with one line in `error` when
// the file cannot be written or an encoder is missing.
bool openMovie(const std::string& path, const MovieSettings& settings, std::string& error);
bool movieOpen();
// Appends the next video frame: 320x200 indices and their palette.
// `sameAsPrevious` lets the writer reuse the previous frame's conversion.
bool writeMovieFrame(const Uint8* pixels, const SDL_Color* palette, bool sameAsPrevious);
// Appends interleaved stereo 16-bit samples.
bool writeMovieSound(const int16_t* samples, size_t frames);
// Flushes the encoders and completes the file; also frees everything.
bool closeMovie();
// Frees everything and removes the file (for a run that captured nothing).
void discardMovie();

}  // namespace capture
