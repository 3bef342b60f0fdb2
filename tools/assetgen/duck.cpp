// A cartoon duck in sixteen frames of one waddle, facing right, on the
// scene's background colour (entry 255, which fills the rest of the screen).
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/quantize.h"
#include "assetgen/shapes.h"

namespace {

// Each frame is 64x56, and 16 frames make one waddle cycle.
constexpr int kW = 64, kH = 56, kFrames = 16;
// Becomes palette entry 255; every pixel the duck does not cover is set to it after quantising.
const Rgb kSky = rgb8(150, 205, 240);

struct Pose {
    double bob, tilt, stride, wing;
};

// Rotates (x, y) about (cx, cy) by angle a.
std::pair<double, double> turn(double x, double y, double cx, double cy, double a) {
    double dx = x - cx, dy = y - cy;
    return {cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
}

Rgb lit(Rgb base, double nx, double ny) {
    // The 0.05 floor keeps the normal finite outside the unit disc.
    Vec3 n = normalize({nx, ny, std::sqrt(std::max(0.05, 1 - nx * nx - ny * ny))});
    Vec3 light = normalize({-0.5, -0.8, 0.7});
    double d = std::max(0.0, dot(n, light));
    double s = std::pow(std::max(0.0, dot(reflect(light * -1, n), Vec3{0, 0, 1})), 16);
    return base * (0.4 + 0.75 * d) + Rgb{1, 1, 0.9} * (0.35 * s);
}

// One sample of the duck: an outlined, shaded cartoon built back to front.
Rgba duckSample(double px, double py, const Pose& pose) {
    const Rgb yellow = rgb8(255, 208, 50), orange = rgb8(255, 130, 20), ink = rgb8(60, 36, 10);
    Rgba out;
    // bob is zero or negative, so the shadow grows from 17 up to 18.8 wide as the body dips; it
    // only darkens, at alpha 0.22.
    double shadow = sdEllipse(px, py, 30, 52.5, 17 - pose.bob, 2.6);
    if (shadow < 0) out = {Rgb{}, 0.22};
    auto layer = [&](double d, Rgb colour) {
        // Shapes drawn through layer get an ink outline: distances from -1.1 to 0 are ink, and
        // deeper points are fill.
        if (d < -1.1) out = {colour, 1};
        else if (d < 0) out = {ink, 1};
    };
    auto leg = [&](double swing, double darkness) {
        double hipX = 28, hipY = 42 + pose.bob;
        // The foot moves 9 pixels per unit of swing; a backward (negative) swing also lifts it by
        // up to 2.5 pixels.
        double footX = hipX + swing * 9, footY = 51 - std::max(0.0, -swing) * 2.5;
        layer(sdSegment(px, py, hipX, hipY, footX, footY) - 1.6, orange * darkness);
        layer(sdEllipse(px, py, footX + 3, footY + 0.5, 5.5, 2.2), orange * darkness);
    };
    // The far leg goes first and is darker; the near leg is drawn last so it covers the body.
    leg(-pose.stride, 0.75);  // far leg
    // Body, head and wing are sampled in a frame rotated by tilt about (28, 36 + bob) and lowered
    // by bob, so the body rocks and bobs while the legs stay planted.
    auto [x, y] = turn(px, py, 28, 36 + pose.bob, -pose.tilt);
    y -= pose.bob;
    layer(sdPolygon(x, y, {{16, 27}, {3, 19}, {6, 30}, {16, 36}}), yellow * 0.85);  // tail
    double body = sdEllipse(x, y, 28, 34, 19, 12.5);
    if (body < -1.1) out = {lit(yellow, (x - 28) / 19, (y - 34) / 12.5), 1};
    else if (body < 0) out = {ink, 1};
    double neck = sdEllipse(x, y, 41, 25, 6, 9);
    if (neck < 0) out = {lit(yellow, (x - 41) / 6 * 0.6, 0.1), 1};
    double head = sdCircle(x, y, 45, 15, 9.5);
    if (head < -1.1) out = {lit(yellow, (x - 45) / 9.5, (y - 15) / 9.5), 1};
    else if (head < 0 && neck > -1) out = {ink, 1};
    double beak = std::min(sdEllipse(x, y, 56, 18, 7.5, 3.2), sdEllipse(x, y, 55, 20.5, 6, 2.2));
    if (beak < -1) out = {lit(orange, 0.2, (y - 18) / 5), 1};
    else if (beak < 0) out = {ink, 1};
    if (sdSegment(x, y, 50, 19.2, 61, 19.2) < 0.5) out = {ink, 1};  // bill line
    double eye = sdCircle(x, y, 47.5, 12.5, 2.4);
    if (eye < 0) out = {sdCircle(x, y, 48.2, 11.8, 0.8) < 0 ? Rgb{1, 1, 1} : rgb8(20, 14, 10), 1};
    // Wing: round at the shoulder, tapering back to a tip, with two feather lines.
    auto [wx, wy] = turn(x, y, 34, 31, pose.wing);
    double wing = std::min(sdCircle(wx, wy, 31, 34, 6.5), sdPolygon(wx, wy, {{31, 27.5}, {11, 27}, {31, 40.5}}));
    if (wing < -1.1) {
        out = {lit(yellow * 0.92, (wx - 26) / 16, (wy - 34) / 8 * 0.6 - 0.2), 1};
        if (sdSegment(wx, wy, 30, 33, 17, 30) < 0.45 || sdSegment(wx, wy, 31, 37, 20, 33) < 0.45) out.c = ink;
    } else if (wing < 0) {
        out = {ink, 1};
    }
    leg(pose.stride, 1.0);  // near leg
    return out;
}

}  // namespace

std::vector<Indexed> makeDuck() {
    std::vector<Canvas> frames;
    std::vector<std::vector<bool>> inked;
    for (int f = 0; f < kFrames; ++f) {
        double phase = 6.283185307179586 * f / kFrames;
        // Frame 4 has phase pi/2, giving bob -1.8, tilt 0.09, stride 1 and wing 0; bob and wing
        // repeat twice per cycle, tilt and stride once.
        Pose pose{-1.8 * std::abs(std::sin(phase)), 0.09 * std::sin(phase), std::sin(phase), 0.12 * std::sin(2 * phase)};
        std::vector<Rgba> s = supersample(kW, kH, 4, [&](double x, double y) { return duckSample(x, y, pose); });
        Canvas c(kW, kH, kSky);
        std::vector<bool> mask(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            c.px[i] = mix(kSky, s[i].c, s[i].a);
            // Only samples with more than 2% coverage count as duck.
            mask[i] = s[i].a > 0.02;
        }
        frames.push_back(c);
        inked.push_back(mask);
    }
    Palette pal{};
    pal[255] = to8(kSky);
    std::vector<const Canvas*> all;
    std::vector<bool> allMask;
    // The frames are stacked into one tall canvas so that a single palette over entries 0 to 254
    // is fitted to all of them, with the duck mask passed alongside.
    Canvas strip(kW, kH * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        std::copy(frames[f].px.begin(), frames[f].px.end(), strip.px.begin() + size_t(f) * kW * kH);
        allMask.insert(allMask.end(), inked[f].begin(), inked[f].end());
    }
    adaptivePalette(pal, entries(0, 254), {&strip}, &allMask);
    std::vector<Indexed> out;
    for (int f = 0; f < kFrames; ++f) {
        // Quantising may pick any entry, but every pixel outside the mask is then set to 255, so
        // the background matches the screen fill exactly.
        Indexed p = quantize(frames[f], pal, entries(0, 255), Dither::Diffuse, 0.5);
        for (size_t i = 0; i < p.px.size(); ++i)
            if (!inked[f][i]) p.px[i] = 255;
        out.push_back(p);
    }
    return out;
}
