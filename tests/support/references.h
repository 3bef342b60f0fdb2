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

// A palette ramp: entries first to last go from `from` to `to`, each
// component trunc(c0 + i * ((c1 - c0) / (last - first))) in double precision.
inline void referenceRamp(SDL_Color* colours, int first, int last, SDL_Color from, SDL_Color to) {
    const double n = last - first;
    auto component = [n](Uint8 c0, Uint8 c1, int i) { return Uint8(int(c0 + i * ((c1 - c0) / n))); };
    for (int i = 0; i <= last - first; ++i) {
        SDL_Color& c = colours[first + i];
        c.r = component(from.r, to.r, i);
        c.g = component(from.g, to.g, i);
        c.b = component(from.b, to.b, i);
    }
}

// The bouncer's line, written out again: from the left end rightwards, y
// never falling (a rising line lies flat at y0), the sloped cases stepping
// along the longer axis and stopping short of the end point.
inline void referenceLine(int x0, int y0, int x1, int y1, Uint8 colour, Uint8* image) {
    const int left = x0 < x1 ? x0 : x1, right = x0 < x1 ? x1 : x0;
    const int top = y0, bottom = y1 > y0 ? y1 : y0;
    auto plot = [&](int x, int y) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) image[y * 320 + x] = colour;
    };
    const int dx = right - left, dy = bottom - top;
    if (dx == 0) {
        for (int y = top; y <= bottom; ++y) plot(left, y);
    } else if (dy == 0) {
        for (int x = left; x <= right; ++x) plot(x, top);
    } else if (double m = double(dy) / dx; m <= 1) {
        for (int e = 0; e < dx; ++e) plot(left + e, top + int(e * m));
    } else {
        const double k = 1 / m;
        for (int e = 0; e < dy; ++e) plot(left + int(e * k), top + e);
    }
}
