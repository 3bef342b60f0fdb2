// The slideshow: a portrait of dobix and eight crew emblems, each with the
// member's handle. Entry 15 of every crew palette is a dark ink that the
// show fills the screen with after the last picture.
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/lettering.h"
#include "assetgen/quantize.h"
#include "assetgen/shapes.h"

namespace {

enum class Emblem { Star, Gear, Triangle, Hexagon, Atom };

// pattern picks backdrop cases 0 to 3, and any other value gets clouds. points counts star points,
// gear teeth or atom orbits; the triangle and hexagon emblems ignore it.
struct Member {
    const char* handle;
    const char* role;
    Rgb deep, accent;  // background colour and emblem metal
    int pattern;       // which backdrop
    Emblem emblem;
    int points;  // points of a star, teeth of a gear
};

// Patterns 0, 1 and 2 are each used twice, 3 once, and 4 reaches the default clouds case.
const Member kCrew[] = {
    {"krelmo", "code", rgb8(10, 20, 50), rgb8(90, 200, 255), 0, Emblem::Gear, 10},
    {"zyphra", "graphics", rgb8(40, 8, 40), rgb8(255, 120, 210), 1, Emblem::Star, 6},
    {"tanquil", "3d objects", rgb8(6, 34, 28), rgb8(90, 255, 170), 2, Emblem::Triangle, 3},
    {"moxa", "ascii art", rgb8(44, 24, 6), rgb8(255, 190, 80), 3, Emblem::Hexagon, 6},
    {"bruntz", "code", rgb8(40, 8, 8), rgb8(255, 90, 60), 4, Emblem::Star, 4},
    {"vellis", "design", rgb8(16, 14, 44), rgb8(170, 150, 255), 2, Emblem::Star, 7},
    {"okarin", "swapping", rgb8(8, 30, 40), rgb8(100, 230, 230), 1, Emblem::Atom, 3},
    {"spindle", "support", rgb8(28, 30, 8), rgb8(220, 240, 90), 0, Emblem::Gear, 16},
};

// finish pins this colour to palette entry 15 before the rest of the palette is chosen, so it
// comes through quantising exactly.
const Rgb kInk = rgb8(16, 14, 34);

// Patterns centre on (92, 96), the emblem's centre. p in 0..1 moves the colour 60% of the way from
// deep toward a brighter tint.
Rgb backdrop(const Member& m, int x, int y) {
    double u = x / 320.0, v = y / 200.0;
    double dx = x - 92.0, dy = y - 96.0, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    double p = 0;
    switch (m.pattern) {
        case 0: p = 0.5 + 0.5 * std::cos(r * 0.22 - fbm(u * 3, v * 3, 3, 5) * 3); break;  // ripples
        case 1: p = smoothstep(0.3, 0.7, fract((x + y * 0.6) / 24.0 + 0.15 * fbm(u * 4, v * 4, 3, 9))); break;
        case 2: p = std::pow(0.5 + 0.5 * std::cos(a * 10 + r * 0.02), 2); break;  // rays
        case 3: p = 0.5 + 0.5 * std::sin(x * 0.11) * std::sin(y * 0.11); break;  // dots
        default: p = 0.5 + 0.5 * fbm(u * 5, v * 4, 5, 3); break;  // clouds
    }
    // Darkens toward the corners: at a corner, hypot(0.5, 0.5)*1.4 is about 0.99, giving about
    // 0.46 brightness.
    double vignette = 1 - 0.55 * std::pow(std::hypot(u - 0.5, v - 0.5) * 1.4, 2);
    return mix(m.deep, m.deep * 2.2 + m.accent * 0.08, p * 0.6) * vignette;
}

// Corners of a regular polygon around the emblem centre (92, 96), the first at angle turn.
std::vector<std::pair<double, double>> regular(int corners, double radius, double turn) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < corners; ++i) {
        double a = turn + i * 6.283185307179586 / corners;
        pts.push_back({92 + radius * std::cos(a), 96 + radius * std::sin(a)});
    }
    return pts;
}

