#include "capture/picture_scaler.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "ground/screen.h"

namespace capture {

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;
// Palette values carry 6 fraction bits and weights 8, so that both passes
// fit in 32 bits.
constexpr int kValueShift = 6, kWeightShift = 8, kMaxTaps = 3;
constexpr int kShift = kValueShift + 2 * kWeightShift;
constexpr int32_t kHalf = 1 << (kShift - 1);

PictureScaler::Taps makeTaps(int sourceSize, int outputSize) {
    PictureScaler::Taps taps;
    const int total = 1 << kWeightShift;
    for (int i = 0; i < outputSize; ++i) {
        // In units of 1 / outputSize source pixels, sample i covers [lo, hi).
        const long lo = long(i) * sourceSize, hi = long(i + 1) * sourceSize;
        const int first = int(lo / outputSize);
        int32_t w[kMaxTaps] = {};
        int sum = 0, largest = 0;
        for (int k = 0; k < kMaxTaps && long(first + k) * outputSize < hi; ++k) {
            const long overlap = std::min(hi, long(first + k + 1) * outputSize) - std::max(lo, long(first + k) * outputSize);
            w[k] = int32_t(overlap * total / sourceSize);
            sum += w[k];
            if (w[k] > w[largest]) largest = k;
        }
        w[largest] += total - sum;
        taps.first.push_back(first);
        for (int k = 0; k < kMaxTaps; ++k) taps.weight[k].push_back(w[k]);
    }
    return taps;
}

// Eight samples at a time: each block's pixel pairs, loaded from its first
// pixel on, are moved to the samples that use them and weighted in one
// 16-bit multiply-add, the products and sums those of the plain loop.
constexpr int kBlock = 8;

PictureScaler::Blocks makeBlocks(const PictureScaler::Taps& taps) {
    PictureScaler::Blocks blocks;
    const int width = int(taps.first.size());
    for (int x0 = 0; x0 < width; x0 += kBlock) {
        blocks.first.push_back(taps.first[size_t(x0)]);
        for (int x = x0; x < x0 + kBlock; ++x) {
            const bool inside = x < width;
            const int offset = inside ? taps.first[size_t(x)] - taps.first[size_t(x0)] : 0;
            if (inside && (taps.weight[2][size_t(x)] != 0 || offset >= kBlock)) return {};
            blocks.offset.push_back(offset);
            blocks.shares.push_back(inside ? taps.weight[0][size_t(x)] | taps.weight[1][size_t(x)] << 16 : 0);
        }
    }
    return blocks;
}

[[gnu::target("avx2")]] void acrossInBlocks(const int32_t* pairs, const PictureScaler::Blocks& blocks, int32_t* line) {
    for (size_t b = 0; b < blocks.first.size(); ++b) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + blocks.first[b]));
        const __m256i offset = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&blocks.offset[b * kBlock]));
        const __m256i shares = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&blocks.shares[b * kBlock]));
        const __m256i mixed = _mm256_madd_epi16(_mm256_permutevar8x32_epi32(pixels, offset), shares);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + b * kBlock), mixed);
    }
}

// The vertical pass, in the forms the taps take; built for AVX2 as well,
// where the 32-bit products are one instruction.
[[gnu::target_clones("avx2", "default")]] void downOne(const int32_t* a, uint8_t* o, int n) {
    for (int x = 0; x < n; ++x) o[x] = uint8_t((a[x] * (1 << kWeightShift) + kHalf) >> kShift);
}

[[gnu::target_clones("avx2", "default")]] void downTwo(const int32_t* a, const int32_t* b, int32_t wa, int32_t wb,
                                                       uint8_t* o, int n) {
    for (int x = 0; x < n; ++x) o[x] = uint8_t((wa * a[x] + wb * b[x] + kHalf) >> kShift);
}

[[gnu::target_clones("avx2", "default")]] void downThree(const int32_t* a, const int32_t* b, const int32_t* c,
                                                         int32_t wa, int32_t wb, int32_t wc, uint8_t* o, int n) {
    for (int x = 0; x < n; ++x) o[x] = uint8_t((wa * a[x] + wb * b[x] + wc * c[x] + kHalf) >> kShift);
}

void colourValues(const SDL_Color* palette, std::array<int32_t, 256>& y, std::array<int32_t, 256>& u,
                  std::array<int32_t, 256>& v) {
    for (int i = 0; i < 256; ++i) {
        const double r = palette[i].r, g = palette[i].g, b = palette[i].b;
        const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double one = 1 << kValueShift;
        // Limited range: luma 16..235, colour differences 16..240 around 128.
        y[i] = int((16.0 + luma * 219.0 / 255.0) * one + 0.5);
        u[i] = int((128.0 + (b - luma) * 224.0 / (1.8556 * 255.0)) * one + 0.5);
        v[i] = int((128.0 + (r - luma) * 224.0 / (1.5748 * 255.0)) * one + 0.5);
    }
}

}  // namespace

