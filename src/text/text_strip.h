// The bitmap font and text strips: a line of text rendered once into an
// off-screen 8-bit surface, 16 pixels per character and 36 pixels high,
// which the scenes then blit windows of.
#pragma once
#include <SDL.h>

// "font.bmp": 19 glyph cells of 16 x 36 per row. Loaded and palette-patched
// by initScroller, freed by releaseScroller; null before and after.
extern SDL_Surface* fontPicture;

constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 36;
constexpr int kGlyphsPerRow = 19;
// Characters outside the table (capitals, other punctuation, control and
// high bytes) are drawn with the space glyph, so they keep their 16-pixel
// gap and never show anything left over in memory.
constexpr Uint8 kUnmappedGlyph = 42;

// The glyph codes of a zero-terminated text, one per byte, then a 0: a new
// array from malloc (the caller frees it), or null when allocation fails.
Uint8* mapToGlyphs(const char* text);

// A new strip 16 * strlen(text) by 36 with a copy of the font's palette and
// colour key 255, or null. Requires fontPicture to be loaded and patched.
SDL_Surface* renderTextStrip(const char* text);
