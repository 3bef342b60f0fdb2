// The picture pair and the mosaic picture: a ray-marched valley at sunset,
// a lit hall whose palette runs dark to bright (the noise scene shows its
// indices as greys), and a Mandelbrot coastline with detail at every scale.
#include <algorithm>

#include "assetgen/artwork.h"
#include "assetgen/quantize.h"
#include "assetgen/shapes.h"

namespace {

// ---- rem.bmp: mountains over a lake, low sun ----

double terrain(double x, double z, int octaves) {
    // The height is fbm raised to the power 2.2, which flattens low ground and sharpens peaks,
    // plus a rise between z = 10 and 40. The valley factor is 1 at x = 0 and widens with z, so the
    // middle is cut to 15% of its height. The final -0.35 pushes low ground below zero, which
    // landscapeRay treats as water.
    double base = 0.5 + 0.5 * fbm(x * 0.16, z * 0.16, octaves, 3);
    double valley = std::exp(-x * x / (10 + z * 1.5));  // a lake down the middle of the view
    return (3.2 * std::pow(base, 2.2) + 0.9 * smoothstep(10, 40, z)) * (1 - 0.85 * valley) - 0.35;
}

const Vec3 kSun = normalize({-0.55, 0.2, 1.0});

Rgb sky(Vec3 d) {
    double h = clamp01(d.y * 2.2);
    // h reaches 1 at d.y of about 0.45, so the sky runs from orange at the horizon to blue above
    // that.
    Rgb c = mix(rgb8(255, 150, 80), rgb8(30, 50, 120), std::pow(h, 0.6));
    double s = std::max(0.0, dot(d, kSun));
    // A broad glow comes from pow(s, 12), and a hard sun disc is added only where the cosine to
    // the sun exceeds 0.9993.
    c = c + rgb8(255, 190, 120) * (std::pow(s, 12) * 0.6) + rgb8(255, 240, 200) * (s > 0.9993 ? 1.0 : 0.0);
    // Clouds are projected onto a plane by dividing by d.y + 0.08, which stretches them towards
    // the horizon. The last smoothstep removes them at and below d.y = 0.
    double cloud = smoothstep(0.1, 0.6, fbm(d.x / (d.y + 0.08) * 2, 1 / (d.y + 0.08) * 2, 4, 71));
    return mix(c, mix(rgb8(255, 170, 120), rgb8(110, 70, 110), h), cloud * 0.6 * smoothstep(0.0, 0.15, d.y));
}

Rgb landscapeRay(Vec3 o, Vec3 d) {
    double t = 0.3;
    bool hit = false;
    // The march stops after 140 steps or at t = 70. Clamping the terrain at 0 makes water a flat
    // plane at y = 0.
    for (int i = 0; i < 140 && t < 70; ++i) {
        Vec3 p = o + d * t;
        double gap = p.y - std::max(0.0, terrain(p.x, p.z, 4));
        // The hit tolerance grows with t, so distant rays stop sooner.
        if (gap < 0.002 * t) {
            hit = true;
            break;
        }
        // The vertical gap is not a true distance to a slope, so only 45% of it is stepped, with a
        // 0.01 floor to keep moving.
        t += std::max(0.01, gap * 0.45);
    }
    Rgb fogColour = sky(normalize({d.x, 0.02, d.z}));
    // Rays that miss get the sky with no fog.
    if (!hit) return sky(d);
    Vec3 p = o + d * t;
    Rgb col;
    if (terrain(p.x, p.z, 4) <= 0.0) {
        // Water: the sky mirrored, darker straight down, rippled.
        double ripple = 0.02 * fbm(p.x * 3, p.z * 12, 3, 5);
        Vec3 r = normalize({d.x + ripple, -d.y, d.z});
        // Looking straight down (d.y = -1) gives 0.25, while grazing rays reflect almost fully.
        double fresnel = 0.25 + 0.75 * std::pow(1 - std::max(0.0, -d.y), 5);
        col = mix(rgb8(10, 25, 40), sky(r), fresnel);
    } else {
        const double e = 0.02;
        // The normal uses central differences with 7 octaves, finer than the 4 used for marching.
        double hx = terrain(p.x + e, p.z, 7) - terrain(p.x - e, p.z, 7);
        double hz = terrain(p.x, p.z + e, 7) - terrain(p.x, p.z - e, 7);
        Vec3 n = normalize({-hx, 2 * e, -hz});
        double shadow = 1;
        // The soft shadow samples towards the sun at s = 0.1, 0.135, and so on up to 6. Any sample
        // below the terrain drives it to 0.
        for (double s = 0.1; s < 6; s *= 1.35) {
            Vec3 q = p + kSun * s;
            shadow = std::min(shadow, clamp01(8 * (q.y - terrain(q.x, q.z, 4)) / s));
        }
        double height = p.y + 0.3 * fbm(p.x * 2, p.z * 2, 3, 9);
        Rgb ground = mix(rgb8(50, 80, 30), rgb8(110, 90, 70), smoothstep(0.65, 0.85, 1 - n.y));
        // Snow needs a jittered height above 1.55 and a fairly flat slope.
        if (height > 1.55 && n.y > 0.6) ground = rgb8(235, 235, 245);
        double sun = std::max(0.0, dot(n, kSun)) * shadow;
        col = ground * (rgb8(255, 200, 150) * (1.3 * sun) + rgb8(90, 100, 150) * (0.45 + 0.3 * n.y));
    }
    // Fog is exponential in distance, for example t = 20 gives 1 - e^-0.7 ≈ 0.50.
    double fog = 1 - std::exp(-t * 0.035);
    return mix(col, fogColour, fog);
}

// ---- vuzirev.bmp: columns and a mirror ball in a dark hall ----

double hallDistance(Vec3 p, int* material) {
    double floor = p.y;
    // Columns repeat every 3 units in x and every 4 in z, starting at z = 6.
    double cx = p.x - 3.0 * std::round(p.x / 3.0);
    double column = std::hypot(cx, p.z - 6.0 - 4.0 * std::round((p.z - 6.0) / 4.0)) - 0.35;
    // Inside |x| < 1.5 the column distance is forced to at least 1, which removes those columns.
    // Elsewhere max with -1 changes nothing, because the least column distance is -0.35.
    column = std::max(column, std::abs(p.x) < 1.5 ? 1.0 : -1.0);  // an aisle down the middle
    double ball = length(p - Vec3{0, 1.1, 7}) - 1.1;
    double d = std::min({floor, column, ball});
    // On ties the ball wins, then the column.
    if (material) *material = d == ball ? 2 : (d == column ? 1 : 0);
    return d;
}

double hallLight(Vec3 o, Vec3 d) {
    Vec3 lamp{-2.5, 5, 4};
    double t = 0;
    int material = 0;
    for (int i = 0; i < 160 && t < 40; ++i) {
        double dist = hallDistance(o + d * t, nullptr);
        if (dist < 0.001) break;
        t += dist;
    }
    // Only rays that pass t = 40 count as misses. Rays that run out of steps are shaded where they
    // stopped.
    if (t >= 40) return 0.02;
    Vec3 p = o + d * t;
    hallDistance(p, &material);
    const double e = 0.002;
    // The normal is the gradient of the distance field, taken by central differences.
    Vec3 n = normalize({hallDistance(p + Vec3{e, 0, 0}, nullptr) - hallDistance(p - Vec3{e, 0, 0}, nullptr),
                        hallDistance(p + Vec3{0, e, 0}, nullptr) - hallDistance(p - Vec3{0, e, 0}, nullptr),
                        hallDistance(p + Vec3{0, 0, e}, nullptr) - hallDistance(p - Vec3{0, 0, e}, nullptr)});
    Vec3 toLamp = lamp - p;
    double dist = length(toLamp);
    Vec3 l = toLamp * (1 / dist);
    double shadow = 1, s = 0.02;
    for (int i = 0; i < 48 && s < dist; ++i) {
        double h = hallDistance(p + l * s, nullptr);
        // This penumbra estimate darkens rays that pass close to geometry. Steps are clamped to
        // 0.02–0.5.
        shadow = std::min(shadow, 10 * h / s);
        if (shadow < 0.001) break;
        s += std::clamp(h, 0.02, 0.5);
    }
    shadow = clamp01(shadow);
    double ao = 1;
    // For ambient occlusion, five probes go out along the normal at 0.12·i. Where the field is
    // nearer than the probe distance, the shortfall is subtracted, weighted by 0.5/i.
    for (int i = 1; i <= 5; ++i) ao -= (0.12 * i - hallDistance(p + n * (0.12 * i), nullptr)) * (0.5 / i);
    // The lamp falls off softly with distance, for example dist = 4 gives 9/12 = 0.75.
    double diffuse = std::max(0.0, dot(n, l)) * shadow * 9 / (dist * dist * 0.5 + 4);
    double specular = std::pow(std::max(0.0, dot(reflect(l * -1, n), d * -1)), 30) * shadow;
    // The floor is a checkerboard of one-unit squares at 0.55 and 0.3. Columns and the ball use
    // 0.7.
    double albedo = material == 0 ? ((int(std::floor(p.x)) + int(std::floor(p.z))) & 1 ? 0.55 : 0.3) : 0.7;
    double v = albedo * (diffuse + 0.06 * clamp01(ao)) + specular * (material == 2 ? 1.0 : 0.3);
    if (material == 2) {  // the ball mirrors the hall, dimmed
        Vec3 r = reflect(d, n);
        double tr = 0.05;
        for (int i = 0; i < 80 && tr < 30; ++i) {
            double h = hallDistance(p + r * tr, nullptr);
            if (h < 0.002) break;
            tr += h;
        }
        Vec3 q = p + r * tr;
        // A reflected ray that hits something takes its brightness from how high the lamp stands
        // above that point. A reflected ray that misses gives 0.02.
        double seen = tr < 30 ? 0.35 * std::max(0.0, dot(normalize(lamp - q), Vec3{0, 1, 0})) : 0.02;
        v = 0.15 * v + 0.7 * seen + specular;
    }
    double fog = std::exp(-t * 0.06);
    return v * fog * clamp01(ao * 0.5 + 0.5);
}

// ---- pelmo.bmp ----

double mandelbrot(double cr, double ci) {
    double zr = 0, zi = 0;
    for (int i = 0; i < 600; ++i) {
        double zr2 = zr * zr, zi2 = zi * zi;
        // The escape test is |z| > 16. Since log2(|z|²)·0.5 = log2|z|, this returns a smooth
        // iteration count. Points that never escape within 600 iterations return -1.
        if (zr2 + zi2 > 256) return i + 1 - std::log2(std::log2(zr2 + zi2) * 0.5);
        zi = 2 * zr * zi + ci;
        zr = zr2 - zi2 + cr;
    }
    return -1;
}

}  // namespace

