// How the 320x200 mode meets a Windows desktop: full screen at the desktop's
// own resolution (the default) or a window, in both cases scaled by whole
// pixels by the scaled screen.
#include "platform/desktop_display.h"

#include "platform/windows/scaled_screen.h"
#include "platform/windows/screen_layout.h"

namespace {

bool windowed = false;
int requestedScale = 0;
int chosenScale = 1;

}  // namespace

void requestWindow(int scale) {
    windowed = true;
    requestedScale = scale;
}

Uint32 videoModeFlags() {
    if (!windowed) return SDL_FULLSCREEN;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const bool known = info && info->current_w > 0 && info->current_h > 0;
    chosenScale = requestedScale > 0 ? requestedScale : known ? windowScaleFor(info->current_w, info->current_h) : 1;
    return 0;
}

int windowPixelScale() { return chosenScale; }

// The scaled screen already keeps whole pixels.
void keepWholePixels() {}
