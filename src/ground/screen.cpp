/*
 * Holds the Screen surface and puts pictures, fills and colour tables on it through the platform's
 * setColors and updateRect. A picture's palette is loaded onto Screen before its pixels are
 * blitted.
 */
#include "ground/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

SDL_Surface* Screen = nullptr;

void freeSurface(SDL_Surface*& surface) {
    if (!surface) return;
    SDL_FreeSurface(surface);
    surface = nullptr;
}

void applyPicturePalette(SDL_Surface* picture) {
    SDL_Palette* palette = picture->format->palette;
    // A picture or Screen without a palette leaves Screen's colours unchanged.
    if (!palette || !Screen->format->palette) return;
    setColors(Screen, palette->colors, 0, palette->ncolors);
}

void showPicture(SDL_Surface* picture) {
    applyPicturePalette(picture);
    if (SDL_UpperBlit(picture, nullptr, Screen, nullptr) < 0) std::fprintf(stderr, "BlitSurface error: %s\n", SDL_GetError());
    updateRect(Screen, 0, 0, Uint32(picture->w), Uint32(picture->h));
}

void fillScreen(SDL_Surface* surface, Uint8 colour, Uint8 update) {
    SDL_LockSurface(surface);
    // One memset over w*h bytes fills the whole surface only when its rows are packed, with pitch
    // equal to width.
    std::memset(surface->pixels, colour, size_t(surface->w) * surface->h);
    SDL_UnlockSurface(surface);
    if (update) updateRect(surface, 0, 0, Uint32(surface->w), Uint32(surface->h));
}

void updateWholeScreen() { updateRect(Screen, 0, 0, Uint32(Screen->w), Uint32(Screen->h)); }

void copyPictureColours(SDL_Surface* picture, SDL_Color colours[256]) {
    std::fill(colours, colours + 256, SDL_Color{0, 0, 0, 0});
    if (const SDL_Palette* palette = picture->format->palette)
        std::copy(palette->colors, palette->colors + std::clamp(palette->ncolors, 0, 256), colours);
}

void setAllPictureColours(SDL_Surface* picture) {
    SDL_Color colours[256];
    copyPictureColours(picture, colours);
    setColors(Screen, colours, 0, 256);
}

namespace {
// c0 + i * step, each operation rounded to double, truncated toward zero.
Uint8 rampValue(Uint8 c0, double step, int i) {
    double product = i * step;
    double value = c0 + product;
    return Uint8(int(value));
}
}  // namespace

void makeGradient(SDL_Color* colours, int first, int last, Uint8 r0, Uint8 g0, Uint8 b0, Uint8 r1, Uint8 g1,
                  Uint8 b1) {
    int n = last - first;
    // If first is past last, nothing is written; otherwise entries first to last inclusive are
    // set. With first 0, last 4, r0 0 and r1 255, the step is 63.75, so the reds are 0, 63, 127,
    // 191 and 255.
    if (n < 0) return;
    double stepR = double(int(r1) - int(r0)) / n;
    double stepG = double(int(g1) - int(g0)) / n;
    double stepB = double(int(b1) - int(b0)) / n;
    for (int i = 0; i <= n; ++i) {
        SDL_Color& c = colours[first + i];
        c.r = rampValue(r0, stepR, i);
        c.g = rampValue(g0, stepG, i);
        c.b = rampValue(b0, stepB, i);
    }
}
