/*
 * Computes the whole scale and the black margins that centre the 320x200 picture.
 */
#include "platform/windows/screen_layout.h"

#include <algorithm>

#include "platform/platform.h"

ScreenLayout fitPicture(int width, int height) {
    // For 1920x1080 the scale is min(6, 5) = 5, which leaves left 160 and top 40.
    const int scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    return {scale, std::max(0, (width - kScreenWidth * scale) / 2), std::max(0, (height - kScreenHeight * scale) / 2)};
}