Indexed makeLandscape() {
    Canvas c(320, 200);
    Vec3 eye{0, 1.9, -4};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The focal length is 260 pixels through pixel centres, y is flipped so row 0 is at
            // the top, and the view is tilted slightly down.
            Vec3 d = normalize({(x + 0.5 - 160) / 260.0, -(y + 0.5 - 100) / 260.0 - 0.02, 1});
            c.at(x, y) = landscapeRay(eye, d);
        }
    Palette pal{};
    adaptivePalette(pal, entries(0, 255), {&c});
    return quantize(c, pal, entries(0, 255), Dither::Diffuse, 0.75);
}

Indexed makeHall() {
    Indexed hall(320, 200);
    // Entry i is darker than entry i + 1: black, indigo, copper, cream.
    ramp(hall.pal, 0, 255, {rgb8(0, 0, 0), rgb8(40, 22, 90), rgb8(200, 120, 70), rgb8(255, 244, 220)});
    Vec3 eye{0.4, 1.5, 0.5};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double v = 0;
            for (int s = 0; s < 4; ++s) {
                // The four samples sit on a 2x2 grid at quarter offsets, each weighted by 0.25.
                double sx = x + 0.25 + 0.5 * (s & 1), sy = y + 0.25 + 0.5 * (s >> 1);
                Vec3 d = normalize({(sx - 160) / 240.0, -(sy - 100) / 240.0 - 0.08, 1});
                v += hallLight(eye, d) * 0.25;
            }
            // Because the palette runs from dark to bright, the gamma-corrected brightness is used
            // directly as the index. An ordered offset, centred on zero and scaled by 2, breaks up
            // banding.
            double tone = std::pow(clamp01(v), 1 / 2.2) * 255 + (bayer8(x, y) - 0.5) * 2;
            hall.at(x, y) = uint8_t(std::clamp(int(std::lround(tone)), 0, 255));
        }
    return hall;
}

