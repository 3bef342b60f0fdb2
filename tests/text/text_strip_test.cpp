/*
 * Checks text-to-glyph mapping and strip rendering. mapToGlyphs must turn each character into one
 * glyph code in place and end the codes with a zero. renderTextStrip must copy each character's
 * font cell from fontPicture into an 8-bit strip that is 36 rows high and 16 pixels wide per
 * character. The strip is keyed on index 255 and keeps its own copy of the font palette.
 * fontPicture is rebuilt for each strip test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/references.h"
#include "support/show_fixture.h"
#include "text/text_strip.h"

namespace {

// Rows of a surface are pitch bytes apart, which can be more than the width, so y is scaled by
// pitch rather than w.
Uint8 pixelAt(SDL_Surface* s, int x, int y) { return static_cast<Uint8*>(s->pixels)[y * s->pitch + x]; }

// The strip's 16-pixel cell for character i, compared with the font cell at
// (cellX, cellY).
void expectCellCopied(SDL_Surface* strip, int i, int cellX, int cellY) {
    // ASSERT stops at the first mismatching pixel; cell i starts at column kGlyphWidth * i, row 0,
    // of the strip.
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            ASSERT_EQ(pixelAt(strip, kGlyphWidth * i + x, y), pixelAt(fontPicture, cellX + x, cellY + y))
                << "character " << i << " at (" << x << ", " << y << ")";
}

struct GlyphCase {
    const char* name;
    const char* text;
    std::vector<int> codes;
};
// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }

class GlyphCodes : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphCodes, MapsEveryCharacterInPlace) {
    const GlyphCase& c = GetParam();
    Uint8* codes = mapToGlyphs(c.text);
    ASSERT_NE(codes, nullptr);
    // The buffer holds one code per character plus a terminating zero, so the text's length bounds
    // the comparison; it is released with std::free.
    std::vector<int> got(codes, codes + std::strlen(c.text));
    EXPECT_EQ(got, c.codes);
    EXPECT_EQ(codes[std::strlen(c.text)], 0);
    std::free(codes);
}

// In these tables 'a' gives 0, 'z' and '0' share 25, '9' gives 34, the two quotes share 37 and
// space gives 42, which is also what unmapped characters get.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphCodes,
    ::testing::Values(
        GlyphCase{"greeting", "the greets go to:", {19, 7, 4, 42, 6, 17, 4, 4, 19, 18, 42, 6, 14, 42, 19, 14, 50}},
        GlyphCase{"zAndZeroShare", "z0a9", {25, 25, 0, 34}},
        GlyphCase{"quotesShare", "'`*", {37, 37, 38}},
        GlyphCase{"punctuation", "!()-.,/;:", {36, 39, 40, 41, 43, 44, 47, 49, 50}},
        // Outside the table: drawn as a space, in place.
        GlyphCase{"unmappedAsSpace", "aA~\n\xff" "b", {0, 42, 42, 42, 42, 1}},
        GlyphCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class TextStrip : public ShowTest {
protected:
    // The font picture is made before each test and freed after it, so a test may change its
    // palette without affecting the next.
    void SetUp() override {
        ShowTest::SetUp();
        fontPicture = makePicture(304, 108, fontFixturePixel, distinctColour);
        ASSERT_NE(fontPicture, nullptr);
    }
    void TearDown() override {
        SDL_FreeSurface(fontPicture);
        fontPicture = nullptr;
        ShowTest::TearDown();
    }
};

// 272 is 17 characters times 16 pixels. The expected origins fit 19 cells to a font row of 304
// pixels: code 42 is 2*19 + 4, hence (4*16, 2*36) = (64, 72), and 't' (19) is (0, 36).
TEST_F(TextStrip, GreetingStripCopiesEachGlyphCellWithItsTransparentIndex) {
    SDL_Surface* strip = renderTextStrip("the greets go to:");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->w, 272);
    EXPECT_EQ(strip->h, 36);
    EXPECT_EQ(strip->format->BitsPerPixel, 8);
    EXPECT_TRUE(strip->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(strip->format->colorkey, 255u);
    expectCellCopied(strip, 0, 0, 36);    // 't'
    expectCellCopied(strip, 3, 64, 72);   // ' '
    expectCellCopied(strip, 16, 192, 72); // ':'
    EXPECT_EQ(pixelAt(strip, 0, 35), 255) << "the font has no colour key, so 255 is copied";
    SDL_FreeSurface(strip);
}

// Entry 7 of the font is changed after rendering; the strip must still hold distinctColour(i) in
// every entry, proving it kept its own copy.
TEST_F(TextStrip, PaletteIsACopyTakenWhenTheStripIsMade) {
    SDL_Surface* strip = renderTextStrip("ab");
    ASSERT_NE(strip, nullptr);
    fontPicture->format->palette->colors[7] = SDL_Color{1, 2, 3, 0};
    const SDL_Palette* palette = strip->format->palette;
    ASSERT_EQ(palette->ncolors, 256);
    for (int i = 0; i < 256; ++i) {
        SDL_Color want = distinctColour(i);
        EXPECT_EQ(palette->colors[i].r, want.r) << i;
        EXPECT_EQ(palette->colors[i].g, want.g) << i;
        EXPECT_EQ(palette->colors[i].b, want.b) << i;
    }
    SDL_FreeSurface(strip);
}

// 'Q' is outside the table, so cell 1 holds the space glyph from (64, 72), and 'b' still lands in
// cell 2, making the strip 48 wide.
TEST_F(TextStrip, UnmappedCharacterKeepsItsCellAndShowsTheSpaceGlyph) {
    SDL_Surface* strip = renderTextStrip("aQb");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->w, 48);
    expectCellCopied(strip, 0, 0, 0);
    expectCellCopied(strip, 1, 64, 72);
    expectCellCopied(strip, 2, 16, 0);
    SDL_FreeSurface(strip);
}

// An empty text still yields a surface, zero wide but 36 rows high.
TEST_F(TextStrip, EmptyTextGivesAnEmptyStrip) {
    SDL_Surface* strip = renderTextStrip("");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->w, 0);
    EXPECT_EQ(strip->h, 36);
    SDL_FreeSurface(strip);
}

}  // namespace
