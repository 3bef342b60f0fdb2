// The generated song as the show relies on it: its structure and timing as a
// module player sees them, and a mixdown that never reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <vector>

#include "support/files.h"

namespace {

std::unique_ptr<openmpt::module> loadSong() {
    const std::string bytes = slurp(ASSET_DIR "/intro.xm");
    if (bytes.empty()) return nullptr;
    auto song = std::make_unique<openmpt::module>(bytes.data(), bytes.size());
    song->ctl_set_integer("dither", 0);
    return song;
}

double secondsAt(openmpt::module& song, int order) { return song.set_position_order_row(order, 0); }

}  // namespace

TEST(SongAsset, HasTheOrdersAndPatternsTheScenesCountOn) {
    auto song = loadSong();
    ASSERT_TRUE(song) << "run the asset generator first: " ASSET_DIR "/intro.xm is missing";
    ASSERT_GE(song->get_num_orders(), 80);
    for (int order = 0; order < song->get_num_orders(); ++order)
        EXPECT_EQ(song->get_pattern_num_rows(song->get_order_pattern(order)), 64) << "order " << order;
}

TEST(SongAsset, OrdersLastLongEnoughForTheirScenes) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    EXPECT_GE(secondsAt(*song, 23) - secondsAt(*song, 20), 18.0);
    EXPECT_GE(secondsAt(*song, 40) - secondsAt(*song, 23), 68.0);
}

// The end picture waits until the song has wrapped round to order 10 or below.
TEST(SongAsset, PlaybackAfterTheLastOrderRestartsAtAnEarlyOrder) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    song->set_repeat_count(-1);
    const int last = song->get_num_orders() - 1;
    song->set_position_order_row(last, 0);
    std::vector<int16_t> buffer(2 * 4410);
    bool wrapped = false;
    for (int i = 0; i < 200 && !wrapped; ++i) {
        song->read_interleaved_stereo(44100, 4410, buffer.data());
        wrapped = song->get_current_order() != last;
    }
    ASSERT_TRUE(wrapped);
    EXPECT_LE(song->get_current_order(), 10);
}

// Clipping shows as samples at full scale; a silent order means a lost part.
TEST(SongAsset, MixdownStaysBelowFullScaleAndNoOrderIsSilent) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    std::vector<int> orderPeak(song->get_num_orders(), 0);
    std::vector<int16_t> buffer(2 * 1024);
    while (true) {
        int order = song->get_current_order();
        size_t frames = song->read_interleaved_stereo(44100, 1024, buffer.data());
        if (frames == 0) break;
        for (size_t i = 0; i < 2 * frames; ++i) orderPeak[order] = std::max(orderPeak[order], std::abs(int(buffer[i])));
    }
    EXPECT_LT(*std::max_element(orderPeak.begin(), orderPeak.end()), 32767);
    for (size_t order = 0; order < orderPeak.size(); ++order)
        EXPECT_GT(orderPeak[order], 1000) << "order " << order << " is silent";
}
