// The divider lines of the opening wipes and the ship of the fly-by.
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/quantize.h"
#include "assetgen/shapes.h"

namespace {

constexpr int kRampLength = 80;

// Row r of the divider uses entries 16 + 80 r .. 95 + 80 r, dark to bright.
int dividerIndex(int row, double brightness, int x) {
    double v = clamp01(brightness) * (kRampLength - 1) + bayer8(x, row * 3) - 0.5;
    return 16 + row * kRampLength + std::clamp(int(std::lround(v)), 0, kRampLength - 1);
}

}  // namespace

Indexed makeDivider() {
    Indexed div(320, 3, 1);
    Rgb night = rgb8(8, 6, 22);
    div.pal[0] = {0, 0, 0};
    div.pal[1] = to8(night);
    ramp(div.pal, 2, 15, {night, rgb8(30, 24, 60)});
    ramp(div.pal, 16, 95, {night, rgb8(0, 90, 140), rgb8(40, 220, 255), rgb8(240, 255, 255)});
    ramp(div.pal, 96, 175, {night, rgb8(120, 10, 90), rgb8(255, 90, 120), rgb8(255, 230, 150)});
    ramp(div.pal, 176, 255, {night, rgb8(60, 40, 160), rgb8(150, 130, 255), rgb8(255, 255, 255)});
    for (int x = 0; x < 320; ++x) {
        double u = (x - 159.5) / 160.0;
        // A cyan beam brightest in the middle; a warm line of pulses; a violet line with sparkles.
        double beam = 0.12 + 0.88 * std::exp(-u * u * 5);
        double pulses = (0.55 + 0.45 * std::cos(u * 3.14159265 * 7)) * (1 - u * u) + 0.08;
        double sparkle = std::pow(0.5 + 0.5 * std::sin(x * 0.9) * std::sin(x * 0.23), 6);
        double violet = 0.25 + 0.5 * (1 - std::abs(u)) + 0.35 * sparkle;
        div.at(x, 0) = uint8_t(dividerIndex(0, beam, x));
        div.at(x, 1) = uint8_t(dividerIndex(1, pulses, x));
        div.at(x, 2) = uint8_t(dividerIndex(2, violet, x));
    }
    return div;
}

namespace {

constexpr int kShipW = 48, kShipH = 24;

// The ship in side view, nose to the left, lit from above and in front.
Rgba shipSample(double u, double v) {
    Rgb hull = rgb8(170, 182, 200), dark = rgb8(58, 64, 84), red = rgb8(210, 40, 50);
    Vec3 light = normalize({-0.4, -0.8, 0.6});
    auto shade = [&](Rgb base, Vec3 n, double shine) {
        double d = std::max(0.0, dot(n, light));
        double s = std::pow(std::max(0.0, dot(reflect(light * -1, n), Vec3{0, 0, 1})), 18);
        return base * (0.28 + 0.85 * d) + Rgb{1, 1, 1} * (s * shine);
    };
    Rgba out;
    // Engine flame behind the nozzle.
    double flameLen = 8.5 - std::abs(v - 12.5) * 1.6;
    if (u > 40.5 && u < 40.5 + flameLen && std::abs(v - 12.5) < 3) {
        double t = (u - 40.5) / 8.5;
        out = {mix(rgb8(255, 255, 230), rgb8(255, 120, 30), std::min(1.0, t * 1.8)), 1 - t * 0.55};
    }
    // Fins: a swept dorsal fin and a lower wing.
    bool fin = sdPolygon(u, v, {{26, 9}, {37, 9}, {43.5, 1}, {39, 1}}) < 0;
    bool wing = sdPolygon(u, v, {{18, 14}, {35, 14}, {41, 21.5}, {31, 21.5}}) < 0;
    if (fin || wing) {
        double edge = fin ? (v - 1) / 8 : (21.5 - v) / 7.5;
        Rgb base = mix(dark, hull, 0.35 + 0.4 * edge);
        if (wing && v > 19.5) base = red;
        if (fin && v < 3) base = red;
        out = {shade(base, normalize({0, fin ? -0.3 : 0.4, 1}), 0.3), 1};
    }
    // Fuselage: a body of revolution, pointed at the nose.
    double half = u < 2 ? 0 : (u < 16 ? 5.2 * std::sqrt((u - 2) / 14.0) : 5.2 - (u - 16) * 0.03);
    double dy = v - 12.5;
    if (u < 41 && std::abs(dy) < half) {
        double ny = dy / half;
        double nx = u < 16 ? -0.6 * (1 - (u - 2) / 14.0) : 0;
        Vec3 n = normalize({nx, ny, std::sqrt(std::max(0.0, 1 - ny * ny))});
        Rgb base = hull;
        if (dy > 0.6 && dy < 1.8 && u > 9) base = red;                // side stripe
        if (std::abs(u - 22) < 0.35 || std::abs(u - 31) < 0.35) base = base * 0.7;  // panel seams
        if (u > 37) base = dark;                                       // nozzle
        out = {shade(base, n, 0.6), 1};
    }
    // Canopy: a glass bubble on the upper front of the body.
    double canopy = sdEllipse(u, v, 14, 8.2, 6.5, 3.2);
    if (canopy < 0 && v < 9.5) {
        double ny = (v - 8.2) / 3.2, nx = (u - 14) / 6.5;
        Vec3 n = normalize({nx, ny, std::sqrt(std::max(0.05, 1 - nx * nx - ny * ny))});
        Rgb glass = mix(rgb8(20, 60, 110), rgb8(90, 220, 255), clamp01(0.6 - ny));
        out = {shade(glass, n, 1.2), 1};
    }
    return out;
}

}  // namespace

Indexed makeShip() {
    std::vector<Rgba> sampled = supersample(kShipW, kShipH, 4, shipSample);
    Rgb space = rgb8(6, 8, 28);
    Canvas over(kShipW, kShipH, space);
    std::vector<bool> solid(sampled.size());
    for (size_t i = 0; i < sampled.size(); ++i) {
        over.px[i] = mix(space, sampled[i].c, sampled[i].a);
        solid[i] = sampled[i].a >= 0.3;
    }
    Palette pal{};
    pal[31] = to8(space);
    pal[255] = {255, 0, 255};
    EntrySet shipEntries = allEntriesBut({31, 255});
    adaptivePalette(pal, shipEntries, {&over}, &solid);
    Indexed ship = quantize(over, pal, shipEntries, Dither::Diffuse, 0.6);
    for (size_t i = 0; i < solid.size(); ++i)
        if (!solid[i]) ship.px[i] = 255;
    return ship;
}
