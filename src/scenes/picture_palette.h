// Sets all 256 Screen colours from a picture's palette. A picture that
// declares fewer colours leaves the remaining entries black, so nothing past
// its colour table is ever read.
#pragma once
#include <SDL.h>

void setFullPictureColours(SDL_Surface* picture);
