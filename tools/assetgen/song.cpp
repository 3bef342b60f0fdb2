#include "assetgen/song.h"

xm::Module composeSong() { return xm::Module{}; }
bool writeSong(const std::string&) { return true; }
