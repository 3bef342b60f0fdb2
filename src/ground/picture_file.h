// Pictures as the scenes need them. A picture is taken only when its scene
// can draw it: 8 bits per pixel with the colour table its file declares,
// at most kMaxPictureSide pixels a side, and the size its scene reads
// where it reads a fixed one. Otherwise the load fails and the SDL error
// names the file and the fault.
#pragma once
#include <SDL.h>

constexpr int kMaxPictureSide = 4096;

struct PictureNeeds {
    int minWidth = 1, minHeight = 1;
    int maxWidth = kMaxPictureSide, maxHeight = kMaxPictureSide;
    bool allColours = false;  // a full 256-entry palette, for scenes that read all of it
};

constexpr PictureNeeds kAnyPicture{};
constexpr PictureNeeds exactSize(int width, int height, bool allColours = false) {
    return PictureNeeds{width, height, width, height, allColours};
}

SDL_Surface* loadPicture(const char* fileName, const PictureNeeds& needs);
// As loadPicture, from a stream that it closes; `name` is for the messages.
// A null stream leaves the SDL error that its opening set.
SDL_Surface* readPicture(SDL_RWops* stream, const char* name, const PictureNeeds& needs);
// Whether a loaded picture meets the needs; if not, sets the SDL error.
bool pictureFits(const SDL_Surface* picture, const char* name, const PictureNeeds& needs);
