#include "platform/windows/scaled_screen.h"

#include <SDL.h>
#include <dwmapi.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/windows/screen_layout.h"

extern "C" {
SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
void __real_SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
int __real_SDL_SetPalette(SDL_Surface* surface, int which, SDL_Color* colours, int first, int count);
// SDL's own default colours of an 8-bit screen, which blits onto a fresh
// screen map through.
void SDL_DitherColors(SDL_Color* colours, int bpp);
}

namespace {

int desktopWidth = 0;
int desktopHeight = 0;
// What the show draws into, and the window or screen it is shown on.
SDL_Surface* picture = nullptr;
SDL_Surface* shown = nullptr;
ScreenLayout layout{1, 0, 0};

int windowScale() {
    const char* scale = std::getenv("SDL12COMPAT_WINDOW_SCALING");
    return scale && std::atoi(scale) > 0 ? std::atoi(scale) : 1;
}

// Draws the picture's area (x, y, w, h) onto the window and shows it.
void drawScaled(int x, int y, int w, int h) {
    Uint32 colours[256] = {};
    const SDL_Palette* palette = picture->format->palette;
    for (int i = 0; i < palette->ncolors && i < 256; ++i)
        colours[i] = SDL_MapRGB(shown->format, palette->colors[i].r, palette->colors[i].g, palette->colors[i].b);
    if (SDL_LockSurface(shown) < 0) return;
    const int s = layout.scale;
    const size_t lineBytes = size_t(w) * size_t(s) * sizeof(Uint32);
    for (int row = y; row < y + h; ++row) {
        const Uint8* from = static_cast<const Uint8*>(picture->pixels) + row * picture->pitch + x;
        Uint8* line = static_cast<Uint8*>(shown->pixels) + (layout.top + row * s) * shown->pitch +
                      (layout.left + x * s) * int(sizeof(Uint32));
        Uint32* to = reinterpret_cast<Uint32*>(line);
        for (int i = 0; i < w; ++i)
            for (int k = 0; k < s; ++k) *to++ = colours[from[i]];
        for (int k = 1; k < s; ++k) std::memcpy(line + k * shown->pitch, line, lineBytes);
    }
    SDL_UnlockSurface(shown);
    __real_SDL_UpdateRect(shown, layout.left + x * s, layout.top + y * s, Uint32(w * s), Uint32(h * s));
    // A whole picture waits for the desktop's next refresh, as a present in
    // step with the display does (the frame pacer measures it). Without the
    // desktop's compositor this returns at once, and frames follow the clock.
    if (w == kScreenWidth && h == kScreenHeight) DwmFlush();
}

}  // namespace

extern "C" SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    if (width != kScreenWidth || height != kScreenHeight || bpp != 8)
        return __real_SDL_SetVideoMode(width, height, bpp, flags);
    // Before the first mode is set, the current mode is the desktop's.
    if (desktopWidth == 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        desktopWidth = info && info->current_w > 0 ? info->current_w : kScreenWidth;
        desktopHeight = info && info->current_h > 0 ? info->current_h : kScreenHeight;
    }
    const bool fullScreen = flags & SDL_FULLSCREEN;
    const int w = fullScreen ? desktopWidth : kScreenWidth * windowScale();
    const int h = fullScreen ? desktopHeight : kScreenHeight * windowScale();
    shown = __real_SDL_SetVideoMode(w, h, 32, fullScreen ? SDL_FULLSCREEN : 0);
    if (!shown) return nullptr;
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    layout = fitPicture(shown->w, shown->h);
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    if (!picture) picture = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 8, 0, 0, 0, 0);
    if (!picture) return nullptr;
    SDL_DitherColors(picture->format->palette->colors, 8);
    __real_SDL_SetPalette(picture, SDL_LOGPAL, picture->format->palette->colors, 0, 256);
    __real_SDL_UpdateRect(shown, 0, 0, 0, 0);
    return picture;
}

// As SDL does: a zero width or height means the whole of it, and an area
// that does not fit is not shown.
extern "C" void __wrap_SDL_UpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (surface != picture || !shown) return __real_SDL_UpdateRect(surface, x, y, w, h);
    if (w == 0) w = kScreenWidth;
    if (h == 0) h = kScreenHeight;
    if (x < 0 || y < 0 || int(x + w) > kScreenWidth || int(y + h) > kScreenHeight) return;
    drawScaled(x, y, int(w), int(h));
}

// The picture's colours are its logical ones; setting the physical ones too
// shows the whole picture in them at once.
extern "C" int __wrap_SDL_SetPalette(SDL_Surface* surface, int which, SDL_Color* colours, int first, int count) {
    const int result = __real_SDL_SetPalette(surface, which, colours, first, count);
    if (surface == picture && shown && (which & SDL_PHYSPAL)) drawScaled(0, 0, kScreenWidth, kScreenHeight);
    return result;
}
