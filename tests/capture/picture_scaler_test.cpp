#include "capture/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;

struct Picture {
    int width, height;
    std::vector<uint8_t> planes[3];
    uint8_t* data[3];
    int strides[3];

    // Strides wider than the rows, as video frames have; the margins hold 0x5a.
    Picture(int w, int h) : width(w), height(h) {
        for (int i = 0; i < 3; ++i) {
            const int pw = i ? w / 2 : w, ph = i ? h / 2 : h;
            strides[i] = pw + 32;
            planes[i].assign(size_t(strides[i]) * ph, 0x5a);
            data[i] = planes[i].data();
        }
    }
    int at(int plane, int x, int y) const { return planes[plane][size_t(y) * strides[plane] + x]; }
};

struct Frame {
    std::vector<Uint8> pixels = std::vector<Uint8>(kW * kH);
    std::array<SDL_Color, 256> palette{};
};

Frame randomFrame(unsigned seed) {
    std::mt19937 random(seed);
    Frame f;
    for (auto& p : f.pixels) p = Uint8(random());
    for (auto& c : f.palette) c = SDL_Color{Uint8(random()), Uint8(random()), Uint8(random()), 0};
    return f;
}

// The colour values of the scaler, in output units (BT.709, limited range).
std::array<double, 3> valuesOf(SDL_Color c) {
    const double luma = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    return {16.0 + luma * 219.0 / 255.0, 128.0 + (c.b - luma) * 224.0 / (1.8556 * 255.0),
            128.0 + (c.r - luma) * 224.0 / (1.5748 * 255.0)};
}

