// The capture's messages on standard error: a line at the start, a
// progress bar while it runs and a summary at the end.
#pragma once
#include <cstdint>

#include "capture/options.h"
#include "capture/song_facts.h"

namespace capture {

void startProgress(const Options& options, const SongFacts& facts, int width, int height);
// Redraws the bar at most a few times a second.
void showProgress(int order, uint64_t framesWritten);
// Ends the bar; prints the summary, or which output failed.
void endProgress(uint64_t framesWritten, int fps, const char* failedOutput);

}  // namespace capture