Indexed makeFractal() {
    // A cycle of colours along the escape count; 3x3 samples per pixel keep
    // the finest filaments from turning into noise.
    Palette cycle{};
    ramp(cycle, 0, 255,
         {rgb8(10, 10, 50), rgb8(30, 90, 200), rgb8(140, 230, 255), rgb8(255, 255, 240), rgb8(255, 190, 60),
          rgb8(200, 50, 40), rgb8(90, 20, 90), rgb8(10, 10, 50)});
    // Each pixel covers span/320 of the plane, so the view is 0.0125 wide and 0.0078 tall.
    const double cx = -0.7436, cy = 0.1318, span = 0.0125;
    Canvas c(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb sum;
            for (int s = 0; s < 9; ++s) {
                double sx = x + (s % 3 + 0.5) / 3, sy = y + (s / 3 + 0.5) / 3;
                double nu = mandelbrot(cx + (sx - 160) * span / 320, cy + (sy - 100) * span / 320);
                // The square root slows the cycle for high counts. Multiplying by 255.999 keeps
                // the index within 0..255. Samples that never escape add nothing, yet the sum is
                // still divided by 9.
                if (nu >= 0) sum = sum + from8(cycle[int(fract(std::sqrt(nu) * 0.45) * 255.999)]);
            }
            c.at(x, y) = sum * (1.0 / 9);
        }
    Indexed p(320, 200);
    adaptivePalette(p.pal, entries(0, 255), {&c});
    return quantize(c, p.pal, entries(0, 255), Dither::Diffuse, 0.7);
}
