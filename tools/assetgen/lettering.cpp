/*
 * Draws text with FreeType into coverage masks and turns masks into lit, outlined lettering. The
 * library starts on first use, each typeface file is opened once and kept until an exit handler
 * releases it, and any failure to start or open exits the program. renderText and renderGlyphCell
 * build masks from glyph bitmaps; blur, grow, shifted and bevelLight are filters that
 * paintLettering chains into glow, shadow, outline and face.
 */
#include "assetgen/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// One library and one face per file path, shared by every call; a face keeps whatever size and
// transform the last sizedFace set.
FT_Library library = nullptr;
std::map<std::string, FT_Face> faces;

void releaseFaces() {
    for (auto& entry : faces) FT_Done_Face(entry.second);
    faces.clear();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
}

FT_Face openFace(const std::string& path) {
    if (!library) {
        if (FT_Init_FreeType(&library)) {
            std::fprintf(stderr, "assetgen: FreeType did not start\n");
            std::exit(1);
        }
        std::atexit(releaseFaces);
    }
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face)) {
        std::fprintf(stderr, "assetgen: cannot open typeface %s\n", path.c_str());
        std::exit(1);
    }
    faces[path] = face;
    return face;
}

FT_Face sizedFace(const TextStyle& style) {
    FT_Face face = openFace(style.face);
    double w = style.width > 0 ? style.width : style.height;
    // FreeType sizes are 26.6 fixed point, hence * 64; at 72 dpi a point is a pixel. A width of 0
    // means the height is used.
    FT_Set_Char_Size(face, FT_F26Dot6(w * 64), FT_F26Dot6(style.height * 64), 72, 72);
    // A 16.16 matrix with the slant in the x-from-y term, so x moves by slant times y and the
    // glyphs lean.
    FT_Matrix shear = {0x10000, FT_Fixed(style.slant * 0x10000), 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    return face;
}

struct Placed {
    int x, y;  // top-left of the glyph bitmap relative to pen origin and baseline
    int w, h;
    std::vector<double> a;
};

Placed loadGlyph(FT_Face face, unsigned long code, int penX) {
    Placed p{};
    // A glyph that fails to load yields an empty Placed, which later code skips or draws as
    // nothing.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) return p;
    FT_GlyphSlot g = face->glyph;
    p.x = penX + g->bitmap_left;
    // bitmap_top counts up from the baseline; negating it gives y downward, as the masks use.
    p.y = -g->bitmap_top;
    p.w = int(g->bitmap.width);
    p.h = int(g->bitmap.rows);
    p.a.resize(size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.a[size_t(y) * p.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0;
    return p;
}

}  // namespace

std::string dejavu(const char* file) { return std::string("/usr/share/fonts/truetype/dejavu/") + file; }

Mask renderText(const std::string& text, const TextStyle& style, int pad, int* baseline) {
    FT_Face face = sizedFace(style);
    std::vector<Placed> glyphs;
    double pen = 0;
    FT_UInt previous = 0;
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(face, ch);
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0;
        }
        // The pen stays fractional and only each glyph's origin is truncated, so rounding does not
        // build up along the line.
        glyphs.push_back(loadGlyph(face, ch, int(pen)));
        pen += face->glyph->advance.x / 64.0 + style.tracking;
        previous = index;
    }
    // Bounds start inverted so the first non-empty glyph sets them; empty glyphs such as spaces
    // are left out.
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (const Placed& g : glyphs) {
        if (g.w == 0) continue;
        left = std::min(left, g.x);
        top = std::min(top, g.y);
        right = std::max(right, g.x + g.w);
        bottom = std::max(bottom, g.y + g.h);
    }
    // No visible glyph, as with empty text or only spaces: a blank square of side 2 * pad.
    if (right < left) return Mask(2 * pad, 2 * pad);
    Mask m(right - left + 2 * pad, bottom - top + 2 * pad);
    for (const Placed& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                double& d = m.ref(g.x - left + pad + x, g.y - top + pad + y);
                d = std::min(1.0, d + g.a[size_t(y) * g.w + x]);
            }
    // Row of the baseline in the mask: a glyph rising 15 pixels (top = -15) with pad 4 puts it on
    // row 19.
    if (baseline) *baseline = pad - top;
    return m;
}

Mask renderGlyphCell(unsigned long code, const TextStyle& style, int cellW, int cellH, int baseline) {
    FT_Face face = sizedFace(style);
    Placed g = loadGlyph(face, code, 0);
    Mask m(cellW, cellH);
    // Centres the bitmap: cellW 8 and a 6-wide bitmap put its left column at 1 whatever its
    // bearing.
    int dx = (cellW - g.w) / 2 - g.x;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            int mx = g.x + dx + x, my = baseline + g.y + y;
            if (mx >= 0 && my >= 0 && mx < cellW && my < cellH) m.ref(mx, my) = g.a[size_t(y) * g.w + x];
        }
    return m;
}

