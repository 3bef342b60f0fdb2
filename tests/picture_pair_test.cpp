/*
 * Checks the picture-pair scene: initShow loads rem.bmp then vuzirev.bmp into firstPairPicture and
 * secondPairPicture, and picturePairScene shows each over the current screen under its own
 * palette, the second once the next order comes. The fixture writes the pictures into a scratch
 * directory and calls releaseShow after every test.
 */
#include <gtest/gtest.h>

#include "scenes/picture_pair.h"
#include "scenes/picture_pair_internal.h"
#include "ground/screen.h"
#include "support/show_fixture.h"

using namespace picturepair;

namespace {

// A palette unlike distinctColour, so a palette change shows at any index.
SDL_Color secondColour(int i) { return SDL_Color{Uint8(255 - i), Uint8(i), 9, 0}; }

class PicturePair : public ShowTest {
protected:
    ScratchDir dir;
    void TearDown() override {
        releaseShow();
        ShowTest::TearDown();
    }
    void writeRem() { ASSERT_TRUE(savePicture("rem.bmp", 40, 30, [](int, int) { return Uint8(10); }, distinctColour)); }
    void writeVuzirev() {
        ASSERT_TRUE(savePicture("vuzirev.bmp", 60, 20, [](int, int) { return Uint8(20); }, secondColour));
    }
};

TEST_F(PicturePair, LoadStopsAtTheFirstMissingPicture) {
    writeVuzirev();
    // Only vuzirev.bmp exists: loading fails at rem.bmp and never sets the second picture.
    EXPECT_EQ(initShow(), -1);
    EXPECT_EQ(firstPairPicture, nullptr);
    EXPECT_EQ(secondPairPicture, nullptr) << "the second is not attempted";
}

TEST_F(PicturePair, LoadFailsWithoutTheSecondPicture) {
    writeRem();
    EXPECT_EQ(initShow(), -1);
    // The first picture stays loaded after the failed load until releaseShow.
    EXPECT_NE(firstPairPicture, nullptr);
    releaseShow();
    EXPECT_EQ(firstPairPicture, nullptr);
}

TEST_F(PicturePair, EachPictureHoldsForOneOrderOverWhatWasThere) {
    writeRem();
    writeVuzirev();
    ASSERT_EQ(initShow(), 0);
    fillScreen(Screen, 5, 1);
    // Drops any frames captured so far so only the scene's are counted.
    vp.frames.clear();
    // Position 63 until 500 ms, 64 until 1000 ms, then 65.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 500 ? 63 : ms < 1000 ? 64 : 65, 0); });
    picturePairScene(63);

    ASSERT_EQ(vp.frames.size(), 2u);
    const CapturedFrame& first = vp.frames[0];
    EXPECT_LT(first.ms, 500u);
    EXPECT_EQ(first.area.w, 40);
    EXPECT_EQ(first.pixels[29 * 320 + 39], 10);
    EXPECT_EQ(first.palette[10].g, distinctColour(10).g);

    const CapturedFrame& second = vp.frames[1];
    EXPECT_GE(second.ms, 500u);
    EXPECT_LT(second.ms, 1000u);
    EXPECT_EQ(second.pixels[19 * 320 + 59], 20);
    EXPECT_EQ(second.palette[10].r, secondColour(10).r) << "the first picture's pixels under the new colours";
    // (30, 25) lies inside the 40x30 first picture but below the 60x20 second, so it keeps the
    // first picture's 10.
    EXPECT_EQ(screenPixel(30, 25), 10) << "nothing is cleared";
    EXPECT_EQ(screenPixel(100, 100), 5);
    EXPECT_GE(vp.ticks(), 1000u) << "returns once the second order has passed";
}

TEST_F(PicturePair, BothPicturesAreShownEvenWhenTheirOrdersHavePassed) {
    writeRem();
    writeVuzirev();
    ASSERT_EQ(initShow(), 0);
    // Position 66 is already past both orders, yet each picture is still presented once.
    vp.setPosition(66, 0);
    picturePairScene(63);
    ASSERT_EQ(vp.frames.size(), 2u);
    EXPECT_EQ(vp.frames[0].pixels[0], 10);
    EXPECT_EQ(vp.frames[1].pixels[0], 20);
}

}  // namespace
