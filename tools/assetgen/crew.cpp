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

struct Member {
    const char* handle;
    const char* role;
    Rgb deep, accent;  // background colour and emblem metal
    int pattern;       // which backdrop
    Emblem emblem;
    int points;  // points of a star, teeth of a gear
};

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

const Rgb kInk = rgb8(16, 14, 34);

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
    double vignette = 1 - 0.55 * std::pow(std::hypot(u - 0.5, v - 0.5) * 1.4, 2);
    return mix(m.deep, m.deep * 2.2 + m.accent * 0.08, p * 0.6) * vignette;
}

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
    const double up = -3.14159265 / 2;
    double dx = x - 92, dy = y - 96, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    switch (m.emblem) {
        case Emblem::Star: {
            std::vector<std::pair<double, double>> star;
            for (int i = 0; i < m.points * 2; ++i) {
                double an = up + i * 3.14159265 / m.points, rr = (i & 1) ? 20 : 46;
                star.push_back({92 + rr * std::cos(an), 96 + rr * std::sin(an)});
            }
            return std::min(std::abs(r - 58) - 6, sdPolygon(x, y, star));
        }
        case Emblem::Gear: {
            double tooth = smoothstep(-0.25, 0.25, std::cos(a * m.points));
            double outer = r - (50 + 9 * tooth);
            return std::min(std::max(outer, 32 - r), r - 16);  // toothed rim round a hub
        }
        case Emblem::Triangle: {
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
                double t = k * 3.14159265 / m.points, c = std::cos(t), s = std::sin(t);
                double u = dx * c + dy * s, v = -dx * s + dy * c;
                d = std::min(d, std::abs(sdEllipse(u, v, 0, 0, 60, 20)) - 3.5);
            }
            return d;
        }
    }
    return 1;
}

void paintEmblem(Canvas& c, const Member& m) {
    Vec3 light = normalize({-0.5, -0.7, 0.6});
    for (int y = 20; y < 176; ++y)
        for (int x = 16; x < 170; ++x) {
            double d = emblemDistance(m, x + 0.5, y + 0.5);
            double shadow = clamp01(0.5 - emblemDistance(m, x - 3.5, y - 4.5) / 3);
            c.at(x, y) = c.at(x, y) * (1 - 0.6 * shadow);
            double cover = clamp01(0.5 - d);
            if (cover <= 0) continue;
            double gx = emblemDistance(m, x + 1.5, y + 0.5) - emblemDistance(m, x - 0.5, y + 0.5);
            double gy = emblemDistance(m, x + 0.5, y + 1.5) - emblemDistance(m, x + 0.5, y - 0.5);
            double slope = smoothstep(m.emblem == Emblem::Star ? -5 : -12, 0, d);  // the bevel rises at the edges
            Vec3 n = normalize({gx * slope * 0.9, gy * slope * 0.9, 1});
            double diff = std::max(0.0, dot(n, light));
            double spec = std::pow(std::max(0.0, dot(reflect(light * -1, n), Vec3{0, 0, 1})), 20);
            double sheen = 0.5 + 0.5 * std::sin((x - y) * 0.05);
            Rgb metal = m.accent * (0.25 + 0.75 * diff) * (0.8 + 0.3 * sheen) + Rgb{1, 1, 1} * (0.8 * spec);
            c.blend(x, y, metal, cover);
        }
}

