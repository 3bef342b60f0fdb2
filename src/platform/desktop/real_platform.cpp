// The platform of a live run on the desktop: the show's clock (SDL's,
// following the song as heard), SDL's display and event queue, and the song
// player's position. Whole frames and palette changes are paced to the
// display (platform/frame_pacing.h); partial updates show at once.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/desktop/desktop_display.h"
#include "platform/frame_pacing.h"
#include "platform/frame_stats.h"
#include "platform/display_rules.h"
#include "platform/show_clock.h"
#include "sound/song_player.h"

namespace {

constexpr int kPollsBeforeIdling = 1000;

class RealPlatform : public DisplayRules, private PresentTarget {
public:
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
        const bool withPalette = palettePending() && isDisplay(s);
        if (whole || withPalette)
            noteFrame(pacer_.showFrame([&] { present(s, x, y, w, h, withPalette); }));
        else
            present(s, x, y, w, h, false);
        if (clockLog_) logClocks();
        presentedSincePoll_ = true;
    }

    Uint32 videoModeFlags() override { return desktopVideoModeFlags(); }
    void keepFrameStats(std::string (*sceneNow)()) override { sceneNow_ = sceneNow; }
    std::string frameStatsReport() override {
        return stats_.report(pacer_.refreshHz(), pacer_.refreshesPerFrame(), pacer_.measurements());
    }

    int songOrder(FMUSIC_MODULE* song) override { return FMUSIC_GetOrder(song); }
    int songRow(FMUSIC_MODULE* song) override { return FMUSIC_GetRow(song); }
    unsigned int randomSeed() override { return unsigned(std::time(nullptr)); }

private:
    Uint32 clockTicks() override { return liveTicks(clock_, SDL_GetTicks()); }
    void sleepFor(Uint32 ms) override {
        waitedSinceFrame_ = true;
        SDL_Delay(ms);
    }
    bool isDisplay(SDL_Surface* s) const override { return display_ && (s == display_ || s == shadow_); }
    // Only the logical colours change here; the physical ones with the frame.
    int setDisplayColours(SDL_Surface* s, SDL_Color* colours, int first, int count) override {
        return s == shadow_ ? SDL_SetColors(s, colours, first, count) : SDL_SetPalette(s, SDL_LOGPAL, colours, first, count);
    }
    double paletteClock() override { return SDL_GetTicks(); }
    // With no drawing by the time the next frame is due, the palette change
    // shows on its own.
    bool paletteOverdue(double setAt) override {
        return paletteClock() - setAt >= double(Uint32(pacer_.framePeriodMs() + 1));
    }

    int nextEvent(SDL_Event* e) override {
        // A loop that only polls (a held picture) idles instead of spinning;
        // a change of the song position is still seen within a millisecond.
        // A frame drawn with a poll after each row is not slowed: it polls
        // far fewer times between presents.
        pollsSincePresent_ = presentedSincePoll_ ? 0 : std::min(pollsSincePresent_ + 1, kPollsBeforeIdling + 1);
        if (pollsSincePresent_ > kPollsBeforeIdling) SDL_Delay(1);
        presentedSincePoll_ = false;
        // The system is asked for new events once a millisecond at most, and
        // events already queued are served in between: a scene that polls
        // after each row polls 200 times a frame, and under Wine each ask is
        // a round trip to its server.
        const Uint32 now = SDL_GetTicks();
        if (now != lastPumpMs_) {
            SDL_PumpEvents();
            lastPumpMs_ = now;
        }
        return SDL_PeepEvents(e, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0 ? 1 : 0;
    }

    void presentPalette() override { updateRect(shadow_ ? shadow_ : display_, 0, 0, 0, 0); }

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
            paletteShown();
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

    // GLIMMERHORN_CLOCK_LOG names a file that gets a line for every
    // present: the wall clock, the show's clock and the song heard, in
    // milliseconds (-1: none heard), for checking the two stay in step.
    void logClocks() {
        const Uint32 wall = SDL_GetTicks();
        std::fprintf(clockLog_, "%u %u %.1f\n", wall, liveTicks(clock_, wall), songplayer::heardMs());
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
    bool presentedSincePoll_ = false;
    int pollsSincePresent_ = 0;
    Uint32 lastPumpMs_ = 0;
};

}  // namespace

Platform& livePlatform() {
    static RealPlatform realPlatform;
    return realPlatform;
}
