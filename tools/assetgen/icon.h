// The desktop icon: a golden horn with a glint on a night-blue tile.
#pragma once
#include <string>

// Writes glimmerhorn-N.png (RGBA, N by N pixels) for each icon size into dir.
bool writeIcons(const std::string& dir);
