// Lettering from the DejaVu typefaces through FreeType, as coverage masks
// that the pictures shade, outline and light, and the mask operations they use.
#pragma once
#include <string>
#include <vector>

#include "assetgen/image.h"

// Coverage 0..1 per pixel; reads outside the mask give 0.
struct Mask {
    int w = 0, h = 0;
    std::vector<double> a;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), a(size_t(width) * height, 0.0) {}
    double at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : a[size_t(y) * w + x]; }
    double& ref(int x, int y) { return a[size_t(y) * w + x]; }
};

// Typeface files of the DejaVu family (Debian: fonts-dejavu-core).
std::string dejavu(const char* file);  // e.g. dejavu("DejaVuSans-Bold.ttf")

struct TextStyle {
    std::string face;
    double height = 32;   // em size in pixels, vertically
    double width = 0;     // em size horizontally; 0 = same as height
    double tracking = 0;  // extra pixels between letters
    double slant = 0;     // horizontal shear: x += slant * (height above baseline)
};

// A line of text in a mask of its own, `pad` pixels of margin all round;
// baseline (if asked) receives the row of the baseline in the mask.
Mask renderText(const std::string& text, const TextStyle& style, int pad, int* baseline = nullptr);

// One glyph placed with its baseline at row `baseline` and centred in a
// cell `cellW` wide, in a mask cellW x cellH.
Mask renderGlyphCell(unsigned long charCode, const TextStyle& style, int cellW, int cellH, int baseline);

Mask blur(const Mask& m, int radius);      // three box passes, near Gaussian
Mask grow(const Mask& m, double radius);   // coverage spread to a disc around each pixel
Mask shifted(const Mask& m, int dx, int dy);

// Lays the mask onto the canvas at (x, y), each pixel coloured by paint(mx, my, coverage).
template <class Paint>
void stamp(Canvas& c, const Mask& m, int x, int y, Paint paint) {
    for (int my = 0; my < m.h; ++my)
        for (int mx = 0; mx < m.w; ++mx) {
            double a = m.a[size_t(my) * m.w + mx];
            if (a > 0) c.blend(x + mx, y + my, paint(mx, my), a);
        }
}

// Surface normal of a bevel raised from the (blurred) mask, lit from `light`;
// returns diffuse and specular terms.
struct Lit {
    double diffuse, specular;
};
Lit bevelLight(const Mask& height, int x, int y, double depth, double lx, double ly, double lz, double shininess);

// How a piece of display lettering is painted: face colour by height in the
// lettering (0 top, 1 bottom), an outline, a soft glow and a drop shadow.
struct LetterLook {
    Rgb (*face)(double t, double x) = nullptr;
    Rgb outline{};
    double outlineWidth = 2;
    Rgb glow{};
    double glowStrength = 0;
    int glowRadius = 6;
    double shadow = 0.6;  // how much the drop shadow darkens
    double bevel = 4;     // depth of the bevel
};

// The largest em height not above `height` at which the text fits maxWidth.
TextStyle fitted(const std::string& text, TextStyle style, int maxWidth);

// Paints text lettering into the canvas centred on (cx, cy).
void paintLettering(Canvas& c, const std::string& text, const TextStyle& style, const LetterLook& look, int cx,
                    int cy);