// A bevelled metal emblem, one shape per member; distance in pixels, negative inside.
double emblemDistance(const Member& m, double x, double y) {
    // Minus pi/2 points upward on screen, because y grows downward.
    const double up = -3.14159265 / 2;
    double dx = x - 92, dy = y - 96, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    switch (m.emblem) {
        case Emblem::Star: {
            std::vector<std::pair<double, double>> star;
            for (int i = 0; i < m.points * 2; ++i) {
                // 2*points corners alternate between radius 46 and 20, pi/points apart. The star
                // is joined with a ring between radii 52 and 64.
                double an = up + i * 3.14159265 / m.points, rr = (i & 1) ? 20 : 46;
                star.push_back({92 + rr * std::cos(an), 96 + rr * std::sin(an)});
            }
            return std::min(std::abs(r - 58) - 6, sdPolygon(x, y, star));
        }
        case Emblem::Gear: {
            double tooth = smoothstep(-0.25, 0.25, std::cos(a * m.points));
            double outer = r - (50 + 9 * tooth);
            // Joins a hub disc of radius 16 with a ring from radius 32 out to the teeth, 50 in the
            // gaps and 59 at a tooth's peak.
            return std::min(std::max(outer, 32 - r), r - 16);  // toothed rim round a hub
        }
        case Emblem::Triangle: {
            // Taking the absolute distance and subtracting 6 turns the filled triangle into a
            // 12-pixel-wide outline along its edge; a centre disc is added.
            double frame = std::abs(sdPolygon(x, y, regular(3, 66, up))) - 6;
            return std::min(frame, r - 17);
        }
        case Emblem::Hexagon: {
            double frame = std::abs(sdPolygon(x, y, regular(6, 60, 0))) - 6;
            return std::min(frame, r - 26);
        }
        case Emblem::Atom: {
            double d = r - 14;
            for (int k = 0; k < m.points; ++k) {
                // Orbits are spread over half a turn, pi/points apart, since an ellipse looks the
                // same after a half turn. Each one is an outline thickened by 3.5.
                double t = k * 3.14159265 / m.points, c = std::cos(t), s = std::sin(t);
                double u = dx * c + dy * s, v = -dx * s + dy * c;
                d = std::min(d, std::abs(sdEllipse(u, v, 0, 0, 60, 20)) - 3.5);
            }
            return d;
        }
    }
    // Reached only for a value outside the five enumerators; a positive distance means nothing is
    // drawn.
    return 1;
}

void paintEmblem(Canvas& c, const Member& m) {
    Vec3 light = normalize({-0.5, -0.7, 0.6});
    // Emblems are drawn only within x 16 to 169 and y 20 to 175, around their centre (92, 96).
    for (int y = 20; y < 176; ++y)
        for (int x = 16; x < 170; ++x) {
            double d = emblemDistance(m, x + 0.5, y + 0.5);
            // Drop shadow: the emblem sampled 4 pixels left and 5 up, so the shadow falls down and
            // to the right, darkening by up to 60% over a 3-pixel soft edge.
            double shadow = clamp01(0.5 - emblemDistance(m, x - 3.5, y - 4.5) / 3);
            c.at(x, y) = c.at(x, y) * (1 - 0.6 * shadow);
            // Antialiased coverage: d = 0.5 gives 0 and d = -0.5 gives 1.
            double cover = clamp01(0.5 - d);
            if (cover <= 0) continue;
            // Central differences of the distance give the surface tilt. slope is 0 from 12 pixels
            // inside (5 for stars) and 1 at the edge, so only the bevel rim tilts toward or away
            // from the light.
            double gx = emblemDistance(m, x + 1.5, y + 0.5) - emblemDistance(m, x - 0.5, y + 0.5);
            double gy = emblemDistance(m, x + 0.5, y + 1.5) - emblemDistance(m, x + 0.5, y - 0.5);
            double slope = smoothstep(m.emblem == Emblem::Star ? -5 : -12, 0, d);  // the bevel rises at the edges
            Vec3 n = normalize({gx * slope * 0.9, gy * slope * 0.9, 1});
            double diff = std::max(0.0, dot(n, light));
            double specular = std::pow(std::max(0.0, dot(reflect(light * -1, n), Vec3{0, 0, 1})), 20);
            double sheen = 0.5 + 0.5 * std::sin((x - y) * 0.05);
            Rgb metal = m.accent * (0.25 + 0.75 * diff) * (0.8 + 0.3 * sheen) + Rgb{1, 1, 1} * (0.8 * specular);
            c.blend(x, y, metal, cover);
        }
}

