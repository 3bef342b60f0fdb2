// The platform of a live run: SDL's clock, display and event queue, and the
// song player's position.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "shell/screen.h"
#include "sound/song_player.h"

namespace {

// The era's 320x200 mode refreshed at 70 Hz; without vsync, full-screen
// presents are paced to that rate.
constexpr double kFramePeriodMs = 1000.0 / 70;
constexpr int kProbeFrames = 30;

class RealPlatform : public Platform {
public:
    Uint32 ticks() override { return SDL_GetTicks(); }
    void delay(Uint32 ms) override { SDL_Delay(ms); }

    SDL_Surface* attachDisplay(SDL_Surface* display) override {
        display_ = display;
        char driver[32] = "";
        SDL_VideoDriverName(driver, sizeof driver);
        pace_ = std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
        if (display->pitch == kScreenWidth) return display;
        shadow_ = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 8, 0, 0, 0, 0);
        if (!shadow_) return display;
        SDL_SetColors(shadow_, display->format->palette->colors, 0, display->format->palette->ncolors);
        return shadow_;
    }

    void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        bool whole = x == 0 && y == 0 && (w == 0 || w >= Uint32(s->w)) && (h == 0 || h >= Uint32(s->h));
        if (whole) paceFullFrame();
        if (s == shadow_ && display_) {
            copyShadowRows(y, h == 0 ? kScreenHeight : h);
            s = display_;
        }
        SDL_UpdateRect(s, x, y, w, h);
        if (s == display_) paletteDirty_ = false;
    }

    int setColors(SDL_Surface* s, SDL_Color* colours, int first, int count) override {
        if (s == shadow_ && display_) {
            SDL_SetColors(shadow_, colours, first, count);
            s = display_;
        }
        int result = SDL_SetColors(s, colours, first, count);
        if (s == display_) paletteDirty_ = true;
        return result;
    }

    int pollEvent(SDL_Event* e) override {
        // A palette change shows at once, as on the era's hardware: present
        // it when nothing else has by the next turn of the loop.
        if (paletteDirty_ && display_) updateRect(shadow_ ? shadow_ : display_, 0, 0, 0, 0);
        return SDL_PollEvent(e);
    }

    int songOrder(FMUSIC_MODULE* song) override { return FMUSIC_GetOrder(song); }
    int songRow(FMUSIC_MODULE* song) override { return FMUSIC_GetRow(song); }
    unsigned int randomSeed() override { return unsigned(std::time(nullptr)); }

private:
    void copyShadowRows(Sint32 y, Uint32 h) {
        if (SDL_LockSurface(display_) < 0) return;
        for (Uint32 row = Uint32(std::max<Sint32>(y, 0)); row < Uint32(y) + h && row < Uint32(kScreenHeight); ++row)
            std::memcpy(static_cast<Uint8*>(display_->pixels) + row * display_->pitch,
                        static_cast<Uint8*>(shadow_->pixels) + row * kScreenWidth, kScreenWidth);
        SDL_UnlockSurface(display_);
    }

    // Measures the first presents: if they come back much faster than any
    // display refreshes, there is no vsync and presents are paced here.
    void paceFullFrame() {
        Uint32 now = SDL_GetTicks();
        if (!pace_ && probed_ < kProbeFrames) {
            if (probed_ == 0) probeStart_ = now;
            if (++probed_ == kProbeFrames && now - probeStart_ < Uint32(kProbeFrames * 4)) pace_ = true;
        }
        if (pace_) {
            // Keep to a fixed 70 Hz schedule; after a stall (or a clock
            // that started again), start it afresh.
            double nowMs = now;
            if (nextFrameMs_ < nowMs - kFramePeriodMs || nextFrameMs_ > nowMs + kFramePeriodMs) nextFrameMs_ = nowMs;
            if (nextFrameMs_ > nowMs) SDL_Delay(Uint32(nextFrameMs_ - nowMs));
            nextFrameMs_ += kFramePeriodMs;
        }
    }

    SDL_Surface* display_ = nullptr;
    SDL_Surface* shadow_ = nullptr;
    bool pace_ = false;
    bool paletteDirty_ = false;
    int probed_ = 0;
    Uint32 probeStart_ = 0;
    double nextFrameMs_ = 0;
};

RealPlatform realPlatform;
Platform* current = &realPlatform;

}  // namespace

Platform& platform() { return *current; }
void setPlatform(Platform* p) { current = p ? p : &realPlatform; }
