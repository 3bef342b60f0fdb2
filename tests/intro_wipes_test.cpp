#include <gtest/gtest.h>

#include <algorithm>

#include "support/intro_fixture.h"
#include "ground/music_clock.h"

namespace introtest {
namespace {

using intro::Wipe;
using intro::WipeKind;

constexpr int kRow = 99;

// What a wipe frame with offset f should leave on Screen row 99, given the
// row before it, and the strip it should bring to the display.
struct ExpectedStrip {
    std::vector<Uint8> row;
    int x = 0, w = 0;  // w = 0: nothing drawn
};
ExpectedStrip expectedStrip(std::vector<Uint8> row, int sourceRow, Wipe how, int f) {
    int lo, hi, shift;
    if (how.kind == WipeKind::Outgoing) {
        lo = f, hi = std::min(how.width, 320), shift = -f;
    } else {
        lo = std::max(0, f - 319), hi = std::min(f, 320), shift = 319 - f;
    }
    for (int c = lo; c < hi; ++c) row[c] = dividerPixel(c + shift, sourceRow);
    return lo < hi ? ExpectedStrip{row, lo, hi - lo} : ExpectedStrip{row, 0, 0};
}

// The offset a shown wipe frame was drawn with, read back from the strip it
// brought to the display.
int offsetOf(const CapturedFrame& f, Wipe how) {
    if (how.kind == WipeKind::Outgoing) return f.area.x;
    return f.area.x == 0 ? f.area.w : f.area.x + 319;
}

int offsetAt(Uint32 elapsedMs) {
    double t = elapsedMs * 0.001;
    return int(t * 1280);
}

class WipeTest : public IntroTest {
protected:
    // The divider palette and the colour-1 fill, as the intro starts.
    void prepare() {
        applyPicturePalette(intro::dividerPicture);
        fillScreen(Screen, 1, 1);
        first = vp.frames.size();
        startMs = vp.ticks();
    }
    // Checks the frames from `from` to `to` against the model of one wipe:
    // each shows the strip for its offset over the row as it was, and the
    // offset is the one the clock gave between the previous frame and this.
    void checkWipeFrames(size_t from, size_t to, int sourceRow, Wipe how, Uint32 start) {
        for (size_t k = from; k < to; ++k) {
            const CapturedFrame& frame = vp.frames[k];
            int f = offsetOf(frame, how);
            EXPECT_GE(f, offsetAt((k == from ? start : vp.frames[k - 1].ms) - start)) << "frame " << k - from;
            EXPECT_LE(f, offsetAt(frame.ms - start)) << "frame " << k - from;
            ExpectedStrip e = expectedStrip(row(vp.frames[k - 1], kRow), sourceRow, how, f);
            ASSERT_GT(e.w, 0) << "an empty strip is never shown, f = " << f;
            EXPECT_EQ(row(frame, kRow), e.row) << "frame " << k - from << ", f = " << f;
            EXPECT_EQ(frame.area.x, e.x);
            EXPECT_EQ(frame.area.w, e.w);
            EXPECT_EQ(frame.area.y, kRow);
            EXPECT_EQ(frame.area.h, 1);
            EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), 1),
                      63680 + std::count(e.row.begin(), e.row.end(), 1))
                << "only row 99 changes";
        }
    }
    size_t first = 0;
    Uint32 startMs = 0;
};

// SDL's own behaviour, kept because the wipes update exactly the rectangle
// the blit leaves, with a negative source x and a wrapped width among them.
TEST_F(WipeTest, BlitLeavesTheClippedRectangleAndAnEmptyOneWhenNothingIsDrawn) {
    struct Case {
        SDL_Rect source, destination, expected;
    };
    const Case cases[] = {
        {{319, 0, 0, 1}, {0, 99, 0, 1}, {0, 99, 0, 0}},                       // incoming, f = 0
        {{-11, 0, 330, 1}, {0, 99, 330, 1}, {11, 99, 309, 1}},                // incoming, f = 330
        {{0, 1, Uint16(-9), 1}, {328, 99, Uint16(-9), 1}, {328, 99, 0, 0}},  // outgoing, W 319, f 328
        {{0, 0, 1, 1}, {319, 99, 1, 1}, {319, 99, 1, 1}},                     // outgoing, W 320, f 319
    };
    for (const Case& c : cases) {
        SDL_Rect source = c.source, destination = c.destination;
        SDL_UpperBlit(intro::dividerPicture, &source, Screen, &destination);
        EXPECT_EQ(destination.x, c.expected.x);
        EXPECT_EQ(destination.y, c.expected.y);
        EXPECT_EQ(destination.w, c.expected.w);
        EXPECT_EQ(destination.h, c.expected.h);
    }
}