LetterLook handleLook(const Member& m) {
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

Indexed finish(const Canvas& c) {
    Palette pal{};
    pal[15] = to8(kInk);
    adaptivePalette(pal, allEntriesBut({15}), {&c});
    return quantize(c, pal, entries(0, 255), Dither::Diffuse, 0.8);
}

// dobix: a portrait in shades, lit from the upper left against a warm wall.
Canvas portrait() {
    Canvas c(320, 200);
    Vec3 light = normalize({-0.6, -0.5, 0.7});
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double u = x / 320.0, v = y / 200.0;
            Rgb wall = mix(rgb8(90, 40, 30), rgb8(30, 12, 20), std::hypot(u - 0.3, v - 0.4));
            wall = wall + rgb8(40, 20, 10) * (0.5 + 0.5 * fbm(u * 6, v * 6, 4, 17)) * 0.5;
            c.at(x, y) = wall;
        }
    auto shape = [&](double x, double y) -> Rgba {
        Rgb skin = rgb8(225, 170, 130), jacket = rgb8(40, 50, 70), hair = rgb8(30, 22, 20);
        // Shoulders and jacket.
        double shoulders = sdEllipse(x, y, 100, 228, 92, 64);
        Rgba out;
        if (shoulders < 0) {
            double ny = (y - 228) / 64, nx = (x - 100) / 92;
            Vec3 n = normalize({nx, ny, 0.8});
            out = {jacket * (0.3 + 0.9 * std::max(0.0, dot(n, light))), 1};
            if (std::abs(x - 100) < 14 - (y - 160) * 0.2 && y > 158) out.c = rgb8(200, 200, 210) * 0.8;  // shirt
        }
        double neck = sdPolygon(x, y, {{86, 120}, {114, 120}, {112, 168}, {88, 168}});
        if (neck < 0) out = {skin * (0.45 + 0.2 * (x - 86) / 28), 1};
        // Head: an ellipsoid lit as a sphere.
        double head = sdEllipse(x, y, 100, 92, 36, 46);
        if (head < 0) {
            double nx = (x - 100) / 36, ny = (y - 92) / 46;
            Vec3 n = normalize({nx, ny, std::sqrt(std::max(0.02, 1 - nx * nx - ny * ny))});
            double d = std::max(0.0, dot(n, light));
            Rgb col = skin * (0.3 + 0.8 * d) + rgb8(255, 120, 60) * (0.15 * std::max(0.0, nx));  // warm rim
            if (sdSegment(x, y, 100, 90, 104, 106) < 2.2 && x > 100) col = col * 0.75;     // nose shadow
            if (sdSegment(x, y, 90, 118, 110, 116) < 1.3) col = rgb8(110, 50, 45);         // mouth
            out = {col, 1};
        }
        // Hair: a ragged cap over the top of the head.
        double hairLine = 70 + 8 * fbm(x * 0.08, 1.5, 3, 41) + std::abs(x - 100) * 0.35;
        if (head < 5 && y < hairLine && sdEllipse(x, y, 100, 84, 42, 44) < 0) {
            double streak = 0.5 + 0.5 * std::sin(x * 0.7 + y * 0.2);
            out = {hair * (0.7 + 0.8 * streak) + rgb8(80, 50, 30) * (0.3 * std::max(0.0, (96 - x) / 40.0)), 1};
        }
        // Shades: two dark lenses reflecting the wall and a bright streak.
        for (int side = -1; side <= 1; side += 2) {
            double lens = sdEllipse(x, y, 100 + side * 16, 90, 14, 8.5);
            if (lens < 0) {
                double t = (y - 81.5) / 17;
                Rgb glass = mix(rgb8(80, 120, 200), rgb8(10, 10, 20), clamp01(t * 1.4));
                if (std::abs((x - y * 0.8) - (100 + side * 16 - 90 * 0.8) + 4) < 2) glass = glass + rgb8(160, 160, 170);
                out = {glass, 1};
            } else if (lens < 1.5) {
                out = {rgb8(20, 20, 24), 1};
            }
        }
        if (sdSegment(x, y, 96, 88, 104, 88) < 1.3) out = {rgb8(20, 20, 24), 1};  // bridge
        return out;
    };
    std::vector<Rgba> figure = supersample(320, 200, 2, shape);
    for (size_t i = 0; i < figure.size(); ++i) c.px[i] = mix(c.px[i], figure[i].c, figure[i].a);
    return c;
}

}  // namespace

std::vector<Indexed> makeCrew() {
    std::vector<Indexed> pictures;
    Canvas dobix = portrait();
    Member me{"dobix", "code and concept", rgb8(40, 14, 14), rgb8(255, 170, 90), 0, Emblem::Star, 0};
    caption(dobix, me, 236);
    pictures.push_back(finish(dobix));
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
