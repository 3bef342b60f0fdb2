// A picture file as the loaders read it: the header check, SDL's BMP loader,
// the checks after it, then what the scenes do with a picture they took.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ground/picture_file.h"
#include "ground/screen.h"

namespace {

const PictureNeeds kSceneNeeds[] = {
    kAnyPicture,
    {320, 3, 320, kMaxPictureSide},  // the divider
    exactSize(320, 200, true),       // a logo
    {304, 108, kMaxPictureSide, kMaxPictureSide},  // the font
    exactSize(320, 200),             // the mosaic
};

SDL_Surface* screen() {
    static SDL_Surface* surface = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    }();
    return surface;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_Surface* target = screen();
    if (size == 0) return 0;  // SDL makes no stream of no bytes
    SDL_Surface* picture = readPicture(SDL_RWFromConstMem(data, int(size)), "input.bmp", kAnyPicture);
    if (!picture) {
        // Every refusal names the file.
        if (std::strncmp(SDL_GetError(), "input.bmp: ", 11) != 0) std::abort();
        return 0;
    }
    for (const PictureNeeds& needs : kSceneNeeds)
        if (pictureFits(picture, "input.bmp", needs) && needs.allColours) {
            // The fades read all 256 entries.
            unsigned sum = 0;
            for (int i = 0; i < 256; ++i) sum += picture->format->palette->colors[i].r;
            if (sum == 0xffffffffu) std::abort();
        }
    SDL_Color colours[256];
    copyPictureColours(picture, colours);
    SDL_SetColors(target, colours, 0, 256);
    SDL_UpperBlit(picture, nullptr, target, nullptr);
    SDL_FreeSurface(picture);
    return 0;
}
