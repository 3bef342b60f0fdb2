// Writes the captured show as one movie file (see movie_encoders.h): the
// 320x200 paletted frames converted to the movie's pictures and the sound
// encoded on the caller's thread; video encoding and writing the file on a
// thread of their own (frame_queue.h), with x264's threads beside it, while
// the caller goes on with the show. The frames and sound handed over are
// written in the order given.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "capture/movie_geometry.h"

namespace capture {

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
// Frees everything and removes the file (for a run that captured nothing,
// or one that failed part way).
void discardMovie();

}  // namespace capture
