// The display surface every scene draws into, and the helpers that put
// pictures and colours on it.
#pragma once
#include <SDL.h>

#include "platform/platform.h"

// kScreenWidth x kScreenHeight, 8 bits; pixel (x, y) is byte
// y * kScreenWidth + x of its pixels.
extern SDL_Surface* Screen;

// Frees the surface, if set, and nulls the pointer.
void freeSurface(SDL_Surface*& surface);

// Any size of 8-bit picture with its colour table (see shell/picture_file.h),
// or null with the SDL error naming the file and the fault.
SDL_Surface* loadPicture(const char* fileName);
void applyPicturePalette(SDL_Surface* picture);
void showPicture(SDL_Surface* picture);
void fillScreen(SDL_Surface* surface, Uint8 colour, Uint8 update);
void updateWholeScreen();
// A picture's 256 palette entries; entries past the colours it declares are
// black, so nothing beyond its colour table is read.
void copyPictureColours(SDL_Surface* picture, SDL_Color colours[256]);
// Sets all 256 Screen colours from a picture (see copyPictureColours).
void setAllPictureColours(SDL_Surface* picture);
void makeGradient(SDL_Color* colours, int first, int last, Uint8 r0, Uint8 g0, Uint8 b0, Uint8 r1, Uint8 g1,
                  Uint8 b1);