PictureScaler::PictureScaler(int width, int height, int pictures, bool vectors)
    : lastPixels_(size_t(kWidth) * kHeight), stale_(size_t(pictures), std::vector<bool>(kHeight + kMaxTaps - 1, false)) {
    const int widths[3] = {width, width / 2, width / 2}, heights[3] = {height, height / 2, height / 2};
    for (int i = 0; i < 3; ++i) {
        Plane& plane = planes_[i];
        plane.x = makeTaps(kWidth, widths[i]);
        plane.y = makeTaps(kHeight, heights[i]);
        if (vectors && __builtin_cpu_supports("avx2")) plane.blocks = makeBlocks(plane.x);
        plane.lineStride = widths[i] + kBlock;
        for (int y = 0; y < heights[i]; ++y) {
            const int extra = plane.y.weight[2][size_t(y)] ? 2 : plane.y.weight[1][size_t(y)] ? 1 : 0;
            plane.lastRow.push_back(plane.y.first[size_t(y)] + extra);
        }
        plane.lines.assign(size_t(kHeight + kMaxTaps - 1) * plane.lineStride, 0);
    }
}

void PictureScaler::filterAcross(Plane& plane, const Uint8* row, int r) {
    const Taps& t = plane.x;
    int32_t* line = &plane.lines[size_t(r) * plane.lineStride];
    // Two zeros past the row's end, where shares of nothing point.
    int32_t values[kWidth + kMaxTaps - 1];
    for (int x = 0; x < kWidth; ++x) values[x] = plane.values[row[x]];
    values[kWidth] = values[kWidth + 1] = 0;
    if (!plane.blocks.first.empty()) {
        // Each pixel's value with the next one's above it, and a block's
        // worth of zeros past the end.
        int32_t pairs[kWidth + kBlock];
        for (int x = 0; x < kWidth; ++x) pairs[x] = values[x] | values[x + 1] << 16;
        std::fill(pairs + kWidth, pairs + kWidth + kBlock, 0);
        acrossInBlocks(pairs, plane.blocks, line);
        return;
    }
    for (int x = 0; x < int(t.first.size()); ++x) {
        const int32_t* v = &values[t.first[size_t(x)]];
        line[x] = t.weight[0][size_t(x)] * v[0] + t.weight[1][size_t(x)] * v[1] + t.weight[2][size_t(x)] * v[2];
    }
}

void PictureScaler::filterDown(const Plane& plane, const std::vector<bool>& stale, int y, uint8_t* out, int stride) {
    const Taps& t = plane.y;
    const int width = int(plane.x.first.size()), step = plane.lineStride;
    const int r = t.first[y];
    const int32_t wa = t.weight[0][y], wb = t.weight[1][y], wc = t.weight[2][y];
    if (!stale[r] && !(wb && stale[r + 1]) && !(wc && stale[r + 2])) return;
    uint8_t* o = out + size_t(y) * stride;
    // Output rows that lie inside the same source rows in the same way
    // are equal: a whole scale factor repeats each row.
    if (y > 0 && r == t.first[y - 1] && wa == t.weight[0][y - 1] && wb == t.weight[1][y - 1] &&
        wc == t.weight[2][y - 1]) {
        std::memcpy(o, o - stride, size_t(width));
        return;
    }
    const int32_t* a = &plane.lines[size_t(r) * step];
    if (wb == 0 && wc == 0)
        downOne(a, o, width);
    else if (wc == 0)
        downTwo(a, a + step, wa, wb, o, width);
    else
        downThree(a, a + step, a + 2 * step, wa, wb, wc, o, width);
}

void PictureScaler::scale(const Uint8* pixels, const SDL_Color* palette, uint8_t* const planes[3],
                          const int strides[3], int picture) {
    std::array<int32_t, 256> y, u, v;
    colourValues(palette, y, u, v);
    std::array<bool, 256> recoloured{};
    bool anyRecoloured = false;
    for (int i = 0; i < 256; ++i) {
        recoloured[i] = y[i] != planes_[0].values[i] || u[i] != planes_[1].values[i] || v[i] != planes_[2].values[i];
        anyRecoloured = anyRecoloured || recoloured[i];
    }
    planes_[0].values = y;
    planes_[1].values = u;
    planes_[2].values = v;

    // Past the last row: the zero rows, never changed.
    std::vector<bool> dirty(kHeight + kMaxTaps - 1, false);
    for (int r = 0; r < kHeight; ++r) {
        const Uint8* row = pixels + size_t(r) * kWidth;
        const Uint8* last = &lastPixels_[size_t(r) * kWidth];
        dirty[r] = first_ || std::memcmp(row, last, kWidth) != 0;
        for (int x = 0; x < kWidth && anyRecoloured && !dirty[r]; ++x) dirty[r] = recoloured[row[x]];
    }
    first_ = false;
    std::memcpy(lastPixels_.data(), pixels, lastPixels_.size());
    for (std::vector<bool>& rows : stale_)
        for (int r = 0; r < kHeight; ++r) rows[r] = rows[r] || dirty[r];

    // Row by row, so that each filtered row is still in the cache when the
    // output rows made from it are written.
    std::vector<bool>& stale = stale_[size_t(picture)];
    for (int i = 0; i < 3; ++i) {
        Plane& plane = planes_[i];
        const int height = int(plane.lastRow.size());
        int y = 0;
        for (int r = 0; r < kHeight; ++r) {
            if (dirty[r]) filterAcross(plane, pixels + size_t(r) * kWidth, r);
            for (; y < height && plane.lastRow[size_t(y)] <= r; ++y) filterDown(plane, stale, y, planes[i], strides[i]);
        }
        for (; y < height; ++y) filterDown(plane, stale, y, planes[i], strides[i]);
    }
    std::fill(stale.begin(), stale.end(), false);
}

}  // namespace capture
