// The group's three logos. The first two share one palette: the second is
// uncovered over the first while the first one's colours are on screen.
#include "assetgen/artwork.h"
#include "assetgen/lettering.h"
#include "assetgen/quantize.h"

namespace {

// The group name, drawn as the large lettering on all three logos.
const char* kGroup = "VeXOLaN";

// Colour by height t, with x unused: a light gradient over the top 48%, a dark band from 0.48 to
// 0.56, then a second gradient to the bottom.
Rgb steelFace(double t, double) {
    if (t < 0.48) return mix(rgb8(120, 190, 255), rgb8(240, 250, 255), t / 0.48);
    if (t < 0.56) return rgb8(30, 50, 110);
    return mix(rgb8(70, 90, 160), rgb8(200, 220, 255), (t - 0.56) / 0.44);
}

// Pale yellow to orange in the upper half, then orange to dark red below.
Rgb goldFace(double t, double) {
    if (t < 0.5) return mix(rgb8(255, 250, 200), rgb8(255, 200, 60), t / 0.5);
    return mix(rgb8(240, 120, 20), rgb8(150, 30, 40), (t - 0.5) / 0.5);
}

// Pink to cyan from left to right, with a white sheen a little above the middle.
Rgb neonFace(double t, double x) {
    Rgb hue = mix(rgb8(255, 120, 220), rgb8(120, 200, 255), x);
    // Sheen weight 0.5·clamp01(1 - |t - 0.4|·2.2) peaks at 0.5 at t = 0.4; at t = 0.6 it is
    // 0.5·0.56 = 0.28.
    return mix(hue, rgb8(255, 255, 255), 0.5 * clamp01(1 - std::abs(t - 0.4) * 2.2));
}

void addStars(Canvas& c, uint32_t seed, int count, int maxY) {
    Prng rng(seed);
    for (int i = 0; i < count; ++i) {
        int x = int(rng.range(0, c.w)), y = int(rng.range(0, maxY));
        // Cubing a uniform value keeps most stars dim: a draw of 0.5 gives 0.2125, and brightness
        // spans 0.1 to 1.0. The star is added to the pixel rather than blended, so overlapping
        // stars brighten each other.
        double b = std::pow(rng.uniform(), 3) * 0.9 + 0.1;
        c.at(x, y) = c.at(x, y) + Rgb{b, b, b * 1.1};
    }
}

Canvas steelBackdrop() {
    Canvas c(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double t = y / 199.0;
            Rgb sky = mix(rgb8(2, 4, 16), rgb8(16, 22, 60), t);
            // Squaring the haze darkens weak patches more than strong ones.
            double haze = 0.5 + 0.5 * fbm(x / 60.0, y / 40.0, 4, 7);
            c.at(x, y) = sky + rgb8(20, 30, 70) * (haze * haze * 0.8);
        }
    addStars(c, 11, 160, 200);
    return c;
}

Canvas emberBackdrop() {
    Canvas c(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double dx = (x - 160) / 160.0, dy = (y - 100) / 100.0;
            double angle = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
            // cos(12·angle) peaks twelve times around the centre, cubing narrows each ray, and
            // exp(-1.2r) fades the rays outward; r is 1 at the middle of each edge.
            double rays = std::pow(0.5 + 0.5 * std::cos(angle * 12), 3) * std::exp(-r * 1.2);
            Rgb base = mix(rgb8(40, 8, 30), rgb8(6, 2, 12), clamp01(r));
            c.at(x, y) = base + rgb8(140, 50, 20) * rays * 0.6;
        }
    return c;
}

Canvas sunsetBackdrop() {
    Canvas c(320, 200);
    const int horizon = 128;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb col;
            if (y < horizon) {
                double t = double(y) / horizon;
                col = mix(rgb8(10, 6, 40), rgb8(120, 30, 110), t * t);
                double d = std::hypot(x - 160.0, (y - 118.0) * 1.0);
                // Below row 92, the sun is cut in each 7-row period wherever (y - 92) % 7 exceeds
                // 4 - (y - 92) / 8 in integer division. Near row 93 that cuts 2 rows of every 7,
                // and by offset 16 it cuts 4, so the slits widen downward.
                bool band = y > 92 && (int(y - 92) % 7) > 4 - (y - 92) / 8;  // slits in the lower sun
                // The disc has radius 44 around (160, 118), and its gradient runs from its top
                // row, 74, down to row 118.
                if (d < 44 && !band) col = mix(rgb8(255, 230, 90), rgb8(255, 70, 120), clamp01((y - 74) / 44.0));
                // The glow is at its full 0.5 inside the disc and falls off over 14 px outside it.
                col = col + rgb8(120, 40, 90) * std::exp(-std::max(0.0, d - 44) / 14.0) * 0.5;
            } else {
                // Depth runs from about 0.007 on row 128 to about 0.993 on row 199, so z = 1/depth
                // grows toward the horizon.
                double depth = (y - horizon + 0.5) / (200.0 - horizon);
                double z = 1.0 / depth, u = (x - 160) * z / 40.0;
                double lineU = std::abs(fract(u) - 0.5), lineZ = std::abs(fract(z * 0.9) - 0.5);
                double width = 0.03 * z;  // lines keep their width on screen as they recede
                double grid = std::max(smoothstep(width, 0, 0.5 - lineU), smoothstep(width * 1.2, 0, 0.5 - lineZ));
                Rgb floor = mix(rgb8(30, 4, 40), rgb8(8, 2, 18), clamp01(depth));
                // Grid lines dim with distance by 1 / (1 + 0.08z), and exp(-8·depth) adds a glow
                // just below the horizon.
                col = mix(floor, rgb8(255, 60, 200), grid / (1 + z * 0.08)) +
                      rgb8(160, 40, 120) * std::exp(-depth * 8) * 0.6;
            }
            c.at(x, y) = col;
        }
    addStars(c, 23, 70, 90);
    return c;
}

}  // namespace

