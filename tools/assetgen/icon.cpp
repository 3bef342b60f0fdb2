/*
 * Renders the icon from a resolution-free description at every size in kSizes and writes each as
 * an RGBA PNG. iconAt gives colour and coverage for a point in the unit square, layering the
 * rounded tile, the horn band and a glint; writeIcon averages 4x4 samples per pixel, and
 * writeRgbaPng passes the rows to libpng.
 */
#include "assetgen/icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "assetgen/image.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kSamples = 4;  // per axis, per pixel

struct Rgba {
    Rgb colour;
    double alpha = 0;
};

// Coordinates run from 0 to 1 across the tile, y downwards.
double roundedTileDistance(double x, double y) {
    // Signed distance to a square of half-width 0.46 with corners of radius 0.16, negative inside:
    // the centre gives -0.16, (0.96, 0.5) gives 0.
    const double half = 0.46, radius = 0.16;
    double qx = std::max(std::fabs(x - 0.5) - (half - radius), 0.0);
    double qy = std::max(std::fabs(y - 0.5) - (half - radius), 0.0);
    return std::hypot(qx, qy) - radius;
}

// The horn: a band along a quarter arc that narrows from its bell (lower
// left) to its tip (upper right). Returns how far inside it is (negative
// outside) and where along it, 0 at the bell.
double hornDepth(double x, double y, double& along) {
    double best = -1e9;
    // 97 samples along the arc from angle pi at (0.28, 0.80) to 1.5 pi at (0.78, 0.28); the band's
    // half-width tapers from 0.162 to 0.012, and the deepest sample sets depth and along.
    for (int i = 0; i <= 96; ++i) {
        double t = i / 96.0;
        double angle = 3.14159265358979 * (1.0 + 0.5 * t);
        double cx = 0.78 + 0.5 * std::cos(angle), cy = 0.80 + 0.52 * std::sin(angle);
        double width = 0.15 * (1 - t) + 0.012;
        double depth = width - std::hypot(x - cx, y - cy);
        if (depth > best) {
            best = depth;
            along = t;
        }
    }
    return best;
}

// A four-pointed glint centred at (gx, gy).
double glint(double x, double y, double gx, double gy, double size) {
    double dx = std::fabs(x - gx) / size, dy = std::fabs(y - gy) / size;
    // Summing square roots pinches the falloff into four points along the axes; the exponential
    // adds a soft round halo, and the total can exceed 1, so callers clamp it.
    double star = std::sqrt(dx) + std::sqrt(dy);
    return clamp01(1.2 - star) * 1.5 + 0.35 * std::exp(-(dx * dx + dy * dy) * 6);
}

Rgba iconAt(double x, double y) {
    double tile = roundedTileDistance(x, y);
    if (tile > 0) return {};
    Rgb colour = mix(rgb8(38, 30, 92), rgb8(8, 10, 34), y);
    double along = 0;
    double depth = hornDepth(x, y, along);
    if (depth > 0) {
        Rgb gold = mix(rgb8(255, 214, 96), rgb8(178, 96, 24), clamp01(along * 0.8 + (0.8 - y) * 0.3));
        // Within 0.025 of the band's edge the gold fades to a dark brown rim.
        double rim = smoothstep(0.0, 0.025, depth);
        colour = mix(rgb8(92, 44, 8), gold, rim);
    }
    double shine = clamp01(glint(x, y, 0.72, 0.26, 0.16));
    colour = mix(colour, rgb8(255, 250, 230), shine);
    return {colour, 1};
}

bool writeRgbaPng(const std::string& path, int size, const std::vector<png_byte>& pixels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On a libpng error control comes back through setjmp with a non-zero value, so ok is false
    // and the cleanup below still runs.
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) png_write_row(png, &pixels[size_t(y) * size * 4]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

bool writeIcon(const std::string& path, int size) {
    std::vector<png_byte> pixels(size_t(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgb sum;
            double alpha = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    Rgba s = iconAt((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
                    sum = sum + s.colour * s.alpha;
                    alpha += s.alpha;
                }
            png_byte* out = &pixels[(size_t(py) * size + px) * 4];
            // Dividing by total coverage undoes the weighting; alpha is the inside fraction, e.g.
            // 8 of 16 samples gives 8 / 16 * 255 + 0.5 = 128.
            Colour8 c = to8(alpha > 0 ? sum * (1 / alpha) : Rgb{});
            std::copy(c.begin(), c.begin() + 3, out);
            out[3] = png_byte(alpha / (kSamples * kSamples) * 255 + 0.5);
        }
    return writeRgbaPng(path, size, pixels);
}

}  // namespace

bool writeIcons(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    bool ok = !error;
    // writeIcon is called before && ok, so one failure does not skip the later sizes.
    for (int size : kSizes) ok = writeIcon(dir + "/glimmerhorn-" + std::to_string(size) + ".png", size) && ok;
    if (!ok) std::fprintf(stderr, "assetgen: could not write the icons into %s\n", dir.c_str());
    return ok;
}
