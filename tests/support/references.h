// Independent references the tests compare the show against.
#pragma once
#include <SDL.h>

#include <cstdint>

// The show's random generator, written out again.
struct ReferenceRand {
    uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7fff);
    }
};

// A font picture (304 x 108) whose pixels tell which cell they belong to
// (10 + cell) and where in the cell they lie (a diagonal of 5); the bottom
// six rows of each cell are transparent 255.
inline Uint8 fontFixturePixel(int x, int y) {
    constexpr int kCellW = 16, kCellH = 36, kPerRow = 19;
    int cell = (y / kCellH) * kPerRow + x / kCellW;
    int cx = x % kCellW, cy = y % kCellH;
    if (cy >= 30) return 255;
    if (cx == cy % kCellW) return 5;
    return Uint8(10 + cell);
}
