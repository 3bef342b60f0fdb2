// Turns a 320x200 paletted frame into a yuv420p picture of any size by area
// averaging: each output sample is the average of the source area it
// covers, as if the frame were drawn with sharp square-edged pixels. A whole
// scale factor gives plain nearest-neighbour pixels; other sizes get edges
// that are blended across at most one output pixel, without ringing.
//
// The scaler remembers the frame it made last and writes only the output
// rows whose source rows changed (in their indices or in the colours of the
// indices they use). It can keep several pictures in turn: each is brought
// up to date from the picture it held when this scaler last wrote it.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace capture {

class PictureScaler {
public:
    // `vectors` allows the AVX2 pass across where the processor has it.
    PictureScaler(int width, int height, int pictures = 1, bool vectors = true);

    // Colours are BT.709, limited range. `planes` is picture number
    // `picture` and must hold what this scaler last wrote to it (anything
    // before the first time).
    void scale(const Uint8* pixels, const SDL_Color* palette, uint8_t* const planes[3], const int strides[3],
               int picture = 0);

    // For each output sample along one axis: the first source pixel it
    // covers and the shares of it and of the next two, summing to 256.
    struct Taps {
        std::vector<int> first;
        std::vector<int32_t> weight[3];
    };
    // The same across a row in blocks of eight samples, where no sample
    // mixes more than two pixels: the block's first source pixel, and for
    // each sample its first pixel counted from there and its two shares
    // packed in 16-bit halves.
    struct Blocks {
        std::vector<int> first;
        std::vector<int32_t> offset, shares;
    };

private:
    struct Plane {
        Taps x, y;
        Blocks blocks;  // empty where the plain loop serves
        int lineStride = 0;
        std::array<int32_t, 256> values{};
        std::vector<int32_t> lines;  // each source row filtered across, plus two lines of zeros
        std::vector<int> lastRow;    // for each output row, the last source row it takes
    };
    void filterAcross(Plane& plane, const Uint8* row, int r);
    void filterDown(const Plane& plane, const std::vector<bool>& stale, int y, uint8_t* out, int stride);

    std::array<Plane, 3> planes_;
    std::vector<Uint8> lastPixels_;
    // For each picture, the source rows changed since it was last written.
    std::vector<std::vector<bool>> stale_;
    bool first_ = true;
};

}  // namespace capture
