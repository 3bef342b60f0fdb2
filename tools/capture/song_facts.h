// What the capture needs to know about the song before the show plays it:
// how many orders it has and when the capture should end, for checking the
// options and for the progress bar.
#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace capture {

struct SongFacts {
    int orderCount = 0;
    double startSeconds = 0;  // song time at the start order
    double endSeconds = 0;    // song time at the stop order, or the song's length
    double songSeconds = 0;   // the song's length
    // Sample frames at 44100 Hz from the start order up to the song's wrap
    // (where it goes on from its restart order), counted by playing the song
    // through once on a thread of its own; set by startWrapCount.
    std::shared_future<uint64_t> wrapSample;
    std::shared_ptr<const std::vector<char>> song;  // the file's bytes
    int startOrder = 0;
};

// Reads `path`; false with one line in `error` when it cannot be read or the
// orders lie outside the song.
bool readSongFacts(const std::string& path, int startOrder, int stopOrder, SongFacts& facts, std::string& error);
// Starts counting the wrap, unless started. In the background the thread
// runs at the lowest priority, so that it takes only time the capture
// leaves over.
void startWrapCount(SongFacts& facts, bool background);

}  // namespace capture
