// The flash meter's arithmetic: colours, and flashes counted on small
// made-up frame sequences (whole screens and patches that alternate).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "flash_meter/flash_colour.h"
#include "flash_meter/flash_meter.h"

using namespace flash;

namespace {

struct ColourCase {
    const char* name;
    SDL_Color colour;
    double luminance, redness;
    bool saturatedRed;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class FlashColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(FlashColour, LuminanceRednessAndSaturatedRed) {
    const ColourCase& c = GetParam();
    const Sample s = describe(c.colour);
    EXPECT_NEAR(s.luminance, c.luminance, 1e-4);
    EXPECT_NEAR(s.redness, c.redness, 1e-2);
    EXPECT_EQ(s.saturatedRed, c.saturatedRed);
}

// Grey 128 is 0.21586 in linear light; orange (255, 128, 0) is red by
// 1 / 1.21586 = 0.822 of its light, (255, 160, 0) by 0.74.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashColour,
    ::testing::Values(ColourCase{"black", {0, 0, 0, 0}, 0, 0, false}, ColourCase{"white", {255, 255, 255, 0}, 1, 0, false},
                      ColourCase{"grey128", {128, 128, 128, 0}, 0.215861, 0, false},
                      ColourCase{"red", {255, 0, 0, 0}, 0.2126, 320, true},
                      ColourCase{"green", {0, 255, 0, 0}, 0.7152, 0, false},
                      ColourCase{"yellow", {255, 255, 0, 0}, 0.9278, 0, false},
                      ColourCase{"orange", {255, 128, 0, 0}, 0.2126 + 0.7152 * 0.215861, 320 * (1 - 0.215861), true},
                      ColourCase{"lightOrange", {255, 160, 0, 0}, 0.2126 + 0.7152 * 0.351533, 320 * (1 - 0.351533), false},
                      ColourCase{"darkRed", {128, 0, 0, 0}, 0.2126 * 0.215861, 320 * 0.215861, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlashColour, RedAndYellowLieFarApartRedAndDarkRedTogether) {
    const Sample red = describe({255, 0, 0, 0}), yellow = describe({255, 255, 0, 0}), dark = describe({128, 0, 0, 0});
    EXPECT_GT(chromaDistance(red, yellow), 0.2);
    EXPECT_GT(chromaDistance(red, describe({0, 0, 0, 0})), 0.2) << "black counts as the white point";
    EXPECT_LT(chromaDistance(red, dark), 1e-6);
}

// Palette entries of the made-up frames.
enum : Uint8 { kBlack, kWhite, kRed, kYellow, kGrey235, kDarkRed, kGrey128, kGrey140, kGreen, kBlue };

std::vector<SDL_Color> testPalette() {
    std::vector<SDL_Color> p(256, SDL_Color{0, 0, 0, 0});
    p[kWhite] = {255, 255, 255, 0};
    p[kRed] = {255, 0, 0, 0};
    p[kYellow] = {255, 255, 0, 0};
    p[kGrey235] = {235, 235, 235, 0};  // 0.83: with white, no flash however often
    p[kDarkRed] = {128, 0, 0, 0};
    p[kGrey128] = {128, 128, 128, 0};
    p[kGrey140] = {140, 140, 140, 0};  // 0.046 above grey 128
    p[kGreen] = {0, 255, 0, 0};
    p[kBlue] = {0, 0, 255, 0};
    return p;
}

using Picture = std::function<Uint8(int x, int y, int frame)>;

// 30 frames at 10 per second, all one scene.
SceneFlashes measure(const Picture& picture, int divisions = 4) {
    FlashMeter meter(MeterSettings{10, divisions});
    const std::vector<SDL_Color> palette = testPalette();
    std::vector<Uint8> frame(64000);
    for (int f = 0; f < 30; ++f) {
        for (int i = 0; i < 64000; ++i) frame[size_t(i)] = picture(i % 320, i / 320, f);
        meter.addFrame(frame.data(), palette.data(), "scene");
    }
    EXPECT_EQ(meter.scenes().size(), 1u);
    return meter.scenes().front();
}

// The whole screen a, then b, changing every `period` frames.
Picture alternating(Uint8 a, Uint8 b, int period = 1) {
    return [=](int, int, int f) { return (f / period) % 2 ? b : a; };
}

// Alternating inside the rectangle, black elsewhere.
Picture patch(int w, int h) {
    return [=](int x, int y, int f) { return x < w && y < h && f % 2 ? Uint8(kWhite) : Uint8(kBlack); };
}

struct FlashCase {
    const char* name;
    Picture picture;
    int divisions;
    double screen, field, red, pixels, pixelsRed;
};
void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class FlashCount : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashCount, TheWorstSecondInPhaseAndPerPixel) {
    const FlashCase& c = GetParam();
    const SceneFlashes s = measure(c.picture, c.divisions);
    EXPECT_EQ(s.screen, c.screen);
    EXPECT_EQ(s.field, c.field);
    EXPECT_EQ(s.red, c.red);
    EXPECT_EQ(s.pixels, c.pixels);
    EXPECT_EQ(s.pixelsRed, c.pixelsRed);
}

// At 10 frames a second a change on every frame is 10 transitions, 5
// flashes, in each second.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashCount,
    ::testing::Values(
        FlashCase{"blackWhiteEveryFrame", alternating(kBlack, kWhite), 4, 5, 5, 0, 5, 0},
        FlashCase{"blackWhiteEveryHalfSecond", alternating(kBlack, kWhite, 5), 4, 1, 1, 0, 1, 0},
        FlashCase{"steady", alternating(kGrey128, kGrey128), 4, 0, 0, 0, 0, 0},
        FlashCase{"darkerImageNotBelow0_8", alternating(kWhite, kGrey235), 4, 0, 0, 0, 0, 0},
        FlashCase{"changeUnder0_1", alternating(kGrey128, kGrey140), 4, 0, 0, 0, 0, 0},
        FlashCase{"redBlack", alternating(kRed, kBlack), 4, 5, 5, 5, 5, 5},
        FlashCase{"redYellow", alternating(kRed, kYellow), 4, 5, 5, 5, 5, 5},
        FlashCase{"redDarkRedIsNoRedFlash", alternating(kRed, kDarkRed), 4, 5, 5, 0, 5, 0},
        FlashCase{"greenBlue", alternating(kGreen, kBlue), 4, 5, 5, 0, 5, 0},
        // Moving detail: the mean stays, every pixel flashes.
        FlashCase{"checkerboard", [](int x, int y, int f) { return Uint8((x + y + f) % 2 ? kWhite : kBlack); }, 4, 0, 0,
                  0, 5, 0},
        // 1,200 pixels, more than a quarter of an 80 x 50 field; 900 are not.
        FlashCase{"patchOverAQuarterField", patch(40, 30), 4, 0, 5, 0, 5, 0},
        FlashCase{"patchUnderAQuarterField", patch(30, 30), 4, 0, 5, 0, 0, 0},
        // With fields of half the screen (160 x 100), 1,200 pixels are few.
        FlashCase{"patchInALargerField", patch(40, 30), 2, 0, 0, 0, 0, 0},
        // One field, the whole screen: 16,000 pixels are a quarter, 16,001 more.
        FlashCase{"quarterOfTheScreen", patch(160, 100), 1, 5, 5, 0, 0, 0},
        FlashCase{"overAQuarterOfTheScreen", patch(161, 100), 1, 5, 5, 0, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlashMeter, ScenesAreKeptApartAndThePaletteAloneCanFlash) {
    FlashMeter meter(MeterSettings{10, 4});
    std::vector<SDL_Color> palette = testPalette();
    const std::vector<Uint8> frame(64000, 200);
    for (int f = 0; f < 40; ++f) {
        // Entry 200 goes from black to white and back: the indices never change.
        palette[200] = f >= 20 && f % 2 ? SDL_Color{255, 255, 255, 0} : SDL_Color{0, 0, 0, 0};
        meter.addFrame(frame.data(), palette.data(), f < 20 ? "still" : "flashing");
    }
    ASSERT_EQ(meter.scenes().size(), 2u);
    EXPECT_EQ(meter.scenes()[0].scene, "still");
    EXPECT_EQ(meter.scenes()[0].frames, 20u);
    EXPECT_EQ(meter.scenes()[0].screen, 0);
    EXPECT_EQ(meter.scenes()[1].screen, 5);
    EXPECT_EQ(meter.scenes()[1].pixels, 5);
    EXPECT_EQ(meter.frameCount(), 40u);
}

}  // namespace
