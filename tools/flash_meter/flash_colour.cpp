/*
 * Converts sRGB colours to linear light and derives what the flash meter compares: relative
 * luminance, a redness score, a saturated-red flag and the CIE u' v' chromaticity. describe chains
 * linearChannel into describeLinear, which also takes the mean linear colours of areas, and
 * chromaDistance compares two results.
 */
#include "flash_meter/flash_colour.h"

#include <algorithm>
#include <cmath>

namespace flash {

namespace {
// D65, the sRGB white point, in u' v'.
constexpr double kWhiteU = 0.19783;
constexpr double kWhiteV = 0.46832;
}  // namespace

double linearChannel(Uint8 value) {
    const double c = value / 255.0;
    // This is the sRGB transfer curve. For example, 128 gives c ≈ 0.502 and ≈ 0.216 linear.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Sample describeLinear(double r, double g, double b) {
    Sample s;
    s.luminance = float(0.2126 * r + 0.7152 * g + 0.0722 * b);
    s.redness = float(std::max(0.0, r - g - b) * 320.0);
    const double sum = r + g + b;
    s.saturatedRed = sum > 0 && r / sum >= 0.8;
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    // d is zero only for black, which then takes the white point, so black and white have no
    // chroma distance.
    const double d = x + 15 * y + 3 * z;
    s.u = float(d > 0 ? 4 * x / d : kWhiteU);
    s.v = float(d > 0 ? 9 * y / d : kWhiteV);
    return s;
}

Sample describe(const SDL_Color& colour) {
    return describeLinear(linearChannel(colour.r), linearChannel(colour.g), linearChannel(colour.b));
}

double chromaDistance(const Sample& a, const Sample& b) { return std::hypot(double(a.u) - b.u, double(a.v) - b.v); }

}  // namespace flash
