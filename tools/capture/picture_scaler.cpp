#include "capture/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "shell/screen.h"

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

PictureScaler::Spread makeSpread(const PictureScaler::Taps& taps, int sourceSize) {
    PictureScaler::Spread spread;
    spread.runStart.assign(size_t(sourceSize), 0);
    spread.runEnd.assign(size_t(sourceSize), 0);
    std::vector<bool> started(size_t(sourceSize), false);
    for (int x = 0; x < int(taps.first.size()); ++x) {
        int whole = -1;
        for (int k = 0; k < kMaxTaps; ++k)
            if (taps.weight[k][x] == 1 << kWeightShift) whole = taps.first[x] + k;
        if (whole < 0) {
            spread.mixed.push_back({x, taps.first[x], {taps.weight[0][x], taps.weight[1][x], taps.weight[2][x]}});
            continue;
        }
        if (!started[whole]) spread.runStart[whole] = x;
        started[whole] = true;
        spread.runEnd[whole] = x + 1;
    }
    return spread;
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

// Runs are filled eight samples at a time; the samples written past a run's
// end belong to later runs or mixed samples, which are written after it,
// or to the padding at the end of the line.
constexpr int kFill = 8;

PictureScaler::PictureScaler(int width, int height, int pictures)
    : lastPixels_(size_t(kWidth) * kHeight), stale_(size_t(pictures), std::vector<bool>(kHeight + kMaxTaps - 1, false)) {
    const int widths[3] = {width, width / 2, width / 2}, heights[3] = {height, height / 2, height / 2};
    for (int i = 0; i < 3; ++i) {
        Plane& plane = planes_[i];
        plane.x = makeTaps(kWidth, widths[i]);
        plane.y = makeTaps(kHeight, heights[i]);
        plane.spread = makeSpread(plane.x, kWidth);
        plane.lineStride = widths[i] + kFill;
        plane.lines.assign(size_t(kHeight + kMaxTaps - 1) * plane.lineStride, 0);
    }
}

void PictureScaler::filterAcross(Plane& plane, const Uint8* pixels, const std::vector<bool>& dirty) {
    const Spread& spread = plane.spread;
    // Two zeros past the row's end, where shares of nothing point.
    int32_t values[kWidth + kMaxTaps - 1] = {};
    for (int r = 0; r < kHeight; ++r) {
        if (!dirty[r]) continue;
        const Uint8* row = pixels + size_t(r) * kWidth;
        for (int x = 0; x < kWidth; ++x) values[x] = plane.values[row[x]];
        int32_t* line = &plane.lines[size_t(r) * plane.lineStride];
        for (int j = 0; j < kWidth; ++j) {
            const int32_t whole = values[j] * (1 << kWeightShift);
            for (int x = spread.runStart[j]; x < spread.runEnd[j]; x += kFill)
                for (int k = 0; k < kFill; ++k) line[x + k] = whole;
        }
        for (const Spread::Mixed& m : spread.mixed)
            line[m.x] = m.weight[0] * values[m.first] + m.weight[1] * values[m.first + 1] +
                        m.weight[2] * values[m.first + 2];
    }
}

void PictureScaler::filterDown(const Plane& plane, const std::vector<bool>& dirty, uint8_t* out, int stride) {
    const Taps& t = plane.y;
    const int width = int(plane.x.first.size()), height = int(t.first.size()), step = plane.lineStride;
    for (int y = 0; y < height; ++y) {
        const int r = t.first[y];
        const int32_t wa = t.weight[0][y], wb = t.weight[1][y], wc = t.weight[2][y];
        if (!dirty[r] && !(wb && dirty[r + 1]) && !(wc && dirty[r + 2])) continue;
        uint8_t* o = out + size_t(y) * stride;
        // Output rows that lie inside the same source rows in the same way
        // are equal: a whole scale factor repeats each row.
        if (y > 0 && r == t.first[y - 1] && wa == t.weight[0][y - 1] && wb == t.weight[1][y - 1] &&
            wc == t.weight[2][y - 1]) {
            std::memcpy(o, o - stride, size_t(width));
            continue;
        }
        const int32_t* a = &plane.lines[size_t(r) * step];
        if (wb == 0 && wc == 0)
            downOne(a, o, width);
        else if (wc == 0)
            downTwo(a, a + step, wa, wb, o, width);
        else
            downThree(a, a + step, a + 2 * step, wa, wb, wc, o, width);
    }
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

    std::vector<bool>& stale = stale_[size_t(picture)];
    for (int i = 0; i < 3; ++i) {
        filterAcross(planes_[i], pixels, dirty);
        filterDown(planes_[i], stale, planes[i], strides[i]);
    }
    std::fill(stale.begin(), stale.end(), false);
}

}  // namespace capture
