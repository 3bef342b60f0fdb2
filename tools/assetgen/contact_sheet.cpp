/*
 * Lays pictures out four to a row in 320x200 cells with 8-pixel gaps on a dark grey canvas, then
 * writes the canvas as an 8-bit RGB PNG through libpng. Pictures larger than a cell are cropped at
 * its right and bottom edges. Smaller ones leave the backdrop showing.
 */
#include "assetgen/contact_sheet.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kColumns = 4, kCellW = 320, kCellH = 200, kGap = 8;

bool writePng(const std::string& path, const Canvas& canvas) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(size_t(canvas.w) * 3);
    // libpng reports errors by longjmp back to this setjmp; a nonzero return leaves ok false and
    // skips straight to cleanup.
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(canvas.w), png_uint_32(canvas.h), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < canvas.h; ++y) {
            for (int x = 0; x < canvas.w; ++x) {
                Colour8 c = to8(canvas.at(x, y));
                std::copy(c.begin(), c.begin() + 3, row.begin() + 3 * x);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Runs on success and on failure, freeing whatever was created.
    png_destroy_write_struct(&png, &info);
    // The file is closed in every case; the result is false if writing or closing failed.
    return std::fclose(file) == 0 && ok;
}
}  // namespace

bool ContactSheet::write(const std::string& path) const {
    // Rounds up, so five pictures need two rows; the sheet is 4*328 + 8 = 1320 wide.
    int rows = int(pictures_.size() + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * (kCellW + kGap) + kGap, rows * (kCellH + kGap) + kGap, rgb8(40, 40, 44));
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const Canvas& p = pictures_[i];
        int ox = kGap + int(i % kColumns) * (kCellW + kGap), oy = kGap + int(i / kColumns) * (kCellH + kGap);
        for (int y = 0; y < std::min(p.h, kCellH); ++y)
            for (int x = 0; x < std::min(p.w, kCellW); ++x) sheet.at(ox + x, oy + y) = p.at(x, y);
    }
    return writePng(path, sheet);
}
