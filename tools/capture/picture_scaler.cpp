#include "capture/picture_scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "shell/screen.h"

namespace capture {

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;
// Palette values carry 6 fraction bits and weights 8, so that both passes
// fit in 32 bits.
constexpr int kValueShift = 6, kWeightShift = 8, kMaxTaps = 3;

// For each output sample along one axis: the first source pixel it covers
// and the share of each covered pixel, summing to 1 << kWeightShift.
struct Taps {
    std::vector<int> first;
    std::vector<std::array<int, kMaxTaps>> weight;
};

Taps makeTaps(int sourceSize, int outputSize) {
    Taps taps;
    const int total = 1 << kWeightShift;
    for (int i = 0; i < outputSize; ++i) {
        // In units of 1 / outputSize source pixels, sample i covers [lo, hi).
        const long lo = long(i) * sourceSize, hi = long(i + 1) * sourceSize;
        const int first = int(lo / outputSize);
        std::array<int, kMaxTaps> w{};
        int sum = 0, largest = 0;
        for (int k = 0; k < kMaxTaps && long(first + k) * outputSize < hi; ++k) {
            const long overlap = std::min(hi, long(first + k + 1) * outputSize) - std::max(lo, long(first + k) * outputSize);
            w[k] = int(overlap * total / sourceSize);
            sum += w[k];
            if (w[k] > w[largest]) largest = k;
        }
        w[largest] += total - sum;
        taps.first.push_back(std::min(first, sourceSize - kMaxTaps));
        // Taps were counted from `first`; shift them when it was moved back.
        const int shift = first - taps.first.back();
        std::array<int, kMaxTaps> placed{};
        for (int k = 0; k + shift < kMaxTaps; ++k) placed[k + shift] = w[k];
        taps.weight.push_back(placed);
    }
    return taps;
}

Taps lumaX, lumaY, chromaX, chromaY;
std::vector<int32_t> filteredRows;  // one horizontally filtered line per source row

void filterPlane(const Uint8* pixels, const int* values, const Taps& tx, const Taps& ty, uint8_t* out, int stride) {
    const int width = int(tx.first.size()), height = int(ty.first.size());
    int32_t rowValues[kWidth];
    for (int r = 0; r < kHeight; ++r) {
        for (int x = 0; x < kWidth; ++x) rowValues[x] = values[pixels[r * kWidth + x]];
        int32_t* line = &filteredRows[size_t(r) * width];
        for (int x = 0; x < width; ++x) {
            const int32_t* p = rowValues + tx.first[x];
            const auto& w = tx.weight[x];
            line[x] = w[0] * p[0] + w[1] * p[1] + w[2] * p[2];
        }
    }
    constexpr int shift = kValueShift + 2 * kWeightShift;
    constexpr int32_t half = 1 << (shift - 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* o = out + size_t(y) * stride;
        // Output rows that lie inside the same source rows in the same way
        // are equal: a whole scale factor repeats each row.
        if (y > 0 && ty.first[y] == ty.first[y - 1] && ty.weight[y] == ty.weight[y - 1]) {
            std::memcpy(o, o - stride, size_t(width));
            continue;
        }
        const int32_t* a = &filteredRows[size_t(ty.first[y]) * width];
        const int32_t* b = a + width;
        const int32_t* c = b + width;
        const int32_t wa = ty.weight[y][0], wb = ty.weight[y][1], wc = ty.weight[y][2];
        if (wc == 0)
            for (int x = 0; x < width; ++x) o[x] = uint8_t((wa * a[x] + wb * b[x] + half) >> shift);
        else
            for (int x = 0; x < width; ++x) o[x] = uint8_t((wa * a[x] + wb * b[x] + wc * c[x] + half) >> shift);
    }
}

}  // namespace

void setupScaler(int width, int height) {
    lumaX = makeTaps(kWidth, width);
    lumaY = makeTaps(kHeight, height);
    chromaX = makeTaps(kWidth, width / 2);
    chromaY = makeTaps(kHeight, height / 2);
    filteredRows.assign(size_t(kHeight) * width, 0);
}

void scaleFrame(const Uint8* pixels, const SDL_Color* palette, uint8_t* const planes[3], const int strides[3]) {
    int y[256], u[256], v[256];
    for (int i = 0; i < 256; ++i) {
        const double r = palette[i].r, g = palette[i].g, b = palette[i].b;
        const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double one = 1 << kValueShift;
        // Limited range: luma 16..235, colour differences 16..240 around 128.
        y[i] = int((16.0 + luma * 219.0 / 255.0) * one + 0.5);
        u[i] = int((128.0 + (b - luma) * 224.0 / (1.8556 * 255.0)) * one + 0.5);
        v[i] = int((128.0 + (r - luma) * 224.0 / (1.5748 * 255.0)) * one + 0.5);
    }
    filterPlane(pixels, y, lumaX, lumaY, planes[0], strides[0]);
    filterPlane(pixels, u, chromaX, chromaY, planes[1], strides[1]);
    filterPlane(pixels, v, chromaX, chromaY, planes[2], strides[2]);
}

}  // namespace capture
