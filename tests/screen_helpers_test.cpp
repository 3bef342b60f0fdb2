/*
 * Checks the screen helpers against a virtual platform's captured frames. makeGradient is run on a
 * palette pre-filled with a marker colour, so both the ramp values and the entries it must leave
 * alone can be read back. fillScreen, updateRect, showPicture and applyPicturePalette run through
 * ShowTest, whose frames record only what an update carried to the display.
 */
#include <gtest/gtest.h>

#include "ground/screen.h"
#include "support/show_fixture.h"

namespace {

// One ramp from entry first to last, going from (r0, g0, b0) to (r1, g1, b1), and the colour
// expected at one entry of it.
struct GradientCase {
    const char* name;
    int first, last;
    Uint8 r0, g0, b0, r1, g1, b1;
    int entry;
    Uint8 r, g, b;
};
void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class GradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientTest, EntryHoldsTruncatedRampValue) {
    const GradientCase& c = GetParam();
    SDL_Color colours[256];
    // Entries start as 7, 7, 7 with a fourth byte of 9, so any entry or byte the ramp skips still
    // reads as the marker.
    for (auto& col : colours) col = SDL_Color{7, 7, 7, 9};
    makeGradient(colours, c.first, c.last, c.r0, c.g0, c.b0, c.r1, c.g1, c.b1);
    EXPECT_EQ(colours[c.entry].r, c.r);
    EXPECT_EQ(colours[c.entry].g, c.g);
    EXPECT_EQ(colours[c.entry].b, c.b);
    EXPECT_EQ(colours[c.entry].unused, 9) << "the fourth byte is never written";
}

// Worked case: 1 to 64 spans 63 steps, so entry 2 has red 255 - 255/63 = 250.95 and green 4.05,
// truncated to 250 and 4. In truncatesBelow115, the end entry computes a hair under 115 and keeps
// 114.
INSTANTIATE_TEST_SUITE_P(
    Ramps, GradientTest,
    ::testing::Values(GradientCase{"redToGreenFirst", 1, 64, 255, 0, 0, 0, 255, 0, 1, 255, 0, 0},
                      GradientCase{"redToGreen2", 1, 64, 255, 0, 0, 0, 255, 0, 2, 250, 4, 0},
                      GradientCase{"redToGreen3", 1, 64, 255, 0, 0, 0, 255, 0, 3, 246, 8, 0},
                      GradientCase{"redToGreenLast", 1, 64, 255, 0, 0, 0, 255, 0, 64, 0, 255, 0},
                      GradientCase{"blackToCyan0", 0, 255, 0, 0, 0, 240, 255, 255, 0, 0, 0, 0},
                      GradientCase{"blackToCyan1", 0, 255, 0, 0, 0, 240, 255, 255, 1, 0, 1, 1},
                      GradientCase{"blackToCyan128", 0, 255, 0, 0, 0, 240, 255, 255, 128, 120, 128, 128},
                      GradientCase{"blackToCyan255", 0, 255, 0, 0, 0, 240, 255, 255, 255, 240, 255, 255},
                      GradientCase{"truncatesBelow115", 0, 7, 0, 0, 0, 115, 0, 0, 7, 114, 0, 0},
                      // 29 + 7 * (-29 / 7) lands a hair below zero: truncation keeps it 0.
                      GradientCase{"decreasingStopsAtZero", 0, 7, 0, 0, 29, 0, 0, 0, 7, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gradient, UntouchedOutsideRangeAndNothingWhenLastBelowFirst) {
    SDL_Color colours[256];
    for (auto& col : colours) col = SDL_Color{7, 7, 7, 9};
    makeGradient(colours, 1, 64, 255, 0, 0, 0, 255, 0);
    EXPECT_EQ(colours[0].r, 7);
    EXPECT_EQ(colours[65].g, 7);
    EXPECT_EQ(colours[255].b, 7);
    // A last entry below the first writes nothing, not even the first entry.
    makeGradient(colours, 100, 99, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(colours[99].r, 7);
    EXPECT_EQ(colours[100].r, 7);
}

class ScreenHelpers : public ShowTest {};

TEST_F(ScreenHelpers, FillWithoutUpdateChangesPixelsButShowsNothing) {
    // A third argument of 0 only changes pixels; the update that follows makes the first captured
    // frame.
    fillScreen(Screen, 15, 0);
    EXPECT_EQ(screenPixel(0, 0), 15);
    EXPECT_EQ(screenPixel(319, 199), 15);
    EXPECT_TRUE(vp.frames.empty());
    updateRect(Screen, 10, 20, 5, 5);
    ASSERT_EQ(vp.frames.size(), 1u);
    EXPECT_EQ(vp.frames[0].pixels[20 * 320 + 10], 15);
    EXPECT_EQ(vp.frames[0].pixels[0], 0) << "only the updated area reaches the display";
}

TEST_F(ScreenHelpers, ShowPictureDrawsAndUpdatesOnlyItsRectangle) {
    // This fill is presented, so showPicture adds the second frame.
    fillScreen(Screen, 3, 1);
    SDL_Surface* picture = makePicture(
        40, 30, [](int x, int y) { return Uint8(100 + (x + y) % 7); }, distinctColour);
    showPicture(picture);
    ASSERT_EQ(vp.frames.size(), 2u);
    const CapturedFrame& f = vp.frames[1];
    EXPECT_EQ(f.area.x, 0);
    EXPECT_EQ(f.area.w, 40);
    EXPECT_EQ(f.area.h, 30);
    EXPECT_EQ(f.pixels[0], 100);
    EXPECT_EQ(f.pixels[29 * 320 + 39], 100 + (39 + 29) % 7);
    // The pixels just below and just right of the 40x30 picture keep the fill, so the picture sits
    // at the top-left corner.
    EXPECT_EQ(f.pixels[30 * 320], 3);
    EXPECT_EQ(f.pixels[40], 3);
    EXPECT_EQ(f.palette[200].r, 200) << "the picture's palette is applied";
    EXPECT_EQ(f.palette[200].g, 55);
    SDL_FreeSurface(picture);
}

TEST_F(ScreenHelpers, PictureWithFewerColoursLeavesHigherEntries) {
    SDL_Color before[256];
    for (int i = 0; i < 256; ++i) before[i] = SDL_Color{9, 9, 9, 0};
    setColors(Screen, before, 0, 256);
    SDL_Surface* picture = makePicture(4, 4, [](int, int) { return Uint8(1); }, distinctColour);
    // With ncolors at 16, only entries 0 to 15 are copied. It is set back to 256 before the
    // surface is freed.
    picture->format->palette->ncolors = 16;
    applyPicturePalette(picture);
    EXPECT_EQ(screenColour(15).r, 15);
    EXPECT_EQ(screenColour(16).r, 9);
    picture->format->palette->ncolors = 256;
    SDL_FreeSurface(picture);
}

}  // namespace
