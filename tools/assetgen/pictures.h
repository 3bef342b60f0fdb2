#pragma once
#include <string>

// Writes every picture, the font, the animation and its palette into dir.
bool writePictures(const std::string& dir);
