#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/intro_fixture.h"
#include "ground/music_clock.h"

namespace introtest {
namespace {

// Slides in the order shown: the portrait, crew 0 to 4, then 6, 7 and 5.
constexpr std::array<int, 9> kSlideOrder = {0, 1, 2, 3, 4, 5, 7, 8, 6};

bool filledWith(const CapturedFrame& f, Uint8 colour) {
    return std::all_of(f.pixels.begin(), f.pixels.end(), [colour](Uint8 p) { return p == colour; });
}

// Entered when the song has passed everything but the slideshow: every
// picture flashes by in turn and the fill with colour 15 still happens.
TEST_F(IntroTest, EnteredLateTheSlideshowFlashesByAndEndsOnColour15) {
    vp.setPosition(18, 0);
    introScene();
    ASSERT_EQ(vp.frames.size(), kSlideOrder.size() + 1);
    for (size_t k = 0; k < kSlideOrder.size(); ++k) {
        EXPECT_TRUE(filledWith(vp.frames[k], slideFill(kSlideOrder[k]))) << "slide " << k;
        EXPECT_TRUE(paletteIs(vp.frames[k], slideTag(kSlideOrder[k]))) << "slide " << k;
    }
    const CapturedFrame& last = vp.frames.back();
    EXPECT_TRUE(filledWith(last, 15));
    EXPECT_EQ(last.area.w, 320);
    EXPECT_TRUE(sameRgb(last.palette[15], taggedColour(15, slideTag(6)))) << "colour 15 of oln00005.bmp";
}

// Entered at order 1: no divider palette and no colour-1 fill; pairs 2 and 3
// draw over the Screen as it was, in its palette, until the song jumps on.
TEST_F(IntroTest, EnteredAtOrder1TheWipesDrawOverTheScreenAsItWas) {
    constexpr Uint8 kForeignTag = 200;
    constexpr Uint32 kJumpMs = 800;
    std::array<SDL_Color, 256> foreign;
    for (int i = 0; i < 256; ++i) foreign[i] = taggedColour(i, kForeignTag);
    setColors(Screen, foreign.data(), 0, 256);
    delayMs(20);  // shows it, as a frame of its own
    ASSERT_EQ(vp.frames.size(), 1u);
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < kJumpMs ? 1 : 18, 0); });
    introScene();

    const auto& frames = vp.frames;
    auto slideshow = std::find_if(frames.begin(), frames.end(),
                                  [](const CapturedFrame& f) { return filledWith(f, slideFill(0)); });
    ASSERT_NE(slideshow, frames.end());
    ASSERT_NE(slideshow, frames.begin());
    EXPECT_EQ(frames[1].area.y, 99) << "no fill: the intro's first frame is pair 2's incoming strip";
    EXPECT_EQ(frames[1].area.h, 1);
    bool sawRow1 = false, sawRow2 = false;
    std::vector<Uint8> divider1(320), divider2(320);
    for (int c = 0; c < 320; ++c) divider1[c] = dividerPixel(c, 1), divider2[c] = dividerPixel(c, 2);
    for (auto f = frames.begin(); f != slideshow; ++f) {
        ASSERT_TRUE(paletteIs(*f, kForeignTag)) << "frame " << f - frames.begin();
        std::vector<Uint8> r = row(*f, 99);
        ASSERT_EQ(std::count(f->pixels.begin(), f->pixels.end(), 0) - std::count(r.begin(), r.end(), 0), 63680)
            << "only row 99 is drawn";
        sawRow1 |= std::equal(r.begin(), r.begin() + 319, divider1.begin());
        sawRow2 |= r == divider2;
    }
    EXPECT_TRUE(sawRow1) << "pair 2's outgoing wipe, first frame";
    EXPECT_TRUE(sawRow2) << "pair 3's outgoing wipe, first frame";
    EXPECT_TRUE(filledWith(frames.back(), 15));
}

// Which phases run for the order the intro is entered at: wipe pair k below
// order k, the ship below 4, the logos below 8, the slideshow always. The
// song then moves on one order a second, every row is 63 (each ship pass
// ends after one frame), and the phases are told by what their frames show:
// a divider row whole in place (an outgoing wipe's first frame) or the
// palette of the ship, the first logo or the portrait.
struct EntryCase {
    int order;
    const char* phases;  // 1, 2, 3: wipe pairs; s: ship; l: logos; p: slideshow
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << "order " << c.order; }

