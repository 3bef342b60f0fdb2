// The end screen: a 40x25 text-mode screen of 8x8 cells in the sixteen
// colours of the old colour graphics adapter, with box frames, shade bars,
// a chunky title, the credits and a sign-off.
#include <algorithm>
#include <cstring>

#include "assetgen/artwork.h"
#include "assetgen/lettering.h"

namespace {

constexpr int kCols = 40, kRows = 25;
// Enumerator order matches kCga, so a Colour is used directly as a palette index.
enum Colour { Black, Blue, Green, Cyan, Red, Magenta, Brown, Grey, DarkGrey, LightBlue, LightGreen, LightCyan,
              LightRed, LightMagenta, Yellow, White };
const Colour8 kCga[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                          {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                          {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                          {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// Draws into one indexed picture; each call overwrites what it touches, so later calls win where
// they overlap.
class TextScreen {
public:
    TextScreen() : pic_(kCols * 8, kRows * 8, Black) {
        for (int i = 0; i < 16; ++i) pic_.pal[i] = kCga[i];
    }
    Indexed& picture() { return pic_; }

    void fill(int col, int row, int w, int h, Colour bg) {
        for (int y = row * 8; y < (row + h) * 8; ++y)
            for (int x = col * 8; x < (col + w) * 8; ++x) pic_.at(x, y) = bg;
    }

    // Each character writes all 64 pixels of its cell in fg or bg, so text over a frame replaces
    // the frame there.
    void text(int col, int row, const char* s, Colour fg, Colour bg = Black) {
        for (; *s; ++s, ++col) glyph(col, row, (unsigned char)*s, fg, bg);
    }
    // Odd gaps round to the left: the 20-character thanks line starts at (40 - 20) / 2 = 10.
    void centred(int row, const char* s, Colour fg) { text((kCols - int(std::strlen(s))) / 2, row, s, fg); }

    // A frame of single or double lines round the cells col..col+w-1, row..row+h-1.
    void frame(int col, int row, int w, int h, bool twin, Colour fg) {
        // Corner cells get a stroke from both loops, each drawing only its inward half, so the two
        // meet in an L.
        for (int c = col; c < col + w; ++c) {
            line(c, row, false, twin, fg, c > col, c < col + w - 1);
            line(c, row + h - 1, false, twin, fg, c > col, c < col + w - 1);
        }
        for (int r = row; r < row + h; ++r) {
            line(col, r, true, twin, fg, r > row, r < row + h - 1);
            line(col + w - 1, r, true, twin, fg, r > row, r < row + h - 1);
        }
    }

    // Shade characters: density 1..3 of the light, medium and dark shades.
    void shade(int col, int row, int density, Colour fg) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Density 1 is a sparse diagonal dot pattern, 2 a checkerboard, 3 all but the
                // pixels where x and y are both odd; unlit pixels keep what is under them.
                bool on = density == 1 ? ((x & 1) == 0 && ((x >> 1) + y) % 2 == 0)
                                       : density == 2 ? ((x + y) & 1) == 0 : !((x & 1) && (y & 1));
                if (on) pic_.at(col * 8 + x, row * 8 + y) = uint8_t(fg);
            }
    }

private:
    void glyph(int col, int row, unsigned long code, Colour fg, Colour bg) {
        static const TextStyle style{dejavu("DejaVuSansMono-Bold.ttf"), 9.5, 9};
        // Baseline on row 7; coverage above 0.42 becomes fg and the rest bg.
        Mask m = renderGlyphCell(code, style, 8, 8, 7);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) pic_.at(col * 8 + x, row * 8 + y) = uint8_t(m.at(x, y) > 0.42 ? fg : bg);
    }
    // Line pieces of one cell: a vertical or horizontal stroke through the middle,
    // plus the arms that turn corners where a side ends.
    void line(int col, int row, bool vertical, bool twin, Colour fg, bool before, bool after) {
        int ox = col * 8, oy = row * 8;
        for (int k = 0; k < 8; ++k) {
            // Pixels 0..2 need a neighbour before and 5..7 one after, so a side's end stops at the
            // centre pixels 3..4.
            bool draw = (k >= 3 || before) && (k <= 4 || after);
            if (!draw) continue;
            // Single lines sit on pixel 3 (written twice), double lines on pixels 2 and 5.
            const int offsets[2] = {twin ? 2 : 3, twin ? 5 : 3};
            for (int off : offsets) {
                if (vertical) pic_.at(ox + off, oy + k) = uint8_t(fg);
                else pic_.at(ox + k, oy + off) = uint8_t(fg);
            }
        }
    }
    Indexed pic_;
};

// The title in chunky two-by-two blocks, yellow fading to red, with a shadow.
void title(TextScreen& s, const char* text, int top) {
    TextStyle style = fitted(text, {dejavu("DejaVuSans-Bold.ttf"), 22, 0, 1}, 150);
    Mask m = renderText(text, style, 0);
    Indexed& p = s.picture();
    // Each mask pixel becomes a 2x2 block, so starting at 160 - m.w centres the 2*m.w-wide title
    // on 320 pixels.
    int ox = 160 - m.w, oy = top;
    const Colour ramp[] = {White, Yellow, Yellow, LightRed, LightRed, Red, Red};
    // Pass 0 lays the shadow 2 pixels down and right; pass 1 paints over it, leaving shadow only
    // at the lower right edges.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                if (m.at(x, y) < 0.5) continue;
                // With m.h = 14, row 13 gives 91 / 14 = 6 (Red); min keeps the index inside the
                // ramp.
                Colour c = pass == 0 ? DarkGrey : ramp[std::min(6, y * 7 / m.h)];
                int d = pass == 0 ? 2 : 0;
                for (int by = 0; by < 2; ++by)
                    for (int bx = 0; bx < 2; ++bx) p.at(ox + 2 * x + bx + d, oy + 2 * y + by + d) = uint8_t(c);
            }
}

}  // namespace

