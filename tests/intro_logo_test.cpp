/*
 * Checks the intro's logo phase on the fixture's virtual platform: how the column reveal draws the
 * second logo over the first, and the sequence of logos, fades and palettes that the whole phase
 * produces under a scripted song. Captured frames are compared pixel by pixel with logoPixel and
 * by palette tag through the two helpers here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "intro_fixture.h"

namespace introtest {
namespace {

// Compares columns fromColumn up to but not including toColumn of the 320x200 frame with the logo;
// an empty range gives true.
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

// The second logo is uncovered over the first in strips of new columns
// only, in the first logo's palette, for its full two seconds although the
// song has long passed the logo phase.
TEST_F(IntroTest, RevealDrawsOnlyNewColumnsAndRunsTwoSeconds) {
    // Order 12 is already past the logo phase, so the song gives no reason to wait, yet the reveal
    // must still take its two seconds.
    vp.setPosition(12, 0);
    showPicture(intro::logoPictures[0]);
    const size_t first = vp.frames.size();
    const Uint32 startMs = vp.ticks();
    const uint64_t pollsBefore = vp.pollCount();
    intro::revealColumns(intro::logoPictures[1]);

    int uncovered = 0;
    for (size_t k = first; k < vp.frames.size(); ++k) {
        const CapturedFrame& f = vp.frames[k];
        // Each strip starts where the previous one ended, so strips neither overlap nor leave
        // gaps.
        ASSERT_EQ(f.area.x, uncovered) << "frame " << k;
        ASSERT_GT(f.area.w, 0) << "a pass without new columns draws nothing";
        ASSERT_EQ(f.area.y, 0);
        ASSERT_EQ(f.area.h, 200);
        // The running total of strip widths is the boundary between the two logos in this frame.
        uncovered += f.area.w;
        ASSERT_TRUE(showsLogo(f, 1, 0, uncovered) && showsLogo(f, 0, uncovered, 320)) << "frame " << k;
        ASSERT_TRUE(paletteIs(f, logoTag(0))) << "the second logo's palette is never set";
    }
    EXPECT_EQ(uncovered, 320);
    EXPECT_GE(vp.ticks() - startMs, 2000u);
    EXPECT_GT(vp.pollCount() - pollsBefore, vp.frames.size() - first) << "passes without new columns still pump";
}

// Orders 4 to 8 come every 1.5 s; the reveal waits for order 5, the third
// logo for order 7.
TEST_F(IntroTest, LogoPhaseShowsTheFirstLogoInFullThenFadesThroughToTheThird) {
    constexpr Uint32 kMsPerOrder = 1500;
    // Order 4 at 0 ms, 5 at 1500, 6 at 3000, 7 at 4500, capped at 8 from 6000 ms.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(std::min<int>(8, 4 + ms / kMsPerOrder), 0); });
    intro::logoPhase();
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 3u);
    EXPECT_TRUE(showsLogo(frames[0], 0));
    EXPECT_TRUE(paletteIs(frames[0], logoTag(0))) << "in full colour before the fade";
    EXPECT_TRUE(allBlack(frames[1])) << "the fade-in's first pass";

    size_t revealStart = 0, thirdLogo = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        // Zero means not found: the reveal starts at the first frame whose pixel 0 is logo 1's,
        // and the third logo at the first frame showing logo 2 whole.
        if (!revealStart && frames[k].pixels[0] == logoPixel(1, 0, 0)) revealStart = k;
        if (!thirdLogo && showsLogo(frames[k], 2)) thirdLogo = k;
    }
    ASSERT_TRUE(revealStart && thirdLogo);
    EXPECT_GE(frames[revealStart].ms, kMsPerOrder) << "the reveal waits for order 5";
    EXPECT_TRUE(paletteIs(frames[revealStart - 1], logoTag(0))) << "the fade-in ended on the exact palette";
    EXPECT_TRUE(allBlack(frames[thirdLogo - 1])) << "grey, then black before the third logo";
    // Near-white means at least 242 on all channels, 255 times 0.95 truncated.
    EXPECT_TRUE(std::any_of(frames.begin() + revealStart, frames.begin() + thirdLogo, [](const CapturedFrame& f) {
        return std::all_of(f.palette.begin(), f.palette.end(),
                           [](const SDL_Color& c) { return c.r >= 242 && c.g >= 242 && c.b >= 242; });
    })) << "the near-white grey";
    EXPECT_TRUE(paletteIs(frames[thirdLogo], logoTag(2)));
    // Right after the third logo appears in its own palette, the palette goes black as its fade-in
    // begins.
    EXPECT_TRUE(allBlack(frames[thirdLogo + 1]));
    EXPECT_TRUE(showsLogo(frames.back(), 2));
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(sameRgb(screenColour(i), taggedColour(i, logoTag(2))));
}

}  // namespace
}  // namespace introtest
