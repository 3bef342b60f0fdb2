// The desktop icons the generator draws: one square RGBA PNG per size, the
// tile opaque, the rounded corners transparent.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

struct RgbaImage {
    png_uint_32 w = 0, h = 0;
    std::vector<png_byte> pixels;
    // Each pixel is four bytes with alpha last, and rows are w pixels apart because readRgba asks
    // libpng for a packed RGBA buffer.
    png_byte alpha(png_uint_32 x, png_uint_32 y) const { return pixels[(y * w + x) * 4 + 3]; }
};

bool readRgba(const std::string& path, RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format is set after begin_read and before PNG_IMAGE_SIZE, which sizes the buffer from
    // it. This way any stored format is converted to RGBA.
    png.format = PNG_FORMAT_RGBA;
    image.w = png.width;
    image.h = png.height;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

class IconSizes : public ::testing::TestWithParam<int> {};

TEST_P(IconSizes, SquareOpaqueTileWithTransparentCorners) {
    const png_uint_32 size = png_uint_32(GetParam());
    RgbaImage icon;
    ASSERT_TRUE(readRgba(std::string(ASSET_DIR) + "/icons/glimmerhorn-" + std::to_string(size) + ".png", icon));
    EXPECT_EQ(icon.w, size);
    EXPECT_EQ(icon.h, size);
    // The top-left and bottom-right corners stand for the rounded corners, and the centre stands
    // for the opaque tile.
    EXPECT_EQ(icon.alpha(0, 0), 0);
    EXPECT_EQ(icon.alpha(size - 1, size - 1), 0);
    EXPECT_EQ(icon.alpha(size / 2, size / 2), 255);
}

// Names each case by its size, from Size16 to Size256.
INSTANTIATE_TEST_SUITE_P(Generated, IconSizes, ::testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

}  // namespace