class IntroEntry : public IntroTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(IntroEntry, RunsThePhasesWhoseGateIsAboveTheOrder) {
    const int entry = GetParam().order;
    // The divider's colours on the Screen already, so that a wipe entered
    // late copies its pixels unmapped.
    std::array<SDL_Color, 256> divider;
    for (int i = 0; i < 256; ++i) divider[i] = taggedColour(i, kDividerTag);
    setColors(Screen, divider.data(), 0, 256);
    vp.scriptPosition([entry](Uint32 ms) { return std::make_pair(std::min<int>(18, entry + int(ms / 1000)), 63); });
    vp.keepFrames = false;
    std::string phases;
    auto saw = [&phases](char phase) {
        if (phases.find(phase) == std::string::npos) phases += phase;
    };
    vp.onFrame = [&](const CapturedFrame& f) {
        std::vector<Uint8> r = row(f, 99);
        for (int pair = 1; pair <= 3; ++pair) {
            bool whole = true;  // an outgoing wipe's first frame: the row in place
            for (int x = 0; x < 319 && whole; ++x) whole = r[x] == dividerPixel(x, pair - 1);
            if (whole) saw(char('0' + pair));
        }
        if (paletteIs(f, kShipTag)) saw('s');
        if (paletteIs(f, logoTag(0))) saw('l');
        if (paletteIs(f, slideTag(0))) saw('p');
    };
    introScene();
    EXPECT_EQ(phases, GetParam().phases);
}

INSTANTIATE_TEST_SUITE_P(Orders, IntroEntry,
                         ::testing::Values(EntryCase{0, "123slp"}, EntryCase{1, "23slp"}, EntryCase{2, "3slp"},
                                           EntryCase{3, "slp"}, EntryCase{4, "lp"}, EntryCase{5, "lp"},
                                           EntryCase{6, "lp"}, EntryCase{7, "lp"}, EntryCase{8, "p"}),
                         [](const auto& info) { return "order" + std::to_string(info.param.order); });

// The whole intro from order 0 on a scripted song; the frames are checked
// as they come, not kept.
TEST_F(IntroTest, FromOrder0ThePhasesFollowInTurnAndEndAtOrder18) {
    // Ms at which each order begins: each wipe pair is cut short by its gate,
    // the ship crosses order 3 slowly, the logo orders last 2 s, the slides
    // 0.5 s.
    static constexpr std::array<Uint32, 19> kOrderStart = {0,     400,   800,   1200,  13200, 15200, 17200,
                                                           19200, 21200, 21700, 22200, 22700, 23200, 23700,
                                                           24200, 24700, 25200, 25700, 26200};
    vp.scriptPosition([](Uint32 ms) {
        int order = int(std::upper_bound(kOrderStart.begin(), kOrderStart.end(), ms) - kOrderStart.begin()) - 1;
        Uint32 length = order + 1 < 19 ? kOrderStart[order + 1] - kOrderStart[order] : 2000;
        return std::make_pair(order, int((ms - kOrderStart[order]) * 64 / length));
    });
    vp.keepFrames = false;
    CapturedFrame first, last;
    size_t firstShip = 0, firstLogo = 0, firstSlide = 0, count = 0;
    vp.onFrame = [&](const CapturedFrame& f) {
        if (count == 0) first = f;
        last = f;
        if (!firstShip && paletteIs(f, kShipTag)) firstShip = count;
        if (!firstLogo && paletteIs(f, logoTag(0))) firstLogo = count;
        if (!firstSlide && paletteIs(f, slideTag(0))) firstSlide = count;
        ++count;
    };
    introScene();
    ASSERT_GT(count, 0u);
    EXPECT_TRUE(filledWith(first, 1));
    EXPECT_TRUE(paletteIs(first, kDividerTag));
    EXPECT_TRUE(0 < firstShip && firstShip < firstLogo && firstLogo < firstSlide);
    EXPECT_TRUE(filledWith(last, 15));
    EXPECT_LT(last.ms, kOrderStart[18]);
    EXPECT_EQ(currentOrder(), 18) << "returns once order 18 is reached";
}

}  // namespace
}  // namespace introtest
