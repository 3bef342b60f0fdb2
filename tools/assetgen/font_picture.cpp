// The scroller font: chrome capitals, 16x36 cells, 19 to a row. Glyph pixels
// use entries 0..5 only (the show turns those into six greys), index 255 is
// the cell background; entries 240..243 are the starfield's colours.
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/lettering.h"

namespace {

constexpr int kCellW = 16, kCellH = 36, kPerRow = 19;
constexpr int kBaseline = 31, kCapTop = 5;
constexpr int kGrey[6] = {0, 64, 128, 160, 200, 255};

struct CellChar {
    int cell;
    unsigned long code;
};

// Lower-case text shows as capitals; 0 shares the cell of z.
std::vector<CellChar> cellTable() {
    std::vector<CellChar> t;
    for (int i = 0; i < 26; ++i) t.push_back({i, 'A' + unsigned(i)});
    for (int i = 1; i <= 9; ++i) t.push_back({25 + i, '0' + unsigned(i)});
    const CellChar punctuation[] = {{36, '!'}, {37, '\''}, {38, '*'}, {39, '('}, {40, ')'}, {41, '-'},
                                    {43, '.'}, {44, ','},  {47, '/'}, {49, ';'}, {50, ':'}};
    t.insert(t.end(), std::begin(punctuation), std::end(punctuation));
    return t;
}

// Chrome: bright sky above a dark horizon line at mid height, warm ground below.
double chromeGrey(int y) {
    double t = double(y - kCapTop) / (kBaseline - kCapTop);
    if (t < 0.52) return 255 - 70 * t;
    if (t < 0.60) return 110;
    return 150 + 90 * (t - 0.6) / 0.4;
}

int nearestGreyIndex(double v, int lowest) {
    int best = lowest;
    for (int i = lowest; i < 6; ++i)
        if (std::abs(kGrey[i] - v) < std::abs(kGrey[best] - v)) best = i;
    return best;
}

void drawGlyph(Indexed& font, int cell, unsigned long code) {
    TextStyle style{dejavu("DejaVuSansMono-Bold.ttf"), 36, 22};
    Mask face = grow(renderGlyphCell(code, style, kCellW - 2, kCellH, kBaseline), 0.5);  // a touch bolder
    Mask outline = grow(face, 1.0);
    Mask shadow = shifted(outline, 1, 1);
    Mask height = blur(face, 1);
    int ox = 16 * (cell % kPerRow), oy = 36 * (cell / kPerRow);
    for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x) {
            int mx = x - 1;  // the face sits one pixel in, leaving room for outline and shadow
            double cover = face.at(mx, y);
            uint8_t index = 255;
            if (cover > 0.2) {
                Lit lit = bevelLight(height, mx, y, 3.0, -1, -1.4, 1.2, 12);
                double v = chromeGrey(y) * (0.55 + 0.55 * lit.diffuse) + 120 * lit.specular;
                v = cover * v + (1 - cover) * kGrey[1];
                v += (bayer8(x, y) - 0.5) * 12;
                index = uint8_t(nearestGreyIndex(v, 1));
            } else if (outline.at(mx, y) > 0.35) {
                index = 1;
            } else if (shadow.at(mx, y) > 0.35) {
                index = 0;
            }
            font.at(ox + x, oy + y) = index;
        }
}

}  // namespace

Indexed makeFont() {
    Indexed font(kCellW * kPerRow, kCellH * 3, 255);
    for (int i = 0; i < 6; ++i) font.pal[i] = {uint8_t(kGrey[i]), uint8_t(kGrey[i]), uint8_t(kGrey[i])};
    // Unused entries: a quiet blue ramp, so nothing garish shows if one is ever drawn.
    for (int i = 6; i < 240; ++i) font.pal[i] = to8(mix(rgb8(10, 12, 30), rgb8(120, 140, 220), (i - 6) / 233.0));
    font.pal[240] = {70, 80, 120};  // star colours, slowest (dim) to fastest (bright)
    font.pal[241] = {120, 135, 185};
    font.pal[242] = {180, 195, 235};
    font.pal[243] = {255, 255, 255};
    for (int i = 244; i < 255; ++i) font.pal[i] = {255, 255, 255};
    font.pal[255] = {255, 0, 255};
    for (const CellChar& c : cellTable()) drawGlyph(font, c.cell, c.code);
    return font;
}
