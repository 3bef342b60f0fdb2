#include "capture/song_facts.h"

#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

namespace capture {

bool readSongFacts(const std::string& path, int startOrder, int stopOrder, SongFacts& facts, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return error = "cannot read the song " + path + " (run in the show's folder or give --assets)", false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        std::ostringstream quiet;
        openmpt::module song(bytes, quiet);
        facts.orderCount = song.get_num_orders();
        const int last = facts.orderCount - 1;
        if (startOrder > last)
            return error = "--start-order " + std::to_string(startOrder) + " is past the song's last order " +
                           std::to_string(last),
                   false;
        if (stopOrder > last)
            return error = "--stop-order " + std::to_string(stopOrder) + " is past the song's last order " +
                           std::to_string(last),
                   false;
        facts.endSeconds = song.get_duration_seconds();
        if (stopOrder >= 0) facts.endSeconds = song.set_position_order_row(stopOrder, 0);
        facts.startSeconds = song.set_position_order_row(startOrder, 0);
    } catch (const std::exception& e) {
        return error = "cannot read the song " + path + ": " + e.what(), false;
    }
    return true;
}

}  // namespace capture
