#pragma once
#include <string>

#include "xm/xm_writer.h"

// The show's song as a module, and the file "intro.xm" written into dir.
xm::Module composeSong();
bool writeSong(const std::string& dir);
