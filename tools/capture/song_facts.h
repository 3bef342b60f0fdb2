// What the capture needs to know about the song before the show plays it:
// how many orders it has and when the capture should end, for checking the
// options and for the progress bar.
#pragma once
#include <string>

namespace capture {

struct SongFacts {
    int orderCount = 0;
    double startSeconds = 0;  // song time at the start order
    double endSeconds = 0;    // song time at the stop order, or the song's length
};

// Reads `path`; false with one line in `error` when it cannot be read or the
// orders lie outside the song.
bool readSongFacts(const std::string& path, int startOrder, int stopOrder, SongFacts& facts, std::string& error);

}  // namespace capture