std::vector<Indexed> makeLogos() {
    // Both of the first two logos use this one fitted style, so their lettering has the same size
    // and place when one picture replaces the other.
    TextStyle logoStyle = fitted(kGroup, {dejavu("DejaVuSans-Bold.ttf"), 84, 0, 1, 0.18}, 292);

    Canvas steel = steelBackdrop();
    LetterLook steelLook{steelFace, rgb8(4, 8, 24), 2, rgb8(40, 130, 255), 0.9, 7, 0.7, 4};
    paintLettering(steel, kGroup, logoStyle, steelLook, 160, 92);
    // Fitted once to the steel tagline and reused unchanged for the gold one.
    TextStyle small = fitted("a demo crew since the night before", {dejavu("DejaVuSans.ttf"), 13, 0, 4}, 290);
    paintLettering(steel, "a demo crew since the night before", small,
                   {[](double, double) { return rgb8(150, 180, 230); }, rgb8(0, 0, 10), 1, {}, 0, 2, 0.5, 1}, 160, 156);

    Canvas gold = emberBackdrop();
    LetterLook goldLook{goldFace, rgb8(40, 6, 4), 2, rgb8(255, 90, 30), 1.0, 8, 0.7, 5};
    paintLettering(gold, kGroup, logoStyle, goldLook, 160, 92);
    paintLettering(gold, "forged in lamplight", small,
                   {[](double, double) { return rgb8(255, 200, 120); }, rgb8(20, 0, 0), 1, {}, 0, 2, 0.5, 1}, 160, 156);

    Palette shared{};
    // A single palette is built from the pixels of both canvases over all 256 entries, so either
    // picture shows correctly under it.
    adaptivePalette(shared, entries(0, 255), {&steel, &gold});
    std::vector<Indexed> logos;
    logos.push_back(quantize(steel, shared, entries(0, 255), Dither::Diffuse, 0.8));
    logos.push_back(quantize(gold, shared, entries(0, 255), Dither::Diffuse, 0.8));

    Canvas neon = sunsetBackdrop();
    // The neon logo is fitted to its own width of 250 px.
    TextStyle neonStyle = fitted(kGroup, {dejavu("DejaVuSans-Bold.ttf"), 60, 0, 2, 0.22}, 250);
    LetterLook neonLook{neonFace, rgb8(30, 0, 40), 2, rgb8(255, 60, 200), 1.1, 6, 0.6, 4};
    paintLettering(neon, kGroup, neonStyle, neonLook, 160, 44);
    // Not fitted: a fixed 14 px size with tracking 8.
    TextStyle presents = {dejavu("DejaVuSans-Bold.ttf"), 14, 0, 8};
    paintLettering(neon, "PRESENTS", presents,
                   {[](double, double) { return rgb8(140, 240, 255); }, rgb8(0, 0, 30), 1, rgb8(0, 160, 255), 0.6, 3,
                    0.3, 1},
                   160, 84);
    Palette own{};
    // The third logo gets a palette built from its own canvas alone.
    adaptivePalette(own, entries(0, 255), {&neon});
    logos.push_back(quantize(neon, own, entries(0, 255), Dither::Diffuse, 0.8));
    return logos;
}
