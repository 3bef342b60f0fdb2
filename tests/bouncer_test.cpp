/*
 * Checks the bouncer scene against models worked out here: drawLine's exact pixel sets,
 * rotatePalette's shifts, and whole bouncerScene runs. In those runs each captured frame must
 * equal the lines that BouncerModel replays from the same seed. The fixture sets the song position
 * from the count of captured frames, so each run's length and its row-0 resets follow from the
 * script alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "scenes/bouncer.h"
#include "scenes/bouncer_internal.h"
#include "ground/random.h"
#include "ground/screen.h"
#include "support/references.h"
#include "support/show_fixture.h"

using namespace bouncer;

namespace {

using Points = std::set<std::pair<int, int>>;

// Collects each nonzero byte of a 320 by 200 buffer as (x, y); index 6410, for example, is (10,
// 20). Pixels of colour 0 cannot be seen this way.
Points plotted(const std::vector<Uint8>& buffer) {
    Points p;
    for (int i = 0; i < 64000; ++i)
        if (buffer[i]) p.insert({i % 320, i / 320});
    return p;
}

// Drawn in colour 9 on a zeroed buffer, so exactly the plotted pixels come back.
Points drawn(int x0, int y0, int x1, int y1) {
    std::vector<Uint8> buffer(64000, 0);
    drawLine(x0, y0, x1, y1, 9, buffer.data());
    return plotted(buffer);
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    Points expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DrawLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineTest, PlotsExactlyThesePixels) {
    const LineCase& c = GetParam();
    EXPECT_EQ(drawn(c.x0, c.y0, c.x1, c.y1), c.expected);
}

// Horizontal and vertical lines keep both ends, while the cases drawn as slopes stop one step
// short. Pixels off the screen are dropped one by one while the rest of the line is still drawn.
INSTANTIATE_TEST_SUITE_P(
    Lines, DrawLineTest,
    ::testing::Values(
        LineCase{"horizontalIncludesBothEnds", 10, 20, 12, 20, {{10, 20}, {11, 20}, {12, 20}}},
        LineCase{"slopedStopsShortOfEnd", 10, 20, 13, 21, {{10, 20}, {11, 20}, {12, 20}}},
        LineCase{"singlePoint", 5, 5, 5, 5, {{5, 5}}},
        LineCase{"verticalIncludesBothEnds", 7, 3, 7, 5, {{7, 3}, {7, 4}, {7, 5}}},
        LineCase{"slopeOneStepsInX", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        // x swapped, y kept: drawn from (10, 10) toward (20, 30), stepping in y with k = 0.5.
        LineCase{"rightToLeftTakesOtherDiagonal",
                 20, 10, 10, 30,
                 {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}, {12, 15}, {13, 16}, {13, 17}, {14, 18}, {14, 19},
                  {15, 20}, {15, 21}, {16, 22}, {16, 23}, {17, 24}, {17, 25}, {18, 26}, {18, 27}, {19, 28}, {19, 29}}},
        LineCase{"risingBecomesHorizontalAtY0",
                 10, 30, 20, 10,
                 {{10, 30}, {11, 30}, {12, 30}, {13, 30}, {14, 30}, {15, 30}, {16, 30}, {17, 30}, {18, 30}, {19, 30},
                  {20, 30}}},
        LineCase{"clippedPixelByPixelLeft", -2, 5, 2, 5, {{0, 5}, {1, 5}, {2, 5}}},
        LineCase{"clippedPixelByPixelBottom", 5, 198, 5, 202, {{5, 198}, {5, 199}}},
        LineCase{"clippedPixelByPixelRight", 318, 0, 321, 0, {{318, 0}, {319, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawLine, SlopesTruncateTheDoubleProducts) {
    // 22 * (30 / 44) and 49 * (1 / (98 / 2)) fall just below whole numbers
    // in double precision, where exact fractions would reach them.
    Points shallow = drawn(0, 0, 44, 30);
    // At x = 22 the product just misses 15 and truncates to 14.
    EXPECT_TRUE(shallow.count({22, 14}));
    EXPECT_FALSE(shallow.count({22, 15}));
    // One pixel per row from 0 to 97. At row 49 x stays 100, and the end row 98 is not drawn.
    Points steep = drawn(100, 0, 102, 98);
    EXPECT_TRUE(steep.count({100, 49}));
    EXPECT_FALSE(steep.count({101, 49}));
    EXPECT_EQ(steep.size(), 98u);
}

// Entry i starts as (i, i+1, i+2, i+3). After the rotation, entry 255 holds old entry 1, whose
// fourth byte is 4.
TEST(RotatePalette, MovesEntriesDownAndFirstToLast) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{Uint8(i), Uint8(i + 1), Uint8(i + 2), Uint8(i + 3)};
    rotatePalette(colours, 1, 255);
    EXPECT_EQ(colours[0].r, 0) << "entry 0 stays";
    for (int i = 1; i < 255; ++i) ASSERT_EQ(colours[i].r, i + 1) << i;
    EXPECT_EQ(colours[255].r, 1);
    EXPECT_EQ(colours[255].unused, 4) << "all four bytes move";
    // A one-entry range leaves entry 7 at the 8 it already held.
    rotatePalette(colours, 7, 7);
    EXPECT_EQ(colours[7].r, 8);
}


// The bouncer's endpoints and colours, worked out step by step.
struct BouncerModel {
    // Seeded like the show's generator, so draws made in the scene's order give the scene's
    // numbers.
    ReferenceRand rng;
    int coord[4]{};  // ax, ay, bx, by
    int speed[4]{};
    // Uint8, so the increment after 255 wraps: lines go 255, 0, 1, 2 and on.
    Uint8 colour = 0;
    int upperHits = 0, lowerHits = 0;
    // Frames in which several bounds were hit at once and drew different
    // random numbers, so that the order of the tests decides which speed
    // each coordinate gets.
    bool bxAndAyUpper = false, twoLower = false, lowerAndUpper = false;

    void reset() {
        for (int i = 0; i < 4; ++i) coord[i] = 10;
        for (int i = 0; i < 4; ++i) speed[i] = rng.next() % 5 + 1;
        colour = 255;
    }
    // Move, then clamp below at 10 with a speed of 1 to 5, then clamp above at 309 for x or 189
    // for y with a speed of -1 to -5. A coordinate clamped to 10 cannot also pass its far bound.
    void step() {
        for (int i = 0; i < 4; ++i) coord[i] += speed[i];
        bool lower[4]{}, upper[4]{};
        for (int i = 0; i < 4; ++i)
            if (coord[i] < 10) {
                coord[i] = 10;
                speed[i] = rng.next() % 5 + 1;
                lower[i] = true;
            }
        // Far bounds are tested ax, bx, ay, by; when several are crossed at once, this order
        // decides which draw each coordinate gets.
        for (int i : {0, 2, 1, 3}) {
            int bound = i % 2 == 0 ? 309 : 189;
            if (coord[i] > bound) {
                coord[i] = bound;
                speed[i] = -1 - rng.next() % 5;
                upper[i] = true;
            }
        }
        for (int i = 0; i < 4; ++i) {
            lowerHits += lower[i];
            upperHits += upper[i];
            for (int j = 0; j < 4; ++j) {
                // Two near hits that got different speeds, so swapped draws would show.
                // lowerAndUpper likewise wants speeds that are not mirror images, such as 3 and
                // -2.
                twoLower |= i != j && lower[i] && lower[j] && speed[i] != speed[j];
                lowerAndUpper |= lower[i] && upper[j] && speed[i] != -speed[j];
            }
        }
        bxAndAyUpper |= upper[2] && upper[1] && speed[2] != speed[1];
    }
};

class BouncerScene : public ShowTest {
protected:
    // Order 40 until `frames` frames are shown, then 50; row 0 for the
    // first `rowZeroFrames` frames, then `laterRow`.
    void script(size_t frames, size_t rowZeroFrames, int laterRow = 1) {
        // The time is ignored; only the count of captured frames decides the position.
        vp.scriptPosition([this, frames, rowZeroFrames, laterRow](Uint32) {
            size_t shown = vp.frames.size();
            return std::make_pair(shown < frames ? 40 : 50, shown < rowZeroFrames ? 0 : laterRow);
        });
    }
};

// Seed 673 makes bx and ay cross their far bounds in the same frame, and
// has frames with two near bounds, and a near and a far one, crossed at once.
TEST_F(BouncerScene, EveryFrameAddsTheModelledLineAndRotatesTheGreyRamp) {
    constexpr unsigned kSeed = 673;
    show::srand(kSeed);
    BouncerModel model{ReferenceRand{kSeed}};
    // Filled with 77 so that frame 0 matching a zeroed buffer proves the reset clears the screen.
    fillScreen(Screen, 77, 0);
    // Row 0 on the first frame only: one reset, then 399 frames of motion.
    script(400, 1);
    bouncerScene(40);
    ASSERT_EQ(vp.frames.size(), 400u);

    SDL_Color grey[256]{};
    referenceRamp(grey, 0, 255, SDL_Color{0, 0, 0, 0}, SDL_Color{63, 63, 63, 0});
    // Lines are never erased, so this buffer gathers every modelled line.
    std::vector<Uint8> expected(64000, 0);
    model.reset();
    for (size_t f = 0; f < vp.frames.size(); ++f) {
        model.step();
        for (int c : model.coord) ASSERT_GE(c, 10);
        ASSERT_LE(model.coord[0], 309);
        ASSERT_LE(model.coord[1], 189);
        referenceLine(model.coord[0], model.coord[1], model.coord[2], model.coord[3], model.colour++, expected.data());
        ASSERT_EQ(vp.frames[f].pixels, expected) << "frame " << f;
        // Rotated once a frame from the reset on: entry i shows ramp entry
        // i + f + 1, wrapping within 1 to 255; entry 0 stays black.
        for (int i = 0; i < 256; ++i) {
            // For f = 0, entry 255 maps to 1 + (254 + 1) % 255 = 1, and entry 1 maps to ramp entry
            // 2.
            const SDL_Color& want = i == 0 ? grey[0] : grey[1 + (i - 1 + int(f) + 1) % 255];
            const SDL_Color& got = vp.frames[f].palette[i];
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "frame " << f << " entry " << i;
        }
    }
    // The flags prove the run met each multi-hit case.
    EXPECT_TRUE(model.bxAndAyUpper) << "the run must test the far bounds of bx and ay in the same frame";
    EXPECT_TRUE(model.twoLower);
    EXPECT_TRUE(model.lowerAndUpper);
}

TEST_F(BouncerScene, FirstLineAfterResetIs255ThenZeroAndPaletteRotatesEachFrame) {
    show::srand(99);
    script(5, 1);
    bouncerScene(40);
    ASSERT_EQ(vp.frames.size(), 5u);
    auto coloursIn = [](const CapturedFrame& f) {
        std::set<int> s(f.pixels.begin(), f.pixels.end());
        return s;
    };
    // Frame 1's line in colour 0 looks like background, so frame 2 adds just colour 1.
    EXPECT_EQ(coloursIn(vp.frames[0]), (std::set<int>{0, 255}));
    EXPECT_EQ(coloursIn(vp.frames[2]), (std::set<int>{0, 1, 255}));

    SDL_Color grey[256]{};
    referenceRamp(grey, 0, 255, SDL_Color{0, 0, 0, 0}, SDL_Color{63, 63, 63, 0});
    for (int frame = 0; frame < 3; ++frame) {
        const auto& pal = vp.frames[frame].palette;
        EXPECT_EQ(pal[0].r, 0);
        for (int i : {1, 100, 254}) {
            // Frame 2, entry 254: 1 + (253 + 3) % 255 = 2.
            int from = 1 + (i - 1 + frame + 1) % 255;
            EXPECT_EQ(pal[i].r, grey[from].r) << "frame " << frame << " entry " << i;
            EXPECT_EQ(pal[i].b, grey[from].b);
        }
    }
}

TEST_F(BouncerScene, EveryRowZeroFrameResetsAndPicksTheNextGradient) {
    show::srand(5);
    // Frames 0 to 2 sit at row 0 and each resets; frame 3 is at row 1.
    script(4, 3);
    bouncerScene(40);
    ASSERT_EQ(vp.frames.size(), 4u);
    struct Target {
        int r, g, b;
    };
    const Target targets[3] = {{63, 63, 63}, {63, 0, 0}, {0, 63, 0}};
    for (int frame = 0; frame < 3; ++frame) {
        // Entry 254 shows the gradient's end one rotation later.
        const SDL_Color& end = vp.frames[frame].palette[254];
        EXPECT_EQ(end.r, targets[frame].r) << frame;
        EXPECT_EQ(end.g, targets[frame].g) << frame;
        EXPECT_EQ(end.b, targets[frame].b) << frame;
        std::set<int> colours(vp.frames[frame].pixels.begin(), vp.frames[frame].pixels.end());
        EXPECT_EQ(colours, (std::set<int>{0, 255})) << "row 0 wipes and starts again at 255";
    }
    // Two rotations on, entry 253 shows ramp entry 1 + (252 + 2) % 255 = 255, the gradient's end.
    EXPECT_EQ(vp.frames[3].palette[253].g, 63) << "row 1 keeps the green gradient, rotated";
}

TEST_F(BouncerScene, StartingInsideAPatternResetsOnTheFirstFrame) {
    show::srand(7);
    fillScreen(Screen, 77, 0);
    // Row 12 throughout, never row 0.
    script(3, 0, 12);
    bouncerScene(40);
    ASSERT_EQ(vp.frames.size(), 3u);
    std::set<int> first(vp.frames[0].pixels.begin(), vp.frames[0].pixels.end());
    EXPECT_EQ(first, (std::set<int>{0, 255})) << "cleared and drawn in 255";
    EXPECT_EQ(vp.frames[0].palette[254].r, 63);
    std::set<int> last(vp.frames[2].pixels.begin(), vp.frames[2].pixels.end());
    EXPECT_EQ(last, (std::set<int>{0, 1, 255})) << "no further reset away from row 0";
}

TEST_F(BouncerScene, DrawsOneFrameEvenWhenTheOrderHasPassed) {
    // Order 50 has already passed the bouncer's order 40 before the scene starts.
    vp.setPosition(50, 3);
    bouncerScene(40);
    EXPECT_EQ(vp.frames.size(), 1u);
}

}  // namespace
