#include "capture/movie_geometry.h"

#include "ground/screen.h"

namespace capture {

namespace {

// The 4:3 picture: pixels 1.2 times taller than wide, shown at 1440x1080.
constexpr int kMonitorWidth = 1440, kMonitorHeight = 1080;
// Square pixels at 1080 lines: 5.4 times 320x200.
constexpr int kSquareWidth = 1728, kSquareHeight = 1080;

}  // namespace

void movieFrameSize(const MovieSettings& s, int& width, int& height) {
    if (s.aspect == Aspect::Square && s.scale == 0) {
        width = kSquareWidth;
        height = kSquareHeight;
    } else if (s.aspect == Aspect::Square) {
        width = kScreenWidth * s.scale;
        height = kScreenHeight * s.scale;
    } else {
        width = kMonitorWidth;
        height = kMonitorHeight;
    }
}

}  // namespace capture
