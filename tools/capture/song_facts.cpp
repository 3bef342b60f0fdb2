#include "capture/song_facts.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

namespace capture {

namespace {

// Only the timing matters here, so the cheapest mixing does.
uint64_t countToWrap(std::vector<char> bytes, int startOrder) {
    std::ostringstream quiet;
    std::unique_ptr<openmpt::module> song;
    try {
        song = std::make_unique<openmpt::module>(bytes, quiet);
    } catch (const std::exception&) {
        return 0;
    }
    song->set_repeat_count(0);
    song->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    song->set_position_order_row(startOrder, 0);
    std::vector<int16_t> scratch(8192);
    uint64_t total = 0;
    while (size_t n = song->read(44100, scratch.size(), scratch.data())) total += n;
    return total;
}

}  // namespace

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
        facts.wrapSample = std::async(std::launch::async, countToWrap, bytes, startOrder).share();
    } catch (const std::exception& e) {
        return error = "cannot read the song " + path + ": " + e.what(), false;
    }
    return true;
}

}  // namespace capture
