/*
 * Renders a line of text into an 8-bit strip. Each byte goes through a constant table to a glyph
 * cell of fontPicture, and the cells are blitted side by side. mapToGlyphs builds the code array
 * and renderTextStrip consumes it. fontPicture must be loaded first, since the strip also takes
 * its palette from it.
 */
#include "text/text_strip.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "ground/screen.h"

SDL_Surface* fontPicture = nullptr;

namespace {

constexpr int kNoGlyph = -1;

// Built at compile time. Cells 35, 45, 46 and 48 are never produced, and '\'' and '`' both land on
// cell 37.
constexpr std::array<int, 256> makeGlyphTable() {
    std::array<int, 256> table{};
    for (int& code : table) code = kNoGlyph;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = c - 'a';
    // The digits follow the letters one cell too early: '0' shares 'z''s cell.
    for (int c = '0'; c <= '9'; ++c) table[c] = c - 23;
    table['!'] = 36;
    table['\''] = 37;
    table['`'] = 37;
    table['*'] = 38;
    table['('] = 39;
    table[')'] = 40;
    table['-'] = 41;
    table[' '] = 42;
    table['.'] = 43;
    table[','] = 44;
    table['/'] = 47;
    table[';'] = 49;
    table[':'] = 50;
    return table;
}

constexpr std::array<int, 256> glyphTable = makeGlyphTable();

}  // namespace

Uint8* mapToGlyphs(const char* text) {
    size_t length = std::strlen(text);
    Uint8* codes = static_cast<Uint8*>(std::malloc(length + 1));
    if (!codes) return nullptr;
    for (size_t i = 0; i < length; ++i) {
        // The unsigned char cast keeps bytes above 127 from indexing below zero.
        int code = glyphTable[static_cast<unsigned char>(text[i])];
        codes[i] = code == kNoGlyph ? kUnmappedGlyph : Uint8(code);
    }
    // The terminating 0 is also the code for 'a', so callers take the length from strlen, as
    // renderTextStrip does.
    codes[length] = 0;
    return codes;
}

SDL_Surface* renderTextStrip(const char* text) {
    int length = int(std::strlen(text));
    SDL_Surface* strip = SDL_CreateRGBSurface(SDL_HWSURFACE | SDL_SRCCOLORKEY, kGlyphWidth * length, kGlyphHeight, 8,
                                              0, 0, 0, 0);
    if (!strip) return nullptr;
    SDL_Color colours[256];
    copyPictureColours(fontPicture, colours);
    SDL_SetColors(strip, colours, 0, 256);
    SDL_SetColorKey(strip, SDL_SRCCOLORKEY, 255);

    Uint8* codes = mapToGlyphs(text);
    if (!codes) {
        SDL_FreeSurface(strip);
        return nullptr;
    }
    for (int i = 0; i < length; ++i) {
        int g = codes[i];
        // Cells run 19 to a row: the space, code 42, sits in column 4 of row 2, so its source
        // rectangle starts at x 64, y 72.
        SDL_Rect source{Sint16(kGlyphWidth * (g % kGlyphsPerRow)), Sint16(kGlyphHeight * (g / kGlyphsPerRow)),
                        kGlyphWidth, kGlyphHeight};
        SDL_Rect destination{Sint16(kGlyphWidth * i), 0, kGlyphWidth, kGlyphHeight};
        SDL_UpperBlit(fontPicture, &source, strip, &destination);
    }
    std::free(codes);
    return strip;
}
