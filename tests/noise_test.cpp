/*
 * Checks the noise scene: each frame adds one to every pixel inside 16 rectangles drawn from the
 * show's random numbers, wrapping 255 to 0, and the scene sets a palette ramp from black to (240,
 * 255, 255). A ReferenceRand seeded like show::srand replays the rectangles through addFrame, and
 * each captured frame, or the screen drawn by addNoiseRectangles, must match the replay.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "scenes/noise.h"
#include "scenes/noise_internal.h"
#include "ground/random.h"
#include "ground/screen.h"
#include "support/references.h"
#include "support/show_fixture.h"

using namespace noise;

namespace {


// Corners are both inclusive; x2 can reach 320 and y2 200, one past the screen.
struct Rect {
    int x1, y1, x2, y2;
};

// value * range / 32767 in whole numbers: away from 0 and 32767 the exact
// quotient is never within a double's error of a whole number.
Rect nextRect(ReferenceRand& rng) {
    Rect r;
    r.x1 = rng.next() * 320 / 32767;
    r.y1 = rng.next() * 200 / 32767;
    r.x2 = rng.next() * 320 / 32767;
    r.y2 = rng.next() * 200 / 32767;
    return r;
}

// One frame added to `pixels`, the column 320 and the row 200 left out.
void addFrame(ReferenceRand& rng, std::vector<Uint8>& pixels) {
    for (int i = 0; i < 16; ++i) {
        Rect r = nextRect(rng);
        // A reversed rectangle draws nothing but has still used its four values, keeping the
        // replay in step with the scene.
        if (r.x1 > r.x2 || r.y1 > r.y2) continue;
        for (int y = r.y1; y <= r.y2 && y < 200; ++y)
            for (int x = r.x1; x <= r.x2 && x < 320; ++x) pixels[y * 320 + x] = Uint8(pixels[y * 320 + x] + 1);
    }
}

// The first seed whose first frame has a drawn rectangle reaching the edge.
unsigned seedReaching(bool column320) {
    // Tries seeds from 1 upward with no limit; the column case also needs x1 < 320 and y2 < 199,
    // the row case y1 < 200, so the clipped rectangle still draws inside the screen.
    for (unsigned seed = 1;; ++seed) {
        ReferenceRand rng{seed};
        for (int i = 0; i < 16; ++i) {
            Rect r = nextRect(rng);
            bool drawn = r.x1 <= r.x2 && r.y1 <= r.y2;
            if (drawn && (column320 ? r.x2 == 320 && r.x1 < 320 && r.y2 < 199 : r.y2 == 200 && r.y1 < 200))
                return seed;
        }
    }
}

class NoiseScene : public ShowTest {
protected:
    std::vector<Uint8> fillPattern() {
        SDL_LockSurface(Screen);
        Uint8* p = static_cast<Uint8*>(Screen->pixels);
        // Every seventh pixel starts at 255 so covered ones wrap to 0; the rest take i % 251.
        for (int i = 0; i < 64000; ++i) p[i] = Uint8(i % 7 == 0 ? 255 : i % 251);
        SDL_UnlockSurface(Screen);
        return screenPixels();
    }
};

TEST_F(NoiseScene, EachFrameRaisesTheRectanglesOfFourRandValuesAndWraps) {
    std::vector<Uint8> expected = fillPattern();
    show::srand(2024);
    const size_t frames = 60;
    // The position stays 65 until 60 frames are captured, then turns 68, so the scene draws
    // exactly 60 frames.
    vp.scriptPosition([this, frames](Uint32) { return std::make_pair(vp.frames.size() < frames ? 65 : 68, 0); });
    noiseScene(65);
    ASSERT_EQ(vp.frames.size(), frames);
    ReferenceRand rng{2024};
    int wrapped = 0;
    for (size_t f = 0; f < frames; ++f) {
        std::vector<Uint8> before = expected;
        addFrame(rng, expected);
        // Counts pixels that went from 255 to 0 in this frame.
        for (int i = 0; i < 64000; ++i) wrapped += before[i] == 255 && expected[i] == 0;
        ASSERT_EQ(vp.frames[f].pixels, expected) << "frame " << f;
    }
    EXPECT_GT(wrapped, 0) << "pixels at 255 that are covered become 0";
}

TEST_F(NoiseScene, TheLastColumnAndRowStayInsideTheScreen) {
    for (bool column320 : {true, false}) {
        std::vector<Uint8> expected = fillPattern();
        unsigned seed = seedReaching(column320);
        show::srand(seed);
        SDL_LockSurface(Screen);
        // Draws one frame's rectangles straight into the locked screen, without the scene loop.
        addNoiseRectangles(static_cast<Uint8*>(Screen->pixels));
        SDL_UnlockSurface(Screen);
        ReferenceRand rng{seed};
        addFrame(rng, expected);
        EXPECT_EQ(screenPixels(), expected) << (column320 ? "x = 320, seed " : "y = 200, seed ") << seed;
    }
}

TEST_F(NoiseScene, SetsAGreyToPaleCyanRampAndDrawsAtLeastOneFrame) {
    // With position 70 already past the scene's order, the scene still draws one frame.
    vp.setPosition(70, 0);
    noiseScene(65);
    ASSERT_EQ(vp.frames.size(), 1u);
    SDL_Color want[256]{};
    referenceRamp(want, 0, 255, SDL_Color{0, 0, 0, 0}, SDL_Color{240, 255, 255, 0});
    // Pins the reference ramp itself: halfway up, red is 120 of 240.
    EXPECT_EQ(want[128].r, 120);
    EXPECT_EQ(want[1].g, 1);
    const auto& pal = vp.frames[0].palette;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(pal[i].r, want[i].r) << "entry " << i;
        EXPECT_EQ(pal[i].g, want[i].g) << "entry " << i;
        EXPECT_EQ(pal[i].b, want[i].b) << "entry " << i;
    }
}

}  // namespace
