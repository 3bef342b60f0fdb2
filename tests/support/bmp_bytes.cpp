/*
 * Builds BMP files in memory: a 14-byte file header, a 40-byte info header, an optional colour
 * table, then rows stored bottom-up and padded to four bytes.
 */
#include "support/bmp_bytes.h"

namespace {
// Writes the value little-endian, low byte first, as BMP headers require.
void put16(std::vector<Uint8>& b, unsigned v) {
    b.push_back(Uint8(v));
    b.push_back(Uint8(v >> 8));
}
void put32(std::vector<Uint8>& b, unsigned v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
}  // namespace

std::vector<Uint8> bmpBytes(int width, int height, int bitsPerPixel, int paletteColours) {
    // Rounds each row up to whole 32-bit words. For example, width 3 at 24 bits is 9 bytes, padded
    // to 12.
    int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    int tableBytes = bitsPerPixel <= 8 ? paletteColours * 4 : 0;
    unsigned pixelOffset = 14 + 40 + unsigned(tableBytes);
    std::vector<Uint8> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, pixelOffset + unsigned(rowBytes * height));
    put32(b, 0);
    put32(b, pixelOffset);
    put32(b, 40);
    put32(b, unsigned(width));
    put32(b, unsigned(height));
    put16(b, 1);
    put16(b, unsigned(bitsPerPixel));
    put32(b, 0);  // BI_RGB
    put32(b, unsigned(rowBytes * height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, bitsPerPixel <= 8 ? unsigned(paletteColours) : 0);
    put32(b, 0);
    for (int i = 0; i < tableBytes / 4; ++i) {
        b.push_back(Uint8(i / 2));  // blue, green, red, reserved
        b.push_back(Uint8(255 - i));
        b.push_back(Uint8(i));
        b.push_back(0);
    }
    // BMP stores the bottom row first, so y counts down.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<Uint8> row(size_t(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            unsigned index = paletteColours == 1 ? 0 : unsigned(x + y) % 2;
            if (bitsPerPixel >= 24) {
                for (int c = 0; c < bitsPerPixel / 8; ++c) row[size_t(x * (bitsPerPixel / 8) + c)] = Uint8(index * 200);
            } else {
                int bit = x * bitsPerPixel;
                // Packs pixels from the high bits of each byte. For example, at 4 bits x 1 starts
                // at bit 4 and is shifted by 8 - 4 - 4 = 0, filling the low nibble.
                row[size_t(bit / 8)] |= Uint8(index << (8 - bitsPerPixel - bit % 8));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}
