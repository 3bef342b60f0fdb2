/*
 * Builds a zeroed 256-entry table, copies the picture's palette over its start when it has one,
 * and sets the Screen's colours from it.
 */
#include "scenes/picture_palette.h"

#include <algorithm>

#include "platform/platform.h"
#include "shell/screen.h"

void setFullPictureColours(SDL_Surface* picture) {
    SDL_Color colours[256] = {};
    // A picture without a palette sets every colour to black.
    if (const SDL_Palette* palette = picture->format->palette)
        std::copy(palette->colors, palette->colors + std::clamp(palette->ncolors, 0, 256), colours);
    setColors(Screen, colours, 0, 256);
}
