/*
 * Checks the duck scene against a scratch directory of made-up frame pictures: writeDuckFrames
 * saves hex-named 8x6 bitmaps, initDuck loads them into duckFrames and releaseDuck empties it
 * again. The scene tests script the song position so duckScene runs for a set number of frames.
 * They then replay the duck's bounce and frame cycle to predict every captured screen, the palette
 * and the simulated time between frames. TearDown calls releaseDuck after every test, including
 * those that have already released.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "scenes/duck.h"
#include "scenes/duck_internal.h"
#include "ground/screen.h"
#include "support/show_fixture.h"

using namespace duck;

namespace {

constexpr int kDuckW = 8, kDuckH = 6;

// Frame i is a plain 8x6 block of index i + 1. The palettes agree on the
// indices drawn (the blit maps colours between palettes) and differ at 200.
void writeDuckFrames(int count) {
    for (int i = 0; i < count; ++i) {
        char name[16];
        // Hex names run from duck0.bmp to duckf.bmp for 16 frames, so writing 10 stops after
        // duck9.bmp.
        std::snprintf(name, sizeof name, "duck%x.bmp", i);
        ASSERT_TRUE(savePicture(
            name, kDuckW, kDuckH, [i](int, int) { return Uint8(i + 1); },
            [i](int c) { return i > 0 && c == 200 ? SDL_Color{Uint8(i), Uint8(i), Uint8(i), 0} : distinctColour(c); }));
    }
}

class DuckScene : public ShowTest {
protected:
    ScratchDir dir;
    void TearDown() override {
        releaseDuck();
        ShowTest::TearDown();
    }
};

TEST_F(DuckScene, LoadsSixteenFramesNamedInHex) {
    writeDuckFrames(16);
    ASSERT_EQ(initDuck(), 0);
    for (SDL_Surface* f : duckFrames) ASSERT_NE(f, nullptr);
    releaseDuck();
    for (SDL_Surface* f : duckFrames) EXPECT_EQ(f, nullptr);
}

TEST_F(DuckScene, StopsAtTheFirstMissingFrame) {
    writeDuckFrames(10);  // ducka.bmp is missing
    EXPECT_EQ(initDuck(), -1);
    EXPECT_NE(duckFrames[9], nullptr);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(duckFrames[i], nullptr);
}

TEST_F(DuckScene, MovesThenTurnsWhereItMovedToAndCyclesFrames) {
    writeDuckFrames(16);
    ASSERT_EQ(initDuck(), 0);
    const size_t steps = 300;
    // Order 59 holds until 300 frames have been captured, then order 63 ends the scene, so exactly
    // `steps` frames are presented.
    vp.scriptPosition([this, steps](Uint32) { return std::make_pair(vp.frames.size() < steps ? 59 : 63, 0); });
    duckScene(59);
    ASSERT_EQ(vp.frames.size(), steps);

    int x = 10, y = 10, vx = 3, vy = 1;
    std::vector<int> xs, ys;
    for (size_t k = 0; k < steps; ++k) {
        x += vx;
        y += vy;
        // The turn is tested after the move: x goes 250, 253, then vx becomes -3 and the next
        // position is 250, as xs[80] and xs[81] require.
        if (x < 5 || x > 250) vx = -vx;
        if (y < 5 || y > 140) vy = -vy;
        xs.push_back(x);
        ys.push_back(y);
        // Every expected screen is 255 except the duck's block, whose value k % 16 + 1 is the
        // index writeDuckFrames used for frame k % 16.
        std::vector<Uint8> expected(64000, 255);
        for (int row = 0; row < kDuckH; ++row)
            for (int col = 0; col < kDuckW; ++col) expected[(y + row) * 320 + x + col] = Uint8(k % 16 + 1);
        ASSERT_EQ(vp.frames[k].pixels, expected) << "step " << k;
    }
    // The duck is drawn at the out-of-range position on which it turns.
    EXPECT_EQ(xs[0], 13);
    EXPECT_EQ(ys[0], 11);
    EXPECT_EQ(xs[80], 253);
    EXPECT_EQ(xs[81], 250);
    EXPECT_EQ(ys[130], 141);
    EXPECT_EQ(ys[131], 140);
    EXPECT_EQ(xs[163], 4);
    EXPECT_EQ(xs[164], 7);
    EXPECT_EQ(ys[267], 4);
    EXPECT_EQ(ys[268], 5);
    // Frame 0's palette, all 256 entries.
    EXPECT_EQ(vp.frames[0].palette[200].g, distinctColour(200).g);
    EXPECT_EQ(vp.frames[0].palette[255].r, 255);
    // Simulated time: a 30 ms delay, then the wait for the next frame.
    uint64_t gap = vp.frames[1].timeUnits - vp.frames[0].timeUnits;
    // Between two frames the clock advances by the 30 ms delay plus at most one frame period of
    // waiting.
    EXPECT_GE(gap, 30 * vp.unitsPerMs());
    EXPECT_LE(gap, 30 * vp.unitsPerMs() + vp.unitsPerFrame());
}

TEST_F(DuckScene, AtItsEndOrderOnlySetsThePalette) {
    writeDuckFrames(16);
    ASSERT_EQ(initDuck(), 0);
    fillScreen(Screen, 42, 0);
    // Entering at order 63 presents nothing and leaves the 42-filled screen alone, yet entry 77
    // already matches the duck frames' palette.
    vp.setPosition(63, 0);
    duckScene(59);
    EXPECT_TRUE(vp.frames.empty());
    EXPECT_EQ(screenPixel(100, 100), 42);
    EXPECT_EQ(screenColour(77).g, distinctColour(77).g);
}

}  // namespace
