// Pictures as the generator draws them: colour canvases in floating point
// (0..1 per channel), indexed 8-bit pictures with a 256-entry palette, and
// the small maths every picture uses (mixing, noise, a seeded generator).
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mix(Rgb a, Rgb b, double t) { return a + (b - a) * t; }
inline Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline double luma(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double fract(double v) { return v - std::floor(v); }

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Canvas() = default;
    Canvas(int width, int height, Rgb fill = {}) : w(width), h(height), px(size_t(width) * height, fill) {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Lays colour c over pixel (x, y) with coverage a; outside pixels are ignored.
    void blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Rgb& p = at(x, y);
        p = mix(p, c, a > 1 ? 1 : a);
    }
};

using Colour8 = std::array<uint8_t, 3>;
using Palette = std::array<Colour8, 256>;
inline Colour8 to8(Rgb c) {
    return {uint8_t(clamp01(c.r) * 255 + 0.5), uint8_t(clamp01(c.g) * 255 + 0.5), uint8_t(clamp01(c.b) * 255 + 0.5)};
}
inline Rgb from8(Colour8 c) { return rgb8(c[0], c[1], c[2]); }

struct Indexed {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Palette pal{};
    Indexed() = default;
    Indexed(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The picture as the viewer sees it: every index looked up in its palette.
Canvas toCanvas(const Indexed& picture);

// 8-bit BMP, bottom-up, 256 palette entries; 24-bit BMP for review sheets.
bool writeBmp8(const std::string& path, const Indexed& picture);
bool writeBmp24(const std::string& path, const Canvas& canvas);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A small generator with a fixed seed: the same numbers on every run.
class Prng {
public:
    explicit Prng(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return next() / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t state_;
};

// Smooth value noise in about -1..1 and its fractal sum, both seeded.
double valueNoise(double x, double y, uint32_t seed);
double fbm(double x, double y, int octaves, uint32_t seed);
// An 8x8 ordered-dither threshold in 0..1 for pixel (x, y).
double bayer8(int x, int y);
