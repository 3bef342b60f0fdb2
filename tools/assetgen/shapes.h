// Drawing with shapes: signed distances in pixel units (negative inside),
// supersampled rendering, and a little vector maths for lit 3D scenes.
#pragma once
#include <cmath>
#include <vector>

#include "assetgen/image.h"

struct Rgba {
    Rgb c;
    double a = 0;
};

// Renders pixel (x, y) as the average of n x n samples of shade(px, py).
template <class Shade>
std::vector<Rgba> supersample(int w, int h, int n, Shade shade) {
    std::vector<Rgba> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb sum;
            double alpha = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    Rgba s = shade(x + (sx + 0.5) / n, y + (sy + 0.5) / n);
                    sum = sum + s.c * s.a;
                    alpha += s.a;
                }
            Rgba& o = out[size_t(y) * w + x];
            o.a = alpha / (n * n);
            o.c = alpha > 0 ? sum * (1.0 / alpha) : Rgb{};
        }
    return out;
}

inline double sdCircle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }
inline double sdEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    double k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}
// Distance to a closed polygon, negative inside.
double sdPolygon(double x, double y, const std::vector<std::pair<double, double>>& pts);
double sdSegment(double x, double y, double ax, double ay, double bx, double by);

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) { return a * (1.0 / length(a)); }
inline Vec3 reflect(Vec3 d, Vec3 n) { return d - n * (2 * dot(d, n)); }
