// The generated song as the show relies on it: its structure and timing as a
// module player sees them, and a mixdown that never reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <string>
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

// Seconds from the start of the song to a row, as the player counts them.
double secondsAt(openmpt::module& song, int order, int row = 0) { return song.set_position_order_row(order, row); }

int rowsOf(openmpt::module& song, int order) { return song.get_pattern_num_rows(song.get_order_pattern(order)); }

}  // namespace

TEST(SongAsset, HasTheOrdersAndPatternLengthsTheScenesCountOn) {
    auto song = loadSong();
    ASSERT_TRUE(song) << "run the asset generator first: " ASSET_DIR "/intro.xm is missing";
    ASSERT_GE(song->get_num_orders(), 80);
    // The ship's row limits (32, 58, 63) are never met before order 3, and all three fall inside it.
    for (int order = 0; order < 3; ++order) EXPECT_LT(rowsOf(*song, order), 32) << "order " << order;
    EXPECT_GE(rowsOf(*song, 3), 64);
    // The greetings' row windows repeat every 16 rows of a 64-row pattern.
    for (int order = 51; order <= 57; ++order) EXPECT_EQ(rowsOf(*song, order), 64) << "order " << order;
}

// A stretch of the song between two rows and how long the scene playing
// over it needs it to be.
struct Stretch {
    const char* name;
    int fromOrder, fromRow, toOrder, toRow;
    double minSeconds, maxSeconds;
};

void PrintTo(const Stretch& s, std::ostream* os) { *os << s.name; }

class SongStretch : public ::testing::TestWithParam<Stretch> {};

TEST_P(SongStretch, LastsAsLongAsItsSceneNeeds) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    const Stretch& s = GetParam();
    const double seconds = secondsAt(*song, s.toOrder, s.toRow) - secondsAt(*song, s.fromOrder, s.fromRow);
    EXPECT_GE(seconds, s.minSeconds);
    EXPECT_LE(seconds, s.maxSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SongStretch,
    ::testing::Values(
        // A wipe pair takes half a second and a frame: one pair per order.
        Stretch{"wipePair1", 0, 0, 1, 0, 0.45, 0.65}, Stretch{"wipePair2", 1, 0, 2, 0, 0.45, 0.65},
        Stretch{"wipePair3", 2, 0, 3, 0, 0.45, 0.65},
        // The slow passes leave the screen after 8.47 s, the fast one after 1.41 s:
        // each must be ended by its row limit while the ship is still in view.
        Stretch{"shipSlowPass1", 3, 0, 3, 32, 6.0, 8.2}, Stretch{"shipSlowPass2", 3, 32, 3, 58, 4.0, 8.4},
        Stretch{"shipFastPass", 3, 58, 3, 63, 0.8, 1.35}, Stretch{"shipLastRow", 3, 63, 4, 0, 0.0, 0.5},
        // The first scroller's text is 3,568 px at 200 px/s, the third 8,736 px at 130 px/s.
        Stretch{"firstScroller", 20, 0, 23, 0, 18.0, 21.0}, Stretch{"sineScrollers", 23, 0, 40, 0, 67.5, 72.0},
        // Orders that hold one picture, after its fade or reveal, stay under six seconds.
        Stretch{"firstLogo", 4, 0, 5, 0, 2.0, 6.5}, Stretch{"columnReveal", 5, 0, 6, 0, 2.0, 7.0},
        Stretch{"fadesToWhiteAndBlack", 6, 0, 7, 0, 1.5, 4.0}, Stretch{"thirdLogo", 7, 0, 8, 0, 1.5, 6.5},
        Stretch{"crewCards", 8, 0, 17, 0, 9 * 2.0, 9 * 6.0}, Stretch{"slideshowFill", 17, 0, 18, 0, 0.5, 6.0},
        Stretch{"greetingsFill", 58, 0, 59, 0, 0.5, 6.0}, Stretch{"firstPicture", 63, 0, 64, 0, 2.0, 6.0},
        Stretch{"secondPicture", 64, 0, 65, 0, 2.0, 6.0}, Stretch{"mosaic", 68, 0, 70, 0, 1.5, 7.0}),
    [](const ::testing::TestParamInfo<Stretch>& info) { return std::string(info.param.name); });

TEST(SongAsset, CrewCardsEachLastAtMostSixSeconds) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    for (int order = 8; order < 17; ++order)
        EXPECT_LE(secondsAt(*song, order + 1) - secondsAt(*song, order), 6.0) << "order " << order;
}

// Each greeting shows from the row that leaves an animation window until
// the next window begins: rows 0-8, 16-24, 32-40 and 48-56 of each order.
TEST(SongAsset, EveryGreetingShowsForAtLeastEightTenthsOfASecond) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    int greetings = 0;
    for (int order = 51; order <= 57; ++order)
        for (int first = 0; first < 64; first += 16, ++greetings)
            EXPECT_GE(secondsAt(*song, order, first + 9) - secondsAt(*song, order, first), 0.8)
                << "order " << order << " row " << first;
    EXPECT_EQ(greetings, 28);
}

// The end picture waits until the song has wrapped round to order 10 or
// below; the last order fades out into that wrap.
TEST(SongAsset, LastOrderFadesOutAndRestartsAtAnEarlyOrder) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    song->set_repeat_count(-1);
    const int last = song->get_num_orders() - 1;
    song->set_position_order_row(last, 0);
    std::vector<double> blockPower;
    std::vector<int16_t> buffer(2 * 441);
    bool wrapped = false;
    for (int i = 0; i < 2000 && !wrapped; ++i) {
        song->read_interleaved_stereo(44100, 441, buffer.data());
        wrapped = song->get_current_order() != last;
        double sum = 0;
        for (int16_t v : buffer) sum += double(v) * v;
        if (!wrapped) blockPower.push_back(sum);
    }
    ASSERT_TRUE(wrapped);
    EXPECT_LE(song->get_current_order(), 10);
    ASSERT_GT(blockPower.size(), 100u);
    const double opening = *std::max_element(blockPower.begin(), blockPower.begin() + 100);
    const double closing = *std::max_element(blockPower.end() - 10, blockPower.end());
    EXPECT_LT(closing, opening / 1000) << "the last 0.1 s is at least 30 dB down on the order's first second";
}

// Clipping shows as samples at full scale; a silent order means a lost part;
// left and right too alike mean a mix that is nearly mono.
TEST(SongAsset, MixdownStaysBelowFullScaleIsStereoAndNoOrderIsSilent) {
    auto song = loadSong();
    ASSERT_TRUE(song);
    std::vector<int> orderPeak(song->get_num_orders(), 0);
    std::vector<int16_t> buffer(2 * 1024);
    double lr = 0, ll = 0, rr = 0;
    while (true) {
        int order = song->get_current_order();
        size_t frames = song->read_interleaved_stereo(44100, 1024, buffer.data());
        if (frames == 0) break;
        for (size_t i = 0; i < 2 * frames; ++i) orderPeak[order] = std::max(orderPeak[order], std::abs(int(buffer[i])));
        for (size_t i = 0; i < frames; ++i) {
            const double l = buffer[2 * i], r = buffer[2 * i + 1];
            lr += l * r, ll += l * l, rr += r * r;
        }
    }
    EXPECT_LT(*std::max_element(orderPeak.begin(), orderPeak.end()), 32767);
    for (size_t order = 0; order < orderPeak.size(); ++order)
        EXPECT_GT(orderPeak[order], 1000) << "order " << order << " is silent";
    EXPECT_LE(lr / std::sqrt(ll * rr), 0.85) << "left/right correlation";
}
