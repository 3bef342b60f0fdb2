// The platform of a live run: the show's clock (SDL's, following the song as
// heard), SDL's display and event queue, and the song player's position. Whole frames and palette changes are paced to the
// display (platform/frame_pacing.h); partial updates show at once.
#include "platform/real_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/desktop_display.h"
#include "platform/frame_pacing.h"
#include "platform/frame_stats.h"
#include "platform/platform.h"
#include "platform/show_clock.h"
#include "shell/screen.h"
#include "sound/song_player.h"

namespace {

constexpr int kPollsBeforeIdling = 1000;

class RealPlatform : public Platform, private PresentTarget {
public:
    Uint32 ticks() override {
        if (palettePolled_) presentPalette();
        return Uint32(uint64_t(clock_.read(SDL_GetTicks(), songplayer::heardMs())));
    }
    void delay(Uint32 ms) override {
        if (paletteDirty_) presentPalette();
        waitedSinceFrame_ = true;
        SDL_Delay(ms);
    }

    SDL_Surface* attachDisplay(SDL_Surface* display) override {
        display_ = display;
        if (const char* log = std::getenv("GLIMMERHORN_CLOCK_LOG")) clockLog_ = std::fopen(log, "w");
        if (clockLog_) std::setvbuf(clockLog_, nullptr, _IOLBF, 0);
        keepWholePixels();
        char driver[32] = "";
        SDL_VideoDriverName(driver, sizeof driver);
        if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
            pacer_.paceOnClock();
        else
            pacer_.measure();
        if (display->pitch == kScreenWidth) return display;
        shadow_ = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 8, 0, 0, 0, 0);
        if (!shadow_) return display;
        SDL_SetColors(shadow_, display->format->palette->colors, 0, display->format->palette->ncolors);
        return shadow_;
    }

    void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        bool whole = x == 0 && y == 0 && (w == 0 || w >= Uint32(s->w)) && (h == 0 || h >= Uint32(s->h));
        const bool withPalette = paletteDirty_ && (s == display_ || s == shadow_);
        if (whole || withPalette)
            noteFrame(pacer_.showFrame([&] { present(s, x, y, w, h, withPalette); }));
        else
            present(s, x, y, w, h, false);
        if (clockLog_) logClocks();
        presentedSincePoll_ = true;
    }

    void keepStats(std::string (*sceneNow)()) { sceneNow_ = sceneNow; }
    std::string statsReport() const {
        return stats_.report(pacer_.refreshHz(), pacer_.refreshesPerFrame(), pacer_.measurements());
    }

    // A palette change waits for the drawing that follows it, so that both
    // show in the same frame; only the logical colours change here.
    int setColors(SDL_Surface* s, SDL_Color* colours, int first, int count) override {
        if (!display_ || (s != display_ && s != shadow_)) return SDL_SetColors(s, colours, first, count);
        if (paletteDirty_) presentPalette();
        paletteDirty_ = true;
        palettePolled_ = false;
        paletteSetAt_ = SDL_GetTicks();
        return s == shadow_ ? SDL_SetColors(s, colours, first, count) : SDL_SetPalette(s, SDL_LOGPAL, colours, first, count);
    }

    int pollEvent(SDL_Event* e) override {
        // With no drawing by the time the next frame is due, the palette
        // change shows on its own.
        if (paletteDirty_) {
            palettePolled_ = true;
            if (SDL_GetTicks() - paletteSetAt_ >= Uint32(pacer_.framePeriodMs() + 1)) presentPalette();
        }
        // A loop that only polls (a held picture) idles instead of spinning;
        // a change of the song position is still seen within a millisecond.
        // A frame drawn with a poll after each row is not slowed: it polls
        // far fewer times between presents.
        pollsSincePresent_ = presentedSincePoll_ ? 0 : std::min(pollsSincePresent_ + 1, kPollsBeforeIdling + 1);
        if (pollsSincePresent_ > kPollsBeforeIdling) SDL_Delay(1);
        presentedSincePoll_ = false;
        return SDL_PollEvent(e);
    }

    int songOrder(FMUSIC_MODULE* song) override { return FMUSIC_GetOrder(song); }
    int songRow(FMUSIC_MODULE* song) override { return FMUSIC_GetRow(song); }
    unsigned int randomSeed() override { return unsigned(std::time(nullptr)); }

private:
    // A palette change that meets another one, a delay, or a poll and a look
    // at the clock before any drawing: a frame of its own (the fades).
    void presentPalette() { updateRect(shadow_ ? shadow_ : display_, 0, 0, 0, 0); }

    void copyShadowRows(Sint32 y, Uint32 h) {
        if (SDL_LockSurface(display_) < 0) return;
        for (Uint32 row = Uint32(std::max<Sint32>(y, 0)); row < Uint32(y) + h && row < Uint32(kScreenHeight); ++row)
            std::memcpy(static_cast<Uint8*>(display_->pixels) + row * display_->pitch,
                        static_cast<Uint8*>(shadow_->pixels) + row * kScreenWidth, kScreenWidth);
        SDL_UnlockSurface(display_);
    }

    void present(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h, bool withPalette) {
        if (s == shadow_ && display_) {
            if (withPalette) y = 0, h = 0;
            copyShadowRows(y, h == 0 ? kScreenHeight : h);
            s = display_;
        }
        if (withPalette) {
            // Setting the display's physical colours shows the whole screen
            // at once, new pixels and new colours together.
            paletteDirty_ = palettePolled_ = false;
            SDL_Palette* colours = (shadow_ ? shadow_ : display_)->format->palette;
            SDL_SetPalette(display_, SDL_LOGPAL | SDL_PHYSPAL, colours->colors, 0, colours->ncolors);
        } else {
            SDL_UpdateRect(s, x, y, w, h);
        }
    }

    void noteFrame(double shownMs) {
        if (sceneNow_) stats_.frame(sceneNow_(), shownMs, pacer_.lateAfterMs(), waitedSinceFrame_);
        waitedSinceFrame_ = false;
    }

    // GLIMMERHORN_CLOCK_LOG names a file that gets a line for every present: the wall clock, the show's clock and the song heard, in
    // milliseconds (-1: none heard), for checking the two stay in step.
    void logClocks() {
        const Uint32 wall = SDL_GetTicks();
        const double heard = songplayer::heardMs();
        std::fprintf(clockLog_, "%u %.1f %.1f\n", wall, clock_.read(wall, heard), heard);
    }

    double nowMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(double ms) override { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }
    void presentAgain() override { SDL_UpdateRect(display_, 0, 0, 0, 0); }

    SDL_Surface* display_ = nullptr;
    SDL_Surface* shadow_ = nullptr;
    ShowClock clock_;
    std::FILE* clockLog_ = nullptr;
    FramePacer pacer_{*this};
    FrameStats stats_;
    std::string (*sceneNow_)() = nullptr;
    bool waitedSinceFrame_ = false;
    bool paletteDirty_ = false;
    bool palettePolled_ = false;
    Uint32 paletteSetAt_ = 0;
    bool presentedSincePoll_ = false;
    int pollsSincePresent_ = 0;
};

RealPlatform realPlatform;
Platform* current = &realPlatform;

}  // namespace

Platform& platform() { return *current; }
void setPlatform(Platform* p) { current = p ? p : &realPlatform; }

void keepFrameStats(std::string (*sceneNow)()) { realPlatform.keepStats(sceneNow); }
std::string frameStatsReport() { return realPlatform.statsReport(); }
