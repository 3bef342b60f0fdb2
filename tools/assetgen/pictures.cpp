#include "assetgen/pictures.h"

bool writePictures(const std::string&) { return true; }
