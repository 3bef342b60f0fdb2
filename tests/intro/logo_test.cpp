/*
 * Checks the intro's logo phase on a virtual platform: the column reveal of the second logo over
 * the first, and the whole phase under a scripted song. Captured frames are compared pixel by
 * pixel with logoPixel and by palette tag. A VirtualPlatform subclass records every tick the show
 * reads, so the reveal's strips can be recomputed from the same times the code under test saw. The
 * reveal test attaches the Screen to that recorder and installs it with setPlatform before
 * drawing, so every draw and clock read goes through it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/intro_fixture.h"

namespace introtest {
namespace {

// True only when every pixel of the 320x200 frame in columns fromColumn up to but not including
// toColumn matches the given logo; an empty range gives true.
bool showsLogo(const CapturedFrame& f, int logo, int fromColumn = 0, int toColumn = 320) {
    for (int y = 0; y < 200; ++y)
        for (int x = fromColumn; x < toColumn; ++x)
            if (f.pixels[y * 320 + x] != logoPixel(logo, x, y)) return false;
    return true;
}

// True when every palette entry has zero red, green and blue.
bool allBlack(const CapturedFrame& f) {
    for (const SDL_Color& c : f.palette)
        if (c.r || c.g || c.b) return false;
    return true;
}

// Keeps every tick the show reads and, for each update, the tick read last:
// the time the reveal computed that pass from.
class TickRecorder : public VirtualPlatform {
public:
    struct Update {
        Uint32 tick;
        Sint32 x;
        Uint32 w, h;
    };
    std::vector<Uint32> reads;
    std::vector<Update> updates;

    Uint32 ticks() override {
        Uint32 now = VirtualPlatform::ticks();
        // Reads made from inside the base updateRect are left out, so reads holds only the ones
        // the show itself makes.
        if (!updating_) reads.push_back(now);
        return now;
    }
    void updateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        // Tags each update with the last tick the show read before it, or 0 if it has read none
        // yet.
        updates.push_back({reads.empty() ? 0 : reads.back(), x, w, h});
        updating_ = true;
        VirtualPlatform::updateRect(screen, x, y, w, h);
        updating_ = false;
    }

private:
    bool updating_ = false;
};

// The second logo is uncovered over the first in strips of new columns
// only, trunc(t x 160) columns at every pass, in the first logo's palette,
// for its full two seconds although the song has long passed the logo phase.
TEST_F(IntroTest, RevealUncovers160ColumnsASecondForTwoSeconds) {
    TickRecorder recorder;
    recorder.attachDisplay(Screen);
    recorder.setPosition(12, 0);
    setPlatform(&recorder);
    showPicture(intro::logoPictures[0]);
    const size_t first = recorder.frames.size();
    // Drops what showPicture recorded, so reads[0] is the reveal's start time and updates holds
    // only the reveal's strips.
    recorder.reads.clear();
    recorder.updates.clear();
    const uint64_t pollsBefore = recorder.pollCount();
    intro::revealColumns(intro::logoPictures[1]);

    ASSERT_GE(recorder.reads.size(), 2u);
    const Uint32 start = recorder.reads[0];
    std::vector<TickRecorder::Update> expected;
    int previous = 0;
    for (size_t k = 1; k < recorder.reads.size(); ++k) {
        const Uint32 ms = recorder.reads[k] - start;
        // Columns due at this read, truncated: a read 1006 ms after the start gives 160.96, so
        // 160; if the previous read gave 158, the expected strip starts at x 158 with width 2.
        const int current = int(ms * 0.001 * 160);
        // The width is capped at the screen edge: a read at 2010 ms gives 321 columns, so the last
        // strip only runs to column 320.
        if (current != previous) expected.push_back({recorder.reads[k], previous, Uint32(std::min(current, 320) - previous), 200});
        previous = current;
        // Only the final read may be at 2 s or more, so the loop must stop on its first pass past
        // two seconds.
        EXPECT_EQ(ms >= 2000, k + 1 == recorder.reads.size()) << "the last pass is the first at 2 s or more";
    }
    ASSERT_EQ(recorder.updates.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(recorder.updates[k].tick, expected[k].tick) << "update " << k;
        EXPECT_EQ(recorder.updates[k].x, expected[k].x) << "update " << k;
        EXPECT_EQ(recorder.updates[k].w, expected[k].w) << "update " << k;
        EXPECT_EQ(recorder.updates[k].h, 200u) << "update " << k;
    }
    EXPECT_GE(previous, 320);

    int uncovered = 0;
    for (size_t k = first; k < recorder.frames.size(); ++k) {
        const CapturedFrame& f = recorder.frames[k];
        uncovered += f.area.w;
        // Left of the running total the frame must show logo 1, and right of it still logo 0.
        ASSERT_TRUE(showsLogo(f, 1, 0, uncovered) && showsLogo(f, 0, uncovered, 320)) << "frame " << k;
        ASSERT_TRUE(paletteIs(f, logoTag(0))) << "the second logo's palette is never set";
    }
    EXPECT_EQ(uncovered, 320);
    EXPECT_GT(recorder.pollCount() - pollsBefore, recorder.frames.size() - first) << "passes without new columns still pump";
}

// Orders 4 to 8 come every 1.5 s; the reveal waits for order 5, the third
// logo for order 7.
TEST_F(IntroTest, LogoPhaseShowsTheFirstLogoInFullThenFadesThroughToTheThird) {
    constexpr Uint32 kMsPerOrder = 1500;
    // Order 4 at 0 ms, 5 at 1500, 6 at 3000, 7 at 4500, and held at 8 from 6000 ms on.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(std::min<int>(8, 4 + ms / kMsPerOrder), 0); });
    intro::logoPhase();
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 3u);
    EXPECT_TRUE(showsLogo(frames[0], 0));
    EXPECT_TRUE(paletteIs(frames[0], logoTag(0))) << "in full colour before the fade";
    EXPECT_TRUE(allBlack(frames[1])) << "the fade-in's first pass";

    size_t revealStart = 0, thirdLogo = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        // Zero stands for not found in both searches, and the assertion below treats zero as
        // failure.
        if (!revealStart && frames[k].pixels[0] == logoPixel(1, 0, 0)) revealStart = k;
        if (!thirdLogo && showsLogo(frames[k], 2)) thirdLogo = k;
    }
    ASSERT_TRUE(revealStart && thirdLogo);
    EXPECT_GE(frames[revealStart].ms, kMsPerOrder) << "the reveal waits for order 5";
    EXPECT_TRUE(paletteIs(frames[revealStart - 1], logoTag(0))) << "the fade-in ended on the exact palette";
    EXPECT_TRUE(allBlack(frames[thirdLogo - 1])) << "grey, then black before the third logo";
    // A near-white pass has at least 242 on every channel, 255 times 0.95 truncated, somewhere
    // between the reveal and the third logo.
    EXPECT_TRUE(std::any_of(frames.begin() + revealStart, frames.begin() + thirdLogo, [](const CapturedFrame& f) {
        return std::all_of(f.palette.begin(), f.palette.end(),
                           [](const SDL_Color& c) { return c.r >= 242 && c.g >= 242 && c.b >= 242; });
    })) << "the near-white grey";
    EXPECT_TRUE(paletteIs(frames[thirdLogo], logoTag(2)));
    // The frame after the third logo's own palette is black again, the start of its fade-in.
    EXPECT_TRUE(allBlack(frames[thirdLogo + 1]));
    EXPECT_TRUE(showsLogo(frames.back(), 2));
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(sameRgb(screenColour(i), taggedColour(i, logoTag(2))));
}

}  // namespace
}  // namespace introtest
