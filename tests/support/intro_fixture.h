// The intro's fourteen pictures as small fixtures in a scratch directory,
// loaded with initIntro. Each picture's palette is (i, 255 - i, tag), so
// every entry and every picture is told apart by its colours.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "intro/intro_internal.h"
#include "ground/screen.h"
#include "support/show_fixture.h"

namespace introtest {

constexpr int kShipW = 40, kShipH = 30;
constexpr Uint8 kDividerMarker = 250;  // divider column 319, on no other column

// Divider rows 0 to 2: 2 + (x + 83 r) % 240, and the marker in column 319.
inline Uint8 dividerPixel(int x, int r) { return x == 319 ? kDividerMarker : Uint8(2 + (x + 83 * r) % 240); }
// The ship: three transparent rows on top, then 150 + x in every column.
inline Uint8 shipPixel(int x, int y) { return y < 3 ? 255 : Uint8(150 + x); }
inline Uint8 logoPixel(int logo, int x, int y) {
    return logo == 0 ? Uint8(40 + x % 5) : logo == 1 ? Uint8(60 + y % 5) : Uint8(80);
}
// Slides are plain fills: the portrait 100, crew picture k 101 + k.
inline Uint8 slideFill(int slide) { return Uint8(100 + slide); }

enum Tag : Uint8 { kShipTag = 10, kDividerTag = 20, kLogoTag = 30, kSlideTag = 100 };
inline SDL_Color taggedColour(int i, Uint8 tag) { return SDL_Color{Uint8(i), Uint8(255 - i), tag, 0}; }
inline Uint8 logoTag(int logo) { return Uint8(kLogoTag + logo); }
inline Uint8 slideTag(int slide) { return Uint8(kSlideTag + slide); }

inline bool writeIntroPictures(const ScratchDir& dir, const std::string& skip = "") {
    auto save = [&](const std::string& name, int w, int h, std::function<Uint8(int, int)> pixel, Uint8 tag) {
        return name == skip || savePicture(dir.file(name), w, h, pixel, [tag](int i) { return taggedColour(i, tag); });
    };
    bool ok = save("ship.bmp", kShipW, kShipH, shipPixel, kShipTag);
    ok = ok && save("introdiv.bmp", 320, 3, dividerPixel, kDividerTag);
    for (int logo = 0; logo < 3; ++logo)
        ok = ok && save("vex0000" + std::to_string(logo) + ".bmp", 320, 200,
                        [logo](int x, int y) { return logoPixel(logo, x, y); }, logoTag(logo));
    for (int slide = 0; slide < 9; ++slide) {
        std::string name = slide == 0 ? "dobix.bmp" : "oln0000" + std::to_string(slide - 1) + ".bmp";
        ok = ok && save(name, 320, 200, [slide](int, int) { return slideFill(slide); }, slideTag(slide));
    }
    return ok;
}

// The Screen and virtual platform, with the pictures loaded.
class IntroTest : public ShowTest {
protected:
    void SetUp() override {
        ShowTest::SetUp();
        ASSERT_TRUE(writeIntroPictures(dir));
        ASSERT_EQ(initIntro(), 0) << SDL_GetError();
    }
    void TearDown() override {
        releaseIntro();
        ShowTest::TearDown();
    }
    // Sets every Screen entry to one grey, as a palette no intro picture has.
    void setGreyPalette(Uint8 level) {
        std::array<SDL_Color, 256> grey;
        grey.fill(SDL_Color{level, level, level, 0});
        setColors(Screen, grey.data(), 0, 256);
    }
    static std::vector<Uint8> row(const CapturedFrame& f, int y) {
        return std::vector<Uint8>(f.pixels.begin() + y * 320, f.pixels.begin() + (y + 1) * 320);
    }
    static bool sameRgb(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    static bool paletteIs(const CapturedFrame& f, Uint8 tag) {
        for (int i = 0; i < 256; ++i)
            if (!sameRgb(f.palette[i], taggedColour(i, tag))) return false;
        return true;
    }
    ScratchDir dir;
};

}  // namespace introtest
