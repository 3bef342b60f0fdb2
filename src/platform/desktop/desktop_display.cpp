#include "platform/desktop/desktop_display.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

bool windowed = false;
int windowScale = 0;

// The largest whole scale whose window, with room for its frame, fits.
int fittingScale() {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || info->current_w <= 0 || info->current_h <= 0) return 1;
    int scale = std::min(info->current_w * 9 / 10 / kScreenWidth, info->current_h * 9 / 10 / kScreenHeight);
    return std::max(scale, 1);
}

}  // namespace

void requestWindow(int scale) {
    windowed = true;
    windowScale = scale;
}

Uint32 desktopVideoModeFlags() {
    if (!windowed) return SDL_FULLSCREEN;
    int scale = windowScale > 0 ? windowScale : fittingScale();
    // The SDL 1.2 layer over SDL 2 sizes its windows by this factor (on
    // Windows, the scaled screen of platform/windows/ does).
#ifdef _WIN32
    _putenv_s("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str());
#else
    setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str(), 1);
#endif
    return 0;
}

// Where SDL 1.2 is the layer over SDL 2, its window's renderer is asked for
// whole-number scaling; elsewhere nothing is done.
void keepWholePixels() {
#ifndef _WIN32
    using GetWindow = void* (*)();
    using GetRenderer = void* (*)(void*);
    using SetIntegerScale = int (*)(void*, int);
    auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!getWindow || !sdl2) return;
    auto getRenderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    auto setIntegerScale = reinterpret_cast<SetIntegerScale>(dlsym(sdl2, "SDL_RenderSetIntegerScale"));
    void* window = getWindow();
    void* renderer = window && getRenderer ? getRenderer(window) : nullptr;
    if (renderer && setIntegerScale) setIntegerScale(renderer, 1);
    dlclose(sdl2);
#endif
}