// The exact average of the source over the area output sample (x, y) covers.
double areaAverage(const Frame& f, int plane, int x, int y, int width, int height) {
    const double x0 = double(x) * kW / width, x1 = double(x + 1) * kW / width;
    const double y0 = double(y) * kH / height, y1 = double(y + 1) * kH / height;
    double sum = 0;
    for (int sy = int(y0); sy < kH && sy < y1; ++sy)
        for (int sx = int(x0); sx < kW && sx < x1; ++sx) {
            const double share = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                                 (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
            sum += share * valuesOf(f.palette[f.pixels[sy * kW + sx]])[plane];
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

struct Size {
    int width, height;
};

class PictureScalerTest : public ::testing::TestWithParam<Size> {};

// Shares are whole 256ths, each off by less than one: less than 224/256 of
// a step per axis, besides the 1/128 of the colour values and the final
// rounding.
TEST_P(PictureScalerTest, EachSampleIsTheAverageOfTheAreaItCovers) {
    const Size s = GetParam();
    const Frame f = randomFrame(7);
    Picture out(s.width, s.height);
    capture::PictureScaler(s.width, s.height).scale(f.pixels.data(), f.palette.data(), out.data, out.strides);
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? s.width / 2 : s.width, h = plane ? s.height / 2 : s.height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                ASSERT_NEAR(out.at(plane, x, y), areaAverage(f, plane, x, y, w, h), 2.5)
                    << "plane " << plane << " at " << x << "," << y;
            ASSERT_EQ(out.at(plane, w, y), 0x5a) << "wrote past the row, plane " << plane;
        }
    }
}

// Changes of pixels in a few rows, of colours that only some rows use, and
// none at all: the picture kept and partly rewritten is the one a fresh
// scaler makes of the same frame, with one picture kept and with three
// written in an uneven turn (some skip a change or two).
TEST_P(PictureScalerTest, RewritingOnlyChangedRowsGivesTheWholePicture) {
    const Size s = GetParam();
    for (const std::vector<int>& turn : {std::vector<int>{0, 0, 0, 0, 0, 0}, std::vector<int>{0, 1, 0, 2, 2, 1}}) {
        Frame f = randomFrame(11);
        // Index 0 only in rows 50-52, so that recolouring it changes only those.
        for (auto& p : f.pixels) p = Uint8(1 + p % 255);
        for (int x = 0; x < kW; x += 3) f.pixels[51 * kW + x] = 0;
        capture::PictureScaler kept(s.width, s.height, 3);
        Picture keptPictures[3] = {{s.width, s.height}, {s.width, s.height}, {s.width, s.height}};

        std::mt19937 random(3);
        for (int step = 0; step < 6; ++step) {
            if (step == 1)
                for (int x = 0; x < kW; ++x) f.pixels[x] = f.pixels[199 * kW + x] = Uint8(1 + random() % 255);
            if (step == 2) f.palette[0] = SDL_Color{250, 10, 10, 0};
            if (step == 3) std::memset(&f.pixels[120 * kW + 100], 7, 5);
            if (step == 5) f.palette[200].g ^= 0x80;
            Picture& keptPicture = keptPictures[turn[size_t(step)]];
            kept.scale(f.pixels.data(), f.palette.data(), keptPicture.data, keptPicture.strides, turn[size_t(step)]);
            Picture fresh(s.width, s.height);
            capture::PictureScaler(s.width, s.height).scale(f.pixels.data(), f.palette.data(), fresh.data, fresh.strides);
            for (int plane = 0; plane < 3; ++plane)
                ASSERT_EQ(keptPicture.planes[plane], fresh.planes[plane])
                    << "picture " << turn[size_t(step)] << ", step " << step << ", plane " << plane;
        }
    }
}

// The pass across in blocks of eight makes exactly the picture of the
// plain loop, also at 4:3, where a block's samples reach farther.
TEST_P(PictureScalerTest, BlocksAndPlainLoopAgree) {
    const Size s = GetParam();
    const Frame f = randomFrame(13);
    Picture blocks(s.width, s.height), plain(s.width, s.height);
    capture::PictureScaler(s.width, s.height, 1, true).scale(f.pixels.data(), f.palette.data(), blocks.data, blocks.strides);
    capture::PictureScaler(s.width, s.height, 1, false).scale(f.pixels.data(), f.palette.data(), plain.data, plain.strides);
    for (int plane = 0; plane < 3; ++plane) ASSERT_EQ(blocks.planes[plane], plain.planes[plane]) << "plane " << plane;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureScalerTest,
                         // Widths whose rows (or chroma rows) end part way through a
                         // block of eight as well: the pass across stays in its row.
                         ::testing::Values(Size{1728, 1080}, Size{1440, 1080}, Size{320, 200}, Size{640, 400},
                                           Size{960, 600}, Size{1004, 628}, Size{330, 206}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Every output width up to 1100, odd ones too, and then widths to twice
// the largest movie's in steps of 37 (every remainder by eight): the two
// passes across agree and write nothing past a row's end (the margins keep
// their 0x5a). Under the sanitizers a read past the row's end is caught as
// well. Eight rows high, since the pass across is what depends on the width.
TEST(PictureScalerTest, EveryWidthStaysInsideItsRows) {
    const Frame f = randomFrame(17);
    for (int width = 2; width <= 2 * 1728; width += width < 1100 ? 1 : 37) {
        Picture blocks(width, 8), plain(width, 8);
        capture::PictureScaler(width, 8, 1, true).scale(f.pixels.data(), f.palette.data(), blocks.data, blocks.strides);
        capture::PictureScaler(width, 8, 1, false).scale(f.pixels.data(), f.palette.data(), plain.data, plain.strides);
        for (int plane = 0; plane < 3; ++plane) {
            ASSERT_EQ(blocks.planes[plane], plain.planes[plane]) << "width " << width << ", plane " << plane;
            const int rowWidth = plane ? width / 2 : width;
            for (int y = 0; y < (plane ? 4 : 8); ++y)
                for (int x = rowWidth; x < blocks.strides[plane]; ++x)
                    ASSERT_EQ(blocks.at(plane, x, y), 0x5a) << "width " << width << ", plane " << plane << ", row " << y;
        }
    }
}

// At a whole scale factor every sample lies inside one source pixel: plain
// nearest-neighbour pixels of the colour's value.
TEST(PictureScalerTest, WholeScaleRepeatsEachPixel) {
    const Frame f = randomFrame(5);
    Picture out(960, 600);
    capture::PictureScaler(960, 600).scale(f.pixels.data(), f.palette.data(), out.data, out.strides);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x) {
            const long value = std::lround(valuesOf(f.palette[f.pixels[y / 3 * kW + x / 3]])[0] * 64);
            ASSERT_EQ(out.at(0, x, y), (value + 32) / 64) << x << "," << y;
        }
}

// A flat colour comes out as its BT.709 value, limited range, held to
// 1/64 of a level and then rounded to a whole level, in all three planes,
// across the whole range of colours (every 17th level of each primary).
TEST(PictureScalerTest, FlatColoursComeOutAtTheirValues) {
    Frame f;
    std::fill(f.pixels.begin(), f.pixels.end(), Uint8(9));
    capture::PictureScaler scaler(kW, kH);
    Picture out(kW, kH);
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                f.palette[9] = SDL_Color{Uint8(r), Uint8(g), Uint8(b), 0};
                scaler.scale(f.pixels.data(), f.palette.data(), out.data, out.strides);
                const std::array<double, 3> want = valuesOf(f.palette[9]);
                for (int plane = 0; plane < 3; ++plane) {
                    const long held = std::lround(want[size_t(plane)] * 64);
                    ASSERT_EQ(out.at(plane, plane ? 77 : 155, plane ? 49 : 99), (held + 32) / 64)
                        << "plane " << plane << " of " << r << "," << g << "," << b;
                }
            }
}

}  // namespace
