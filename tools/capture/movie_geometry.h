// The movie's settings and the size of its pictures.
#pragma once
#include <string>

#include "capture/options.h"

namespace capture {

struct MovieSettings {
    int fps = 60;
    Aspect aspect = Aspect::Square;
    int scale = 0;
    std::string preset = "ultrafast";
    int crf = kDefaultCrf;
};

// The picture size in the movie for these settings: square pixels at 1080
// lines (1728x1080), whole pixels (320x200 times the scale), or the era's
// tall pixels on a 4:3 picture (1440x1080).
void movieFrameSize(const MovieSettings& settings, int& width, int& height);

}  // namespace capture
