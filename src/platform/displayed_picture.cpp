/*
 * Copies a presented area's rows from an 8-bit screen surface into the kept 320x200 picture,
 * clipped to the screen.
 */
#include "platform/displayed_picture.h"

#include <algorithm>
#include <cstring>

SDL_Rect DisplayedPicture::bring(SDL_Surface* screen, int x, int y, int w, int h) {
    // Clipping example: x = -10 and w = 50 give left 0 and right 40, so 40 bytes a row are copied.
    const int left = std::max(x, 0), right = std::min(x + w, kScreenWidth);
    const int top = std::max(y, 0), bottom = std::min(y + h, kScreenHeight);
    // An area wholly off screen, or a surface that is not 8-bit or has no pixels, copies nothing
    // and returns an empty rectangle.
    if (left >= right || top >= bottom || screen->format->BitsPerPixel != 8 || !screen->pixels) return SDL_Rect{};
    SDL_LockSurface(screen);
    const Uint8* rows = static_cast<const Uint8*>(screen->pixels);
    for (int row = top; row < bottom; ++row)
        std::memcpy(&pixels_[size_t(row) * kScreenWidth + left], rows + size_t(row) * screen->pitch + left,
                    size_t(right - left));
    SDL_UnlockSurface(screen);
    return SDL_Rect{Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
}
