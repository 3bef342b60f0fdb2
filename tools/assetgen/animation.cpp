// The greetings animation: a chain of lit spheres gliding along a trefoil
// knot that sways; after 21 frames every sphere has taken its neighbour's
// place, so frame 20 runs on into frame 0. Entry 0 is the background.
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/quantize.h"
#include "assetgen/shapes.h"

namespace {

// Three ramps of 85 shades fill entries 1 to 255, with entry 0 left for the background: 1 + 3*85 =
// 256.
constexpr int kFrames = 21, kSpheres = 42, kShades = 85;
constexpr double kTau = 6.283185307179586;

struct Ball {
    Vec3 centre;
    double radius;
    int ramp;
};

// phase runs from 0 to tau over the loop. Each t moves on by 3*phase/tau slots, so at phase tau
// every sphere sits three slots on, where a sphere of the same ramp (i % 3) was.
std::vector<Ball> knot(double phase) {
    std::vector<Ball> balls;
    // yaw and pitch depend only on sin and cos of phase, so they return to their start after one
    // loop.
    double yaw = 0.5 * std::sin(phase), pitch = 0.35 + 0.25 * std::cos(phase);
    for (int i = 0; i < kSpheres; ++i) {
        // Three slots per loop, so each sphere lands where one of its own colour was.
        double t = kTau * (i + 3 * phase / kTau) / kSpheres;
        Vec3 p{std::sin(t) + 2 * std::sin(2 * t), std::cos(t) - 2 * std::cos(2 * t), -std::sin(3 * t)};
        // Rotates about the vertical axis by yaw, then the next line tilts about the horizontal
        // axis by pitch.
        Vec3 q{p.x * std::cos(yaw) + p.z * std::sin(yaw), p.y, -p.x * std::sin(yaw) + p.z * std::cos(yaw)};
        Vec3 r{q.x, q.y * std::cos(pitch) - q.z * std::sin(pitch), q.y * std::sin(pitch) + q.z * std::cos(pitch)};
        // The knot is pushed 9 units in front of the camera at the origin. The radius varies from
        // 0.38 to 0.58 along it.
        balls.push_back({r * 1.0 + Vec3{0, 0.15, 9}, 0.48 + 0.1 * std::sin(2 * t), i % 3});
    }
    return balls;
}

void drawFrame(uint8_t* px, double phase) {
    // Keeps the nearest hit distance per pixel, starting far away, so overlapping spheres are
    // sorted by depth rather than by drawing order.
    std::vector<double> depth(64000, 1e30);
    std::fill(px, px + 64000, 0);
    Vec3 light = normalize({-0.5, -0.7, -0.6});
    const double focal = 235;
    for (const Ball& b : knot(phase)) {
        double sx = 160 + b.centre.x * focal / b.centre.z, sy = 100 + b.centre.y * focal / b.centre.z;
        // The bounding square is the projected radius plus two pixels of margin, clipped to the
        // 320x200 screen.
        double sr = b.radius * focal / b.centre.z + 2;
        int x0 = std::max(0, int(sx - sr)), x1 = std::min(319, int(sx + sr));
        int y0 = std::max(0, int(sy - sr)), y1 = std::min(199, int(sy + sr));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vec3 dir = normalize({(x + 0.5 - 160) / focal, (y + 0.5 - 100) / focal, 1});
                // Ray from the origin along unit dir against the sphere: t^2 - 2*bq*t + c = 0,
                // with nearest root bq - sqrt(disc); a negative disc is a miss.
                double bq = dot(dir, b.centre), c = dot(b.centre, b.centre) - b.radius * b.radius;
                double disc = bq * bq - c;
                if (disc < 0) continue;
                double t = bq - std::sqrt(disc);
                if (t >= depth[y * 320 + x]) continue;
                depth[y * 320 + x] = t;
                Vec3 n = normalize(dir * t - b.centre);
                double diff = std::max(0.0, dot(n, light));
                double specular = std::pow(std::max(0.0, dot(reflect(light * -1, n), dir * -1)), 24);
                double rim = std::pow(1 - std::max(0.0, -dot(n, dir)), 3);
                // Fog rises from 0 at distance 7 to 1 at 12 and dims the diffuse part by up to
                // 45%.
                double fog = clamp01((t - 7) / 5);
                double shade = (0.1 + 0.75 * diff + 0.3 * rim) * (1 - 0.45 * fog) + 0.45 * specular;
                // Scales to 0..84 and adds an 8x8 ordered-dither offset before rounding; a shade
                // of 0.5 scales to 42 before the offset.
                double v = clamp01(shade) * (kShades - 1) + bayer8(x, y) - 0.5;
                // Index is 1 + ramp*85 + shade, so ramp 2 at its top shade gives 1 + 170 + 84 =
                // 255.
                px[y * 320 + x] = uint8_t(1 + b.ramp * kShades + std::clamp(int(std::lround(v)), 0, kShades - 1));
            }
    }
}

}  // namespace

Animation makeAnimation() {
    Animation a;
    a.pal[0] = {8, 6, 26};
    Rgb dark = rgb8(14, 10, 36);
    ramp(a.pal, 1, 85, {dark, rgb8(40, 60, 160), rgb8(80, 170, 255), rgb8(255, 255, 255)});
    ramp(a.pal, 86, 170, {dark, rgb8(120, 20, 100), rgb8(255, 80, 170), rgb8(255, 255, 255)});
    ramp(a.pal, 171, 255, {dark, rgb8(150, 80, 10), rgb8(255, 200, 60), rgb8(255, 255, 255)});
    a.frames.resize(size_t(kFrames) * 64000);
    // Frame f is drawn at phase tau*f/21; a 22nd frame would equal frame 0, which is why it is not
    // drawn.
    for (int f = 0; f < kFrames; ++f) drawFrame(&a.frames[size_t(f) * 64000], kTau * f / kFrames);
    return a;
}
