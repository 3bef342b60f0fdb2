// What the capture needs to know about the song before the show plays it:
// how many orders it has and when the capture should end, for checking the
// options and for the progress bar.
#pragma once
#include <cstdint>
#include <future>
#include <string>

namespace capture {

struct SongFacts {
    int orderCount = 0;
    double startSeconds = 0;  // song time at the start order
    double endSeconds = 0;    // song time at the stop order, or the song's length
    // Sample frames at 44100 Hz from the start order up to the song's wrap
    // (where it goes on from its restart order); counted on a thread of its
    // own by playing the song through once.
    std::shared_future<uint64_t> wrapSample;
};

// Reads `path`; false with one line in `error` when it cannot be read or the
// orders lie outside the song.
bool readSongFacts(const std::string& path, int startOrder, int stopOrder, SongFacts& facts, std::string& error);

}  // namespace capture
