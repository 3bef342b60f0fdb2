// The platform of the show in a web browser: the page's clock, sleeping
// that hands the main thread back to the browser, presents drawn into the
// page's canvas through the display palette, and the page's keys. The show's
// loops block; built with Asyncify, every sleep and yield here returns to
// the browser and resumes the loop where it was.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "shell/screen.h"
#include "sound/song_player.h"

// Resolves after `ms` of the page's clock: a timer for the long part, then
// message-channel turns, which the browser runs without a timer's clamping.
EM_ASYNC_JS(void, sleepUntilJs, (double until), {
    await Module.glimmerhorn.sleepUntil(until);
});

EM_JS(void, drawJs, (const Uint8* pixels, const SDL_Color* colours, int x, int y, int w, int h), {
    Module.glimmerhorn.draw(HEAPU8, pixels, colours, x, y, w, h);
});

EM_JS(int, nextKeyJs, (), { return Module.glimmerhorn.nextKey(); });

namespace {

// The era's 320x200 mode refreshed at 70 Hz; presents keep to that rate.
constexpr double kFramePeriodMs = 1000.0 / 70;
// The longest the show runs before the browser gets a turn.
constexpr double kYieldPeriodMs = 8;

class WebPlatform : public Platform {
public:
    Uint32 ticks() override {
        if (palettePolled_) presentPalette();
        yieldIfDue();
        return Uint32(emscripten_get_now());
    }

    void delay(Uint32 ms) override {
        if (paletteDirty_) presentPalette();
        sleepUntil(emscripten_get_now() + ms);
    }

    SDL_Surface* attachDisplay(SDL_Surface* display) override {
        display_ = display;
        SDL_ShowCursor(SDL_DISABLE);
        shown_ = {};
        return display;
    }

    void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        if (s != display_) return;
        const bool whole = x == 0 && y == 0 && (w == 0 || w >= Uint32(s->w)) && (h == 0 || h >= Uint32(s->h));
        if (whole || paletteDirty_) paceFullFrame();
        if (paletteDirty_ || w == 0 || h == 0) x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;
        if (paletteDirty_) {
            // New colours show with the new pixels, over the whole screen.
            paletteDirty_ = palettePolled_ = false;
            std::memcpy(shown_.data(), display_->format->palette->colors, sizeof shown_);
        }
        const Sint32 left = std::max<Sint32>(x, 0), top = std::max<Sint32>(y, 0);
        const Sint32 right = std::min<Sint32>(x + Sint32(w), kScreenWidth);
        const Sint32 bottom = std::min<Sint32>(y + Sint32(h), kScreenHeight);
        if (right > left && bottom > top)
            drawJs(static_cast<const Uint8*>(display_->pixels), shown_.data(), left, top, right - left, bottom - top);
        yieldIfDue();
    }

    // A palette change waits for the drawing that follows it, so that both
    // show in the same frame.
    int setColors(SDL_Surface* s, SDL_Color* colours, int first, int count) override {
        if (s != display_) return SDL_SetColors(s, colours, first, count);
        if (paletteDirty_) presentPalette();
        paletteDirty_ = true;
        palettePolled_ = false;
        paletteSetAt_ = emscripten_get_now();
        return SDL_SetColors(s, colours, first, count);
    }

    int pollEvent(SDL_Event* e) override {
        // With no drawing by the time the next frame is due, the palette
        // change shows on its own.
        if (paletteDirty_) {
            palettePolled_ = true;
            if (emscripten_get_now() - paletteSetAt_ >= kFramePeriodMs + 1) presentPalette();
        }
        yieldIfDue();
        const int key = nextKeyJs();
        if (key == 0) return 0;
        std::memset(e, 0, sizeof *e);
        e->type = SDL_KEYDOWN;
        e->key.state = SDL_PRESSED;
        e->key.keysym.sym = SDLKey(key);
        return 1;
    }

    int songOrder(FMUSIC_MODULE* song) override { return FMUSIC_GetOrder(song); }
    int songRow(FMUSIC_MODULE* song) override { return FMUSIC_GetRow(song); }
    unsigned int randomSeed() override { return unsigned(std::time(nullptr)); }

private:
    void presentPalette() { updateRect(display_, 0, 0, 0, 0); }

    void sleepUntil(double until) {
        sleepUntilJs(until);
        lastYieldMs_ = emscripten_get_now();
    }

    void yieldIfDue() {
        if (emscripten_get_now() - lastYieldMs_ >= kYieldPeriodMs) sleepUntil(0);
    }

    // A fixed 70 Hz schedule; after a stall it starts afresh.
    void paceFullFrame() {
        const double now = emscripten_get_now();
        if (nextFrameMs_ < now - kFramePeriodMs || nextFrameMs_ > now + kFramePeriodMs) nextFrameMs_ = now;
        if (nextFrameMs_ > now) sleepUntil(nextFrameMs_);
        nextFrameMs_ += kFramePeriodMs;
    }

    SDL_Surface* display_ = nullptr;
    std::array<SDL_Color, 256> shown_{};
    bool paletteDirty_ = false;
    bool palettePolled_ = false;
    double paletteSetAt_ = 0;
    double lastYieldMs_ = 0;
    double nextFrameMs_ = 0;
};

WebPlatform webPlatform;
Platform* current = &webPlatform;

}  // namespace

Platform& platform() { return *current; }
void setPlatform(Platform* p) { current = p ? p : &webPlatform; }