LetterLook handleLook(const Member& m) {
    // Because it is static, each call overwrites it, and a returned look shows the latest member's
    // accent. caption uses the look at once, before any other call.
    static Rgb accent;  // the face painter is a plain function; it reads the member's colour from here
    accent = m.accent;
    return {[](double t, double) { return mix(rgb8(255, 255, 255), accent, 0.25 + 0.75 * t); },
            m.deep * 0.3, 2, m.accent, 0.7, 6, 0.7, 3};
}

void caption(Canvas& c, const Member& m, int cx) {
    TextStyle handle = fitted(m.handle, {dejavu("DejaVuSans-Bold.ttf"), 44, 0, 1, 0.1}, 136);
    paintLettering(c, m.handle, handle, handleLook(m), cx, 86);
    TextStyle role = {dejavu("DejaVuSans.ttf"), 12, 0, 3};
    paintLettering(c, m.role, role,
                   {[](double, double) { return rgb8(230, 230, 240); }, rgb8(0, 0, 0), 1, {}, 0, 2, 0.4, 1}, cx, 122);
}

// Entry 15 is fixed to kInk and excluded from the adaptive fit. Quantising may still use all 256
// entries, so dark pixels can map to entry 15 too.
Indexed finish(const Canvas& c) {
    Palette pal{};
    pal[15] = to8(kInk);
    adaptivePalette(pal, allEntriesBut({15}), {&c});
    return quantize(c, pal, entries(0, 255), Dither::Diffuse, 0.8);
}

// dobix: a portrait in shades, lit warm from the upper left with a cool
// rim light from the right, against a wall with a halo behind the head.
Rgb portraitWall(int x, int y) {
    double u = x / 320.0, v = y / 200.0;
    // The halo is 1 at (104, 84) and falls by a factor of e every 70 pixels. cos of nine times the
    // angle gives nine beams, which fade with the halo.
    double halo = std::exp(-std::hypot(x - 104.0, y - 84.0) / 70.0);
    double beams = std::pow(0.5 + 0.5 * std::cos(std::atan2(y - 84.0, x - 104.0) * 9), 4) * halo;
    Rgb wall = mix(rgb8(26, 10, 24), rgb8(120, 50, 36), halo);
    wall = wall + rgb8(255, 140, 70) * (beams * 0.25);
    return wall + rgb8(30, 14, 10) * (0.5 + 0.5 * fbm(u * 8, v * 8, 4, 17)) * 0.6;
}