Indexed makeEndScreen() {
    TextScreen s;
    s.fill(0, 0, kCols, kRows, Black);
    s.frame(0, 0, kCols, kRows, true, LightBlue);
    for (int c = 1; c < kCols - 1; ++c) {
        // Density cycles every 13 columns: remainders 0-1 give 3, 2-3 give 2, all others 1; row 7
        // uses a period of 11.
        s.shade(c, 1, 1 + (c % 13 < 4) + (c % 13 < 2), Blue);
        s.shade(c, 7, 1 + (c % 11 < 4) + (c % 11 < 2), Blue);
    }
    title(s, "GLIMMERHORN", 19);
    s.centred(8, "a VeXOLaN production", LightCyan);

    s.frame(3, 10, 34, 8, false, Cyan);
    // Row 10 is the top edge of the credits frame, so this label replaces part of that border.
    s.text(5, 10, " credits ", Yellow);
    s.text(5, 11, "code ....... dobix  krelmo", Grey);
    s.text(5, 12, "             bruntz", Grey);
    s.text(5, 13, "graphics ... zyphra  vellis", Grey);
    s.text(5, 14, "3d ......... tanquil", Grey);
    s.text(5, 15, "music ...... lumenfrog", LightGreen);
    s.text(5, 16, "ascii ...... moxa", Grey);
    // Repaints the first name of row 11 in white over its grey copy: column 18 is 5 plus its
    // 13-character label.
    s.text(18, 11, "dobix", White);

    s.centred(19, "thanks for watching!", White);
    s.centred(20, "greets to okarin, spindle & all", Magenta);
    s.centred(21, "dobix signing off - see you soon", LightMagenta);
    s.fill(1, 23, kCols - 2, 1, Blue);
    s.text(2, 23, "C:\\DEMOS\\GLIMMER>_", White, Blue);
    s.text(28, 23, "(c) 1997", LightCyan, Blue);
    return s.picture();
}
