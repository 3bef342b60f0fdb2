// The picture on the display, for a backend that keeps it itself: the
// screen's 320x200 colour indices as presented. A present brings the rows of
// its area from the screen surface, clipped to the screen; the rest of the
// picture stays as earlier presents left it.
#pragma once
#include <vector>

#include "platform/platform.h"

class DisplayedPicture {
public:
    // Copies the area at x, y of w by h pixels from `screen`, clipped to the
    // screen, and returns the area copied (a zero width or height: none).
    // Only a surface of one byte a pixel is copied from.
    SDL_Rect bring(SDL_Surface* screen, int x, int y, int w, int h);
    const std::vector<Uint8>& pixels() const { return pixels_; }

private:
    std::vector<Uint8> pixels_ = std::vector<Uint8>(size_t(kScreenWidth) * kScreenHeight, 0);
};