Rgba portraitSample(double x, double y) {
    const Rgb skin = rgb8(232, 176, 136), jacket = rgb8(34, 44, 70), hair = rgb8(36, 24, 22);
    const Vec3 key = normalize({-0.6, -0.5, 0.7}), rim = normalize({0.9, -0.2, 0.2});
    // The 0.22 ambient term keeps the side away from the key light from going black.
    auto light = [&](Rgb base, Vec3 n, double shine) {
        double d = std::max(0.0, dot(n, key)), r = std::pow(std::max(0.0, dot(n, rim)), 2);
        double s = std::pow(std::max(0.0, dot(reflect(key * -1, n), Vec3{0, 0, 1})), 20);
        return base * (0.22 + 0.85 * d) + rgb8(90, 200, 255) * (0.45 * r) + Rgb{1, 1, 1} * (shine * s);
    };
    // Treats (nx, ny) as a point on a dome; the 0.03 floor keeps the normal defined past the
    // dome's edge.
    auto dome = [](double nx, double ny) { return normalize({nx, ny, std::sqrt(std::max(0.03, 1 - nx * nx - ny * ny))}); };
    // Each later shape that is hit overwrites out, so painting goes back to front: jacket, neck,
    // ears, head, hair, then shades.
    Rgba out;
    // Jacket over the shoulders, a shirt and lapels at the collar.
    double shoulders = sdEllipse(x, y, 104, 236, 100, 74);
    if (shoulders < 0) {
        out = {light(jacket, dome((x - 104) / 100 * 0.9, (y - 236) / 74), 0.2), 1};
        double collar = sdPolygon(x, y, {{84, 160}, {124, 160}, {112, 200}, {96, 200}});
        if (collar < 0) out.c = light(rgb8(220, 220, 228), dome(0, -0.3), 0);
        // Lapel edges are two lines that spread 0.45 pixel per row below row 158, one pixel-ish
        // wide.
        if (std::abs(std::abs(x - 104) - (y - 158) * 0.45) < 1.2 && y > 160) out.c = rgb8(12, 16, 28);
    }
    if (sdPolygon(x, y, {{86, 118}, {122, 118}, {120, 166}, {88, 166}}) < 0)  // neck, shadowed by the jaw
        out = {light(skin, dome((x - 104) / 20 * 0.8, 0), 0) * (y < 140 ? 0.55 : 0.8), 1};
    // Ears, then the head: an egg that narrows to the chin.
    for (int side = -1; side <= 1; side += 2)
        if (sdEllipse(x, y, 104 + side * 39, 90, 6, 11) < 0) out = {light(skin * 0.9, dome(side * 0.7, 0), 0), 1};
    // below is 0 at row 84 and 1 from row 136, narrowing the head's half-width from 40 to 28.8 at
    // the chin.
    double below = clamp01((y - 84) / 52);
    double head = sdEllipse(x, y, 104, 84, 40 * (1 - 0.28 * below * below), 52);
    if (head < 0) {
        double rx = 40 * (1 - 0.28 * below * below);
        Rgb col = light(skin, dome((x - 104) / rx, (y - 84) / 52), 0.25);
        if (sdSegment(x, y, 104, 92, 109, 108) < 2.4 && x > 104) col = col * 0.72;  // nose shade
        if (sdSegment(x, y, 93, 118, 110, 115) < 1.4 || sdSegment(x, y, 110, 115, 115, 111) < 1.2)
            col = rgb8(120, 50, 48);  // a smirk
        out = {col, 1};
    }
    // Hair: a swept quiff with spikes, streaked by the key light.
    double spikes = 6 * std::pow(std::abs(std::sin((x - 60) * 0.16)), 3);
    // Spikes are full strength at x 70 and left of it, fade out by x 130, and lower the hairline
    // there.
    double hairLine = 68 + std::abs(x - 100) * 0.32 - spikes * clamp01((130 - x) / 60);
    // Spikes let the hair reach past the ellipse's edge by their height; the hair is cut off two
    // rows below the hairline and at row 20.
    if (y < hairLine + 2 && sdEllipse(x, y, 102, 72, 45, 40) < spikes && y > 20) {
        double streak = 0.5 + 0.5 * std::sin(x * 0.55 - y * 0.35);
        out = {light(hair * (0.8 + 0.7 * streak), dome((x - 102) / 50, (y - 72) / 46), 0.1), 1};
    }
    // Shades: two lenses that mirror the sky, a bright streak, a bridge.
    for (int side = -1; side <= 1; side += 2) {
        double lens = sdEllipse(x, y, 104 + side * 17, 86, 15, 9);
        if (lens < 0) {
            // The lens shades from blue at its top to near black by row 89, two thirds of the way
            // down.
            double t = (y - 77) / 18;
            Rgb glass = mix(rgb8(90, 140, 230), rgb8(12, 10, 30), clamp01(t * 1.5));
            if (std::abs((x - (104 + side * 17)) + (y - 86) * 0.9 + 5) < 2) glass = glass + rgb8(170, 170, 180);
            out = {glass, 1};
        } else if (lens < 1.6) {
            out = {rgb8(16, 16, 20), 1};
        }
    }
    if (sdSegment(x, y, 100, 84, 108, 84) < 1.4) out = {rgb8(16, 16, 20), 1};
    return out;
}

Canvas portrait() {
    Canvas c(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) c.at(x, y) = portraitWall(x, y);
    // The figure is built with a supersample factor of 3 and blended over the wall by its
    // coverage, which softens its edges.
    std::vector<Rgba> figure = supersample(320, 200, 3, portraitSample);
    for (size_t i = 0; i < figure.size(); ++i) c.px[i] = mix(c.px[i], figure[i].c, figure[i].a);
    return c;
}

}  // namespace

std::vector<Indexed> makeCrew() {
    std::vector<Indexed> pictures;
    Canvas dobix = portrait();
    // dobix is not in kCrew and gets no emblem, so Star and 0 points go unused; its caption sits
    // at 236 instead of 242.
    Member me{"dobix", "code and concept", rgb8(40, 14, 14), rgb8(255, 170, 90), 0, Emblem::Star, 0};
    caption(dobix, me, 236);
    pictures.push_back(finish(dobix));
    // Each crew picture is built as backdrop, emblem, caption, then quantised on its own palette
    // by finish.
    for (const Member& m : kCrew) {
        Canvas c(320, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) c.at(x, y) = backdrop(m, x, y);
        paintEmblem(c, m);
        caption(c, m, 242);
        pictures.push_back(finish(c));
    }
    return pictures;
}
