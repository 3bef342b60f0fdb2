// Turns what the virtual platform presents and the song it renders into a
// stream of video frames at a fixed rate, each with its share of the sound,
// and hands them to the outputs.
//
// Video frame n is what the display shows from simulated time n / fps: the
// last present made at or before that boundary. Its sound is the samples
// from floor(n * 44100 / fps) up to floor((n + 1) * 44100 / fps). A frame
// is written once time reaches its end, so presents that fall on the same
// boundary replace each other and a stretch without presents repeats the
// frame before.
#pragma once
#include <string>

#include "capture/options.h"
#include "capture/song_facts.h"
#include "platform/virtual/virtual_platform.h"

namespace capture {

// Opens every output and hooks the recorder into `vp`; false with one line
// in `error` when an output cannot be written.
bool startRecording(VirtualPlatform& vp, const Options& options, const SongFacts& facts, std::string& error);
// Asks the recorder to stop at the next frame boundary, completing the
// files, and to exit with status 130. Safe in a signal handler.
void interruptRecording();
// After the show has ended by itself: the song plays on, under the last
// picture, up to its wrap, where the movie ends.
void playOutToWrap();
// Completes every file and prints the summary; true if all was written.
// Safe to call more than once: only the first call does anything.
bool finishRecording();

}  // namespace capture
