/*
 * Writes pictures as BMP files by building the whole file in memory with little-endian helpers and
 * writing it in one go, and supplies deterministic noise and an ordered dither. valueNoise hashes
 * lattice corners with hash3, fbm sums octaves of it, and bayer8 gives per-pixel thresholds.
 */
#include "assetgen/image.h"

#include <cstdio>

namespace {

// Low byte first, as BMP headers require.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// File header and BITMAPINFOHEADER for a bottom-up picture.
void putHeaders(std::vector<uint8_t>& out, int w, int h, int bits, uint32_t paletteBytes, uint32_t imageBytes) {
    // 14-byte file header plus 40-byte info header plus palette: 1078 for an 8-bit picture with
    // 1024 palette bytes.
    uint32_t offset = 14 + 40 + paletteBytes;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, uint32_t(w));
    // A positive height marks bottom-up rows, which the writers below emit.
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, uint16_t(bits));
    put32(out, 0);  // no compression
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, bits == 8 ? 256 : 0);
    put32(out, 0);
}

// Mixes the cell coordinates and seed into 32 bits; equal inputs always give equal outputs.
uint32_t hash3(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

}  // namespace

Canvas toCanvas(const Indexed& picture) {
    Canvas c(picture.w, picture.h);
    for (size_t i = 0; i < picture.px.size(); ++i) c.px[i] = from8(picture.pal[picture.px[i]]);
    return c;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose's result counts too, so a failure while flushing is reported as a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "assetgen: short write on %s\n", path.c_str());
    return ok;
}

bool writeBmp8(const std::string& path, const Indexed& picture) {
    // Rows are padded to a multiple of 4 bytes: width 318 gives stride 320.
    int stride = (picture.w + 3) & ~3;
    std::vector<uint8_t> out;
    putHeaders(out, picture.w, picture.h, 8, 1024, uint32_t(stride * picture.h));
    for (const Colour8& c : picture.pal) {
        // Palette entries are stored blue, green, red, then a zero byte.
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
        out.push_back(0);
    }
    for (int y = picture.h - 1; y >= 0; --y) {
        for (int x = 0; x < picture.w; ++x) out.push_back(picture.at(x, y));
        for (int x = picture.w; x < stride; ++x) out.push_back(0);
    }
    return writeBytes(path, out);
}

bool writeBmp24(const std::string& path, const Canvas& canvas) {
    // Three bytes per pixel, padded: width 5 needs 15 bytes, stride 16.
    int stride = (canvas.w * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    putHeaders(out, canvas.w, canvas.h, 24, 0, uint32_t(stride * canvas.h));
    for (int y = canvas.h - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.w; ++x) {
            Colour8 c = to8(canvas.at(x, y));
            out.push_back(c[2]);
            out.push_back(c[1]);
            out.push_back(c[0]);
        }
        for (int x = canvas.w * 3; x < stride; ++x) out.push_back(0);
    }
    return writeBytes(path, out);
}

double valueNoise(double x, double y, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    double tx = x - fx, ty = y - fy;
    // The quintic fade 6t^5 - 15t^4 + 10t^3 has zero slope at cell edges, so neighbouring cells
    // join smoothly.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    // Dividing the 32-bit hash by 2^31 and subtracting 1 puts each corner value in -1..1.
    auto corner = [&](int dx, int dy) { return hash3(ix + dx, iy + dy, seed) / 2147483648.0 - 1.0; };
    double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        // The matrix scales by 2 as well as rotating, so each octave has twice the frequency and
        // half the amplitude; dividing by norm keeps the sum within one octave's range.
        double nx = x * 1.6 - y * 1.2, ny = x * 1.2 + y * 1.6;  // rotate each octave
        x = nx;
        y = ny;
        amp *= 0.5;
    }
    return sum / norm;
}

double bayer8(int x, int y) {
    static const int m[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    // Adding 0.5 keeps thresholds strictly inside 0..1: entry 0 gives 0.0078, entry 63 gives
    // 0.992.
    return (m[y & 7][x & 7] + 0.5) / 64.0;
}
