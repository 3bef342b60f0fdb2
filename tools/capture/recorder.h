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

// Why a capture ended.
enum class Ending {
    Complete,        // the show ended, or the stop order came: every file complete
    Interrupted,     // Ctrl-C or a termination signal: every file complete up to there
    OutputFailed,    // an output could not be written (the movie is removed if it was that)
    ShowDidNotEnd,   // the song wrapped round but the show did not end: the movie ends at the wrap
};

// Thrown out of the show, through its routines up to main, when the capture
// stops it part way: the files are complete by then.
struct CaptureStopped {
    Ending ending;
};

// Opens every output and hooks the recorder into `vp`; false with one line
// in `error` when an output cannot be written.
bool startRecording(VirtualPlatform& vp, const Options& options, const SongFacts& facts, std::string& error);
// Asks the recorder to stop at the next frame boundary, completing the
// files. Safe in a signal handler.
void interruptRecording();
// After the show has ended by itself: the song plays on, under the last
// picture, up to its wrap, where the movie ends.
void playOutToWrap();
// Completes every file and prints the summary. Safe to call more than
// once: only the first call does anything, and later ones return its ending.
Ending finishRecording();

}  // namespace capture
