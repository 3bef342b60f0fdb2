/*
 * Checks the mosaic scene's pixel layout, its two block-size schedules and the scene's run from a
 * loaded picture, against layouts computed here. expectedMosaic builds each expected screen from a
 * picture function, and each test compares it with frames captured by the ShowTest fixture's `vp`.
 * The picture lives in the shared mosaicPicture, set either by makePicture or by initPix from
 * pelmo.bmp in a scratch directory, so the Mosaic fixture releases it after every test. The
 * calm-mode test switches the mode on before the scene and off right after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "scenes/mosaic.h"
#include "scenes/mosaic_internal.h"
#include "ground/calm_mode.h"
#include "ground/screen.h"
#include "support/show_fixture.h"

using namespace mosaic;

namespace {

// Values vary along both axes, so a block sampled from the wrong column or row shows as a
// mismatch.
Uint8 pattern(int x, int y) { return Uint8((x * 7 + y * 31) % 256); }

// The mosaic laid out by bands and blocks: rows up to n - 2 sample row 0,
// then bands start at k*n - 1; every block but a row's first takes the pixel
// left of it, and the first block of a band's later rows keeps the colour
// the row above ended with.
std::vector<Uint8> expectedMosaic(int n, const std::function<Uint8(int, int)>& pic) {
    std::vector<Uint8> out(64000);
    for (int r = 0; r < 200; ++r)
        for (int j = 0; j < 320; ++j) {
            Uint8 v;
            // A block size of zero or less fills the whole screen with the picture's first pixel;
            // the tests use 0 and -5 for this.
            if (n <= 0) {
                v = pic(0, 0);
            } else {
                // Rows are grouped by (r + 1) / n: for n = 7, rows 0 to 5 are band 0 and sample
                // row 0, row 6 starts band 1 and samples row 6, and row 13 starts band 2.
                int band = (r + 1) / n;
                int s = band == 0 ? 0 : band * n - 1;
                // Only row 0 and the row where r == s count as a band's first row; the other rows'
                // first block takes pic((320 / n) * n - 1, s), for n = 7 pic(314, s), which is
                // what the last block, columns 315 to 319, holds.
                bool firstRowOfBand = r == 0 || (band > 0 && r == s);
                // Block k covers columns k*n to k*n + n - 1 and reads column k*n - 1; with n = 1
                // each pixel takes its left neighbour, so the row moves right by one.
                int block = j / n;
                if (block > 0)
                    v = pic(block * n - 1, s);
                else
                    v = firstRowOfBand ? pic(0, s) : pic((320 / n) * n - 1, s);
            }
            out[r * 320 + j] = v;
        }
    return out;
}

class Mosaic : public ShowTest {
protected:
    // Frees the shared mosaicPicture so the next test starts without one.
    void TearDown() override {
        releasePix();
        ShowTest::TearDown();
    }
};

class MosaicLayout : public Mosaic, public ::testing::WithParamInterface<int> {};

TEST_P(MosaicLayout, MatchesTheBandAndBlockLayout) {
    int n = GetParam();
    mosaicPicture = makePicture(320, 200, pattern, distinctColour);
    drawMosaic(n);
    // drawMosaic presents exactly one frame per call.
    ASSERT_EQ(vp.frames.size(), 1u);
    EXPECT_EQ(vp.frames[0].pixels, expectedMosaic(n, pattern));
}

// 255 and 200 reach past or up to the 200 rows, 7 leaves a partial last block (320 = 45 * 7 + 5),
// 1 shifts by a pixel, and 0 and -5 give one colour.
INSTANTIATE_TEST_SUITE_P(BlockSizes, MosaicLayout, ::testing::Values(255, 200, 100, 7, 2, 1, 0, -5));

TEST_F(Mosaic, EdgeBlockSizesInWords) {
    mosaicPicture = makePicture(320, 200, pattern, distinctColour);
    // With n = 255 every row is in band 0 and samples row 0: columns 0 to 254 form block 0 and
    // columns 255 to 319 block 1, read at (254, 0), and row 1's block 0 carries over that same
    // (254, 0).
    drawMosaic(255);
    EXPECT_EQ(screenPixel(254, 0), pattern(0, 0));
    EXPECT_EQ(screenPixel(255, 0), pattern(254, 0));
    EXPECT_EQ(screenPixel(0, 1), pattern(254, 0));
    EXPECT_EQ(screenPixel(319, 199), pattern(254, 0));
    drawMosaic(1);
    EXPECT_EQ(screenPixel(0, 57), pattern(0, 57));
    EXPECT_EQ(screenPixel(1, 57), pattern(0, 57));
    EXPECT_EQ(screenPixel(200, 57), pattern(199, 57)) << "moved right by one pixel";
    drawMosaic(0);
    std::vector<Uint8> pixels = screenPixels();
    EXPECT_EQ(std::set<Uint8>(pixels.begin(), pixels.end()), std::set<Uint8>{pattern(0, 0)});
}

TEST_F(Mosaic, APictureOfAnotherSizeReadsZeroOutsideItself) {
    for (int w : {100, 101}) {
        // Mirrors how drawMosaic should read the picture: its own values inside w by 50, zero
        // beyond; values start at 1, so a zero can only come from outside.
        auto pic = [w](int x, int y) { return x < w && y < 50 ? Uint8(1 + (x + y) % 200) : Uint8(0); };
        mosaicPicture = makePicture(w, 50, [](int x, int y) { return Uint8(1 + (x + y) % 200); }, distinctColour);
        drawMosaic(1);
        EXPECT_EQ(screenPixels(), expectedMosaic(1, pic)) << "width " << w;
        drawMosaic(3);
        EXPECT_EQ(screenPixels(), expectedMosaic(3, pic)) << "width " << w;
        // Released before the next width's picture replaces it.
        releasePix();
    }
}

// A time in milliseconds and the block size expected at it.
struct BlockSizeCase {
    Uint32 ms;
    int n;
};
void PrintTo(const BlockSizeCase& c, std::ostream* os) { *os << c.ms << " ms"; }

class MosaicBlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

TEST_P(MosaicBlockSize, ShrinksWithTheSquareRootOfTime) {
    EXPECT_EQ(mosaicBlockSize(GetParam().ms), GetParam().n) << GetParam().ms << " ms";
}

// The size falls from 255 at 0 ms to 1 from 985 to 992 ms, is 0 from 993 ms and turns negative at
// 1008 ms; drawMosaic draws any size of 0 or less as one colour.
INSTANTIATE_TEST_SUITE_P(Times, MosaicBlockSize,
                         ::testing::Values(BlockSizeCase{0, 255}, BlockSizeCase{1, 246}, BlockSizeCase{250, 127},
                                           BlockSizeCase{500, 74}, BlockSizeCase{750, 34}, BlockSizeCase{900, 13},
                                           BlockSizeCase{984, 2}, BlockSizeCase{985, 1}, BlockSizeCase{992, 1},
                                           BlockSizeCase{993, 0}, BlockSizeCase{1000, 0}, BlockSizeCase{1007, 0},
                                           BlockSizeCase{1008, -1}));

class MosaicCalmBlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

TEST_P(MosaicCalmBlockSize, HoldsEachOfFourSizesAQuarterOfASecond) {
    EXPECT_EQ(calmBlockSize(GetParam().ms), GetParam().n) << GetParam().ms << " ms";
}

// Calm mode steps 40, 20, 10, 5 at each quarter second and stays at 5 from 750 ms on, even a
// minute later.
INSTANTIATE_TEST_SUITE_P(Times, MosaicCalmBlockSize,
                         ::testing::Values(BlockSizeCase{0, 40}, BlockSizeCase{249, 40}, BlockSizeCase{250, 20},
                                           BlockSizeCase{499, 20}, BlockSizeCase{500, 10}, BlockSizeCase{750, 5},
                                           BlockSizeCase{999, 5}, BlockSizeCase{1000, 5}, BlockSizeCase{60000, 5}));

class MosaicScene : public Mosaic {
protected:
    ScratchDir dir;
    void SetUp() override {
        Mosaic::SetUp();
        // initPix reads pelmo.bmp from the scratch directory and returns 0 on success.
        ASSERT_TRUE(savePicture("pelmo.bmp", 320, 200, pattern, distinctColour));
        ASSERT_EQ(initPix(), 0);
    }
};

// With an empty scratch directory initPix returns -1 and leaves mosaicPicture null.
TEST(MosaicLoad, FailsWithoutThePicture) {
    ScratchDir dir;
    EXPECT_EQ(initPix(), -1);
    EXPECT_EQ(mosaicPicture, nullptr);
}

TEST_F(MosaicScene, RevealsForOneSecondThenShowsThePicture) {
    // Filled with 9, so a black first frame shows that the scene clears the screen itself.
    fillScreen(Screen, 9, 0);
    // The position reads 68 for three seconds and 70 after, so mosaicScene(69) gets its end order
    // at 3000 ms.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 3000 ? 68 : 70, 0); });
    mosaicScene(69);
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 4u);
    std::vector<Uint8> black(64000, 0);
    EXPECT_EQ(frames[0].pixels, black) << "cleared to 0 and shown first";
    EXPECT_EQ(frames[1].pixels, expectedMosaic(255, pattern)) << "the first reveal frame at t = 0";
    EXPECT_EQ(frames[1].palette[123].r, distinctColour(123).r);
    const CapturedFrame& lastReveal = frames[frames.size() - 2];
    // Frames run black, reveal frames from size 255 down, a last one-colour reveal frame once the
    // size reaches 0 or less (at 1000 ms or later), then the picture.
    EXPECT_EQ(lastReveal.pixels, std::vector<Uint8>(64000, pattern(0, 0))) << "ended by time: block size 0 or less";
    EXPECT_GE(lastReveal.ms, 1000u);
    // The frame before that comes within one 70 Hz frame, 1000 / 70 + 1 = 15 ms, of 1000 ms.
    EXPECT_LT(frames[frames.size() - 3].ms, 1000u + 1000u / 70 + 1);
    std::vector<Uint8> picture(64000);
    for (int i = 0; i < 64000; ++i) picture[i] = pattern(i % 320, i / 320);
    EXPECT_EQ(frames.back().pixels, picture) << "the picture itself";
    // The picture stays until the position passes 69.
    EXPECT_GE(vp.ticks(), 3000u) << "held until the end order";
}

TEST_F(MosaicScene, TheEndOrderCutsTheRevealButThePictureIsStillShown) {
    // The end order comes at 300 ms, long before the size reaches 0.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 300 ? 68 : 70, 0); });
    mosaicScene(69);
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 3u);
    const CapturedFrame& lastReveal = frames[frames.size() - 2];
    EXPECT_GE(lastReveal.ms, 300u);
    EXPECT_LT(lastReveal.ms, 400u);
    // The reveal stops within 100 ms of the order, still showing blocks rather than one colour.
    EXPECT_NE(lastReveal.pixels, std::vector<Uint8>(64000, pattern(0, 0)));
    // The picture is still drawn in full: (200, 57) and (0, 0) hold their own values.
    EXPECT_EQ(frames.back().pixels[57 * 320 + 200], pattern(200, 57));
    EXPECT_EQ(frames.back().pixels[0], pattern(0, 0));
}

TEST_F(MosaicScene, CalmModeShowsFourBlockSizesInTheSameSecondThenThePicture) {
    // Switched off right after the scene so later tests run without it.
    setCalmMode(true);
    fillScreen(Screen, 9, 0);
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 3000 ? 68 : 70, 0); });
    mosaicScene(69);
    setCalmMode(false);
    // The pictures as they change, and when each first shows.
    std::vector<std::vector<Uint8>> shown;
    std::vector<Uint32> from;
    // Keeps only frames that differ from the last kept one, with the time each first appeared.
    for (const CapturedFrame& f : vp.frames)
        if (shown.empty() || f.pixels != shown.back()) {
            shown.push_back(f.pixels);
            from.push_back(f.ms);
        }
    std::vector<Uint8> picture(64000);
    for (int i = 0; i < 64000; ++i) picture[i] = pattern(i % 320, i / 320);
    // Six pictures in order: black, the four calm sizes, then the picture.
    const std::vector<std::vector<Uint8>> want = {std::vector<Uint8>(64000, 0), expectedMosaic(40, pattern),
                                                  expectedMosaic(20, pattern), expectedMosaic(10, pattern),
                                                  expectedMosaic(5, pattern), picture};
    ASSERT_EQ(shown.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(shown[k], want[k]) << "picture " << k;
    // Each block size stays a quarter of a second; the picture comes at the
    // same second as without calm mode.
    for (size_t k = 2; k < 5; ++k) EXPECT_GE(from[k] - from[k - 1], 250u - 1000u / 70) << "picture " << k;
    // The picture comes 1000 to 1000 + 28 ms after the first reveal frame, two 70 Hz frames of
    // slack, as in the reveal without calm mode.
    EXPECT_GE(from[5] - from[1], 1000u);
    EXPECT_LE(from[5] - from[1], 1000u + 2 * 1000u / 70);
}

}  // namespace
