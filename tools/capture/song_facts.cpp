#include "capture/song_facts.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

namespace capture {

namespace {

std::unique_ptr<openmpt::module> openAt(const std::vector<char>& bytes, int startOrder) {
    std::ostringstream quiet;
    auto song = std::make_unique<openmpt::module>(bytes, quiet);
    song->set_repeat_count(0);
    // Only the timing matters here, so the cheapest mixing does.
    song->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    song->set_position_order_row(startOrder, 0);
    return song;
}

// Renders `frames` frames; false once the order has dropped below the one
// before (the song wrapped round) or the song has ended.
bool renderOn(openmpt::module& song, size_t frames, int& order, std::vector<int16_t>& scratch) {
    const size_t got = song.read(44100, frames, scratch.data());
    const int now = song.get_current_order();
    const bool wrapped = now < order;
    order = now;
    return got == frames && !wrapped;
}

// Sample frames from the start order to the song's wrap: up to the first
// sample of the row it wraps to. The player's own end of the song lies
// later, inside that row, so it is not used. The song is read in chunks up
// to a second before its expected length, then frame by frame; only if it
// wraps before that is it played again up to the chunk of the wrap.
uint64_t countToWrap(std::shared_ptr<const std::vector<char>> bytes, int startOrder, uint64_t expected,
                     bool background) {
    if (background) setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
    constexpr size_t kChunk = 256;
    std::vector<int16_t> scratch(2 * kChunk);
    try {
        auto song = openAt(*bytes, startOrder);
        int order = song->get_current_order();
        const uint64_t fineFrom = expected > 44100 ? (expected - 44100) / kChunk * kChunk : 0;
        uint64_t total = 0;
        while (total < fineFrom && renderOn(*song, kChunk, order, scratch)) total += kChunk;
        if (total < fineFrom) {
            song = openAt(*bytes, startOrder);
            order = song->get_current_order();
            for (uint64_t done = 0; done < total; done += kChunk) renderOn(*song, kChunk, order, scratch);
        }
        while (renderOn(*song, 1, order, scratch)) ++total;
        return total;
    } catch (const std::exception&) {
        return 0;
    }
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
        facts.songSeconds = facts.endSeconds;
        if (stopOrder >= 0) facts.endSeconds = song.set_position_order_row(stopOrder, 0);
        facts.startSeconds = song.set_position_order_row(startOrder, 0);
        facts.song = std::make_shared<const std::vector<char>>(std::move(bytes));
        facts.startOrder = startOrder;
    } catch (const std::exception& e) {
        return error = "cannot read the song " + path + ": " + e.what(), false;
    }
    return true;
}

void startWrapCount(SongFacts& facts, bool background) {
    if (facts.wrapSample.valid() || !facts.song) return;
    const double seconds = facts.songSeconds - facts.startSeconds;
    const uint64_t expected = seconds > 0 ? uint64_t(seconds * 44100) : 0;
    facts.wrapSample =
        std::async(std::launch::async, countToWrap, facts.song, facts.startOrder, expected, background).share();
}

}  // namespace capture
