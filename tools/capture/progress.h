// The capture's messages on standard error: a line at the start, a
// progress bar while it runs and a summary at the end.
#pragma once
#include <cstdint>
#include <string>

#include "capture/options.h"
#include "capture/song_facts.h"
#include "platform/frame_stats.h"

namespace capture {

void startProgress(const Options& options, const SongFacts& facts, int width, int height);
// Redraws the bar at most a few times a second.
void showProgress(int order, uint64_t framesWritten);
// The bar's text after `wallSeconds` of work with `framesWritten` frames
// written: the order, the share done of the part the options ask for (from
// the start order on), the speed and the time left.
std::string progressText(const Options& options, const SongFacts& facts, int order, uint64_t framesWritten,
                         double wallSeconds);
// Ends the bar; prints the summary with the show's frames scene by scene,
// or which output failed.
void endProgress(uint64_t framesWritten, int fps, const char* failedOutput, const FrameStats& scenes);

}  // namespace capture