Mask blur(const Mask& m, int radius) {
    if (radius <= 0) return m;
    Mask cur = m, tmp(m.w, m.h);
    // Three box passes of width 2r + 1 approximate a Gaussian; each pass blurs rows into tmp and
    // then columns back into cur, keeping a running sum that adds the entering sample and drops
    // the leaving one.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < m.h; ++y) {
            double sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += cur.at(x, y);
            for (int x = 0; x < m.w; ++x) {
                tmp.ref(x, y) = sum / (2 * radius + 1);
                sum += cur.at(x + radius + 1, y) - cur.at(x - radius, y);
            }
        }
        for (int x = 0; x < m.w; ++x) {
            double sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += tmp.at(x, y);
            for (int y = 0; y < m.h; ++y) {
                cur.ref(x, y) = sum / (2 * radius + 1);
                sum += tmp.at(x, y + radius + 1) - tmp.at(x, y - radius);
            }
        }
    }
    return cur;
}

Mask grow(const Mask& m, double radius) {
    Mask out(m.w, m.h);
    int r = int(std::ceil(radius));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            double best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    double d = std::sqrt(double(dx * dx + dy * dy));
                    // Soft disc: weight 1 up to radius - 0.5, fading to 0 at radius + 0.5, so
                    // radius 1 gives the diagonal neighbours about 0.09.
                    double edge = clamp01(radius + 0.5 - d);
                    best = std::max(best, m.at(x + dx, y + dy) * edge);
                }
            out.ref(x, y) = best;
        }
    return out;
}

Mask shifted(const Mask& m, int dx, int dy) {
    // Content moves by (+dx, +dy): output (x, y) reads input (x - dx, y - dy).
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.ref(x, y) = m.at(x - dx, y - dy);
    return out;
}

Lit bevelLight(const Mask& height, int x, int y, double depth, double lx, double ly, double lz, double shininess) {
    // Central differences of the blurred height tilt the normal; depth scales the tilt, and a flat
    // spot gives (0, 0, 1).
    double nx = (height.at(x - 1, y) - height.at(x + 1, y)) * depth;
    double ny = (height.at(x, y - 1) - height.at(x, y + 1)) * depth;
    double nz = 1;
    double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= n, ny /= n, nz /= n;
    double l = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= l, ly /= l, lz /= l;
    double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Half vector between the light and a viewer straight above.
    double hx = lx, hy = ly, hz = lz + 1;
    double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), shininess);
    return {diffuse, specular};
}

TextStyle fitted(const std::string& text, TextStyle style, int maxWidth) {
    Mask m = renderText(text, style, 0);
    // One proportional step from one measurement; the result is not rendered again to check it.
    if (m.w > maxWidth) {
        double k = double(maxWidth) / m.w;
        style.height *= k;
        if (style.width > 0) style.width *= k;
        style.tracking *= k;
    }
    return style;
}

void paintLettering(Canvas& c, const std::string& text, const TextStyle& style, const LetterLook& look, int cx,
                    int cy) {
    // Three blur passes of glowRadius spread the glow up to three radii, so the pad leaves room
    // for that plus 8 pixels.
    int pad = look.glowRadius * 3 + 8;
    Mask face = renderText(text, style, pad);
    int x0 = cx - face.w / 2, y0 = cy - face.h / 2;
    Mask outline = grow(face, look.outlineWidth);
    if (look.glowStrength > 0) {
        Mask glow = blur(grow(face, look.outlineWidth + 1), look.glowRadius);
        for (int y = 0; y < glow.h; ++y)
            for (int x = 0; x < glow.w; ++x) {
                int px = x0 + x, py = y0 + y;
                if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                c.at(px, py) = c.at(px, py) + look.glow * (glow.at(x, y) * look.glowStrength);
            }
    }
    if (look.shadow > 0) {
        // The shadow is the outline offset 3 right and 4 down, blurred, scaled by look.shadow and
        // stamped in black.
        Mask shadow = blur(shifted(outline, 3, 4), 2);
        for (double& a : shadow.a) a *= look.shadow;
        stamp(c, shadow, x0, y0, [](int, int) { return Rgb{}; });
    }
    stamp(c, outline, x0, y0, [&](int, int) { return look.outline; });
    Mask height = blur(face, 2);
    int top = face.h, bottom = 0;
    for (int y = 0; y < face.h; ++y)
        for (int x = 0; x < face.w; ++x)
            if (face.at(x, y) > 0.5) top = std::min(top, y), bottom = std::max(bottom, y);
    stamp(c, face, x0, y0, [&](int x, int y) {
        // t runs 0..1 from the top to the bottom solid row (coverage over 0.5); a single solid row
        // gives 0.
        double t = bottom > top ? double(y - top) / (bottom - top) : 0;
        Lit lit = bevelLight(height, x, y, look.bevel, -1, -1.5, 1.3, 16);
        return look.face(t, double(x) / face.w) * (0.35 + 0.8 * lit.diffuse) + Rgb{1, 1, 1} * (0.7 * lit.specular);
    });
}
