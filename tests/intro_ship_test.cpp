/*
 * Checks the intro's ship fly-by on a virtual platform that captures each shown frame. shipX scans
 * one probe row for the ship's column pattern, where picture column c has colour 150 + c, to
 * recover its left edge. expectedX gives where the ship should be: it starts at x 270 and moves
 * left speed × 320 pixels per second. Two tests hold the music position fixed and check a single
 * pass. The phase test scripts the position over time and checks all three passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/intro_fixture.h"
#include "ground/music_clock.h"

namespace introtest {
namespace {

// The colour index the tests expect wherever the ship is not drawn, including under its
// transparent pixels.
constexpr Uint8 kBackground = 31;
constexpr int kProbeY = 160;  // a Screen row across the ship's opaque part

class ShipTest : public IntroTest {
protected:
    // The ship's left edge, read from the column pattern 150 + c; INT_MIN
    // when no ship is on the row.
    static int shipX(const CapturedFrame& f) {
        // The first match wins; when the ship is cut at the left edge, column 0 holds 150 − x,
        // giving a negative edge.
        for (int c = 0; c < 320; ++c) {
            int v = f.pixels[kProbeY * 320 + c];
            // Seeing colour 155 at column 275 means picture column 5 is there, so the edge is 270.
            if (v >= 150 && v < 150 + kShipW) return c - (v - 150);
        }
        return INT_MIN;
    }
    // Where a frame drawn with the clock at nowMs puts the ship.
    static int expectedX(Uint32 nowMs, Uint32 passStartMs, double speed) {
        // Unsigned subtraction, so nowMs must not be before passStartMs.
        Uint32 elapsed = nowMs - passStartMs;
        // 500 ms at speed 0.1: 270 − int(0.5 × 0.1 × 320) = 270 − 16 = 254.
        return 270 - int(elapsed * 0.001 * speed * 320);
    }
};

TEST_F(ShipTest, PassWhoseRowLimitIsReachedDrawsExactlyOneFrame) {
    // Row 40 is already past the limit 32, so only the frame at elapsed 0 is drawn.
    vp.setPosition(3, 40);
    applyPicturePalette(intro::shipPicture);
    intro::shipFlyBy(0.1, 32);
    ASSERT_EQ(vp.frames.size(), 1u);
    const CapturedFrame& f = vp.frames[0];
    EXPECT_EQ(shipX(f), 270);
    EXPECT_EQ(f.area.w, 320);
    EXPECT_EQ(f.area.h, 200);
    EXPECT_TRUE(paletteIs(f, kShipTag));
    auto at = [&f](int x, int y) { return f.pixels[y * 320 + x]; };
    EXPECT_EQ(at(269, kProbeY), kBackground);
    EXPECT_EQ(at(309, 179), 150 + kShipW - 1);
    EXPECT_EQ(at(310, 179), kBackground);
    EXPECT_EQ(at(280, 150), kBackground) << "index 255 is transparent";
    EXPECT_EQ(at(280, 180), kBackground);
    // The ship covers kShipW × (kShipH − 3) pixels of this frame; every other pixel is background.
    EXPECT_EQ(std::count(f.pixels.begin(), f.pixels.end(), kBackground), 64000 - kShipW * (kShipH - 3));
}

TEST_F(ShipTest, PassThatLeavesTheScreenEndsOnItsFirstFrameLeftOfTheEdge) {
    // Row 0 never reaches 63, so only leaving the screen ends this pass.
    vp.setPosition(3, 0);
    applyPicturePalette(intro::shipPicture);
    Uint32 startMs = vp.ticks();
    intro::shipFlyBy(0.6, 63);
    ASSERT_GE(vp.frames.size(), 2u);
    for (size_t k = 0; k < vp.frames.size(); ++k) {
        // A frame is drawn with the clock read when the previous one was shown; the first uses the
        // start time.
        Uint32 drawnAt = k == 0 ? startMs : vp.frames[k - 1].ms;
        int x = expectedX(drawnAt, startMs, 0.6);
        EXPECT_EQ(shipX(vp.frames[k]), x) << "frame " << k;
        if (k + 1 < vp.frames.size()) {
            EXPECT_GE(x, 0) << "frame " << k;
        }
    }
    const CapturedFrame& last = vp.frames.back();
    EXPECT_LT(shipX(last), 0) << "drawn and shown before the pass ends";
    // Screen column 0 shows picture column −x, whose colour is 150 − x.
    EXPECT_EQ(last.pixels[kProbeY * 320], 150 - shipX(last)) << "cut at the left edge";
}

// Three passes over one pattern, ending at rows 32, 58 and 63, the third six
// times as fast; then the last frame stays until order 4.
TEST_F(ShipTest, PhaseRunsThreePassesAndHoldsTheLastFrameUntilOrder4) {
    constexpr Uint32 kMsPerRow = 40, kOrder4Ms = 5000;
    // The row advances every 40 ms up to 63; at 5000 ms the order becomes 4.
    vp.scriptPosition([](Uint32 ms) {
        return ms < kOrder4Ms ? std::make_pair(3, int(std::min<Uint32>(63, ms / kMsPerRow))) : std::make_pair(4, 0);
    });
    Uint32 startMs = vp.ticks();
    intro::shipPhase();
    EXPECT_GE(vp.ticks(), kOrder4Ms);

    const int rowLimits[] = {32, 58, 63};
    const double speeds[] = {0.1, 0.1, 0.6};
    int pass = 0;
    Uint32 passStart = startMs;
    for (size_t k = 0; k < vp.frames.size(); ++k) {
        ASSERT_LT(pass, 3) << "a frame after the third pass, at " << vp.frames[k].ms << " ms";
        const CapturedFrame& f = vp.frames[k];
        Uint32 drawnAt = k == 0 ? startMs : vp.frames[k - 1].ms;
        EXPECT_EQ(shipX(f), expectedX(drawnAt, passStart, speeds[pass])) << "pass " << pass << ", frame " << k;
        EXPECT_TRUE(paletteIs(f, kShipTag));
        // A pass ends on the frame shown once its row limit is reached; the first ends at 32 × 40
        // = 1280 ms, and the next pass counts from that frame's time.
        if (int(f.ms / kMsPerRow) >= rowLimits[pass]) {
            ++pass;
            passStart = f.ms;
        }
    }
    EXPECT_EQ(pass, 3);
}

}  // namespace
}  // namespace introtest