struct WipeCase {
    const char* name;
    int sourceRow;
    Wipe how;
};
void PrintTo(const WipeCase& c, std::ostream* os) { *os << c.name; }

class EveryWipeFrame : public WipeTest, public ::testing::WithParamInterface<WipeCase> {};

TEST_P(EveryWipeFrame, FollowsTheOffsetFromFirstFrameToLast) {
    const WipeCase& c = GetParam();
    vp.setPosition(0, 0);
    prepare();
    const uint64_t pollsBefore = vp.pollCount();
    intro::wipe(c.sourceRow, c.how, 1);
    EXPECT_GE(vp.ticks() - startMs, 250u) << "a quarter of a second";
    const size_t end = vp.frames.size();
    ASSERT_GE(end - first, 2u);
    checkWipeFrames(first, end, c.sourceRow, c.how, startMs);

    const CapturedFrame& firstFrame = vp.frames[first];
    const CapturedFrame& lastFrame = vp.frames[end - 1];
    if (c.how.kind == WipeKind::Outgoing) {
        EXPECT_EQ(offsetOf(firstFrame, c.how), 0) << "the whole row in place";
        EXPECT_EQ(firstFrame.area.w, c.how.width);
        // At t >= 0.25 the row is past the edge: that last turn shows nothing.
        EXPECT_LT(lastFrame.ms - startMs, 250u + 15);
    } else {
        // At f = 0 nothing is drawn or shown; the loop turns until the clock moves.
        EXPECT_GT(vp.pollCount() - pollsBefore, end - first);
        EXPECT_GE(offsetOf(firstFrame, c.how), 1);
        EXPECT_GT(offsetOf(lastFrame, c.how), 320) << "f is not clamped";
        EXPECT_GE(lastFrame.area.x, 2) << "the row ends shifted right";
    }
    for (size_t k = first; k < end; ++k) {
        std::vector<Uint8> r = row(vp.frames[k], kRow);
        if (c.how.kind == WipeKind::Incoming) {
            EXPECT_EQ(std::count(r.begin(), r.end(), kDividerMarker), 0) << "picture column 319 never shows";
        }
        if (c.how.width == 319) {
            EXPECT_EQ(r[319], 1) << "Screen column 319 stays undrawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Wipes, EveryWipeFrame,
                         ::testing::Values(WipeCase{"outgoing320", 0, {WipeKind::Outgoing, 320}},
                                           WipeCase{"incoming", 0, {WipeKind::Incoming, 0}},
                                           WipeCase{"outgoing319", 1, {WipeKind::Outgoing, 319}},
                                           WipeCase{"incomingRow2", 2, {WipeKind::Incoming, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pair 2 cut short by its gate: the incoming wipe stops after the frame on
// which the order has reached 2, and the outgoing wipe still draws its first
// frame, the whole row in place.
TEST_F(WipeTest, GateEndsTheFirstWipeAndTheSecondDrawsOneFrame) {
    constexpr Uint32 kGateMs = 100;
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < kGateMs ? 1 : 2, 0); });
    prepare();
    intro::wipePair(2, 1, {WipeKind::Incoming, 0}, {WipeKind::Outgoing, 319});
    size_t end = vp.frames.size();
    ASSERT_GE(end - first, 3u);
    EXPECT_LT(vp.frames[end - 3].ms, kGateMs);
    EXPECT_GE(vp.frames[end - 2].ms, kGateMs) << "the incoming wipe saw the gate after this frame";
    checkWipeFrames(first, end - 1, 1, {WipeKind::Incoming, 0}, startMs);
    EXPECT_LT(offsetOf(vp.frames[end - 2], {WipeKind::Incoming, 0}), 320) << "cut short";

    const CapturedFrame& last = vp.frames[end - 1];
    EXPECT_EQ(last.area.x, 0);
    EXPECT_EQ(last.area.w, 319);
    std::vector<Uint8> expected = row(vp.frames[end - 2], kRow);
    for (int c = 0; c < 319; ++c) expected[c] = dividerPixel(c, 1);
    EXPECT_EQ(row(last, kRow), expected);
    EXPECT_EQ(currentOrder(), 2);
}

}  // namespace
}  // namespace introtest
