// The platform of the show in a web browser: the page's clock following the
// song as heard (platform/show_clock.h), sleeping
// that hands the main thread back to the browser, presents drawn into the
// page's canvas through the display palette and paced to the display's
// refresh as on the desktop (platform/frame_pacing.h), and the page's keys.
// The show's loops block; built with Asyncify, every sleep and yield here
// returns to the browser and resumes the loop where it was.
#include <emscripten.h>

#include <array>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/frame_pacing.h"
#include "platform/live_start.h"
#include "platform/display_rules.h"
#include "platform/displayed_picture.h"
#include "platform/show_clock.h"
#include "platform/update_area.h"
#include "sound/song_player.h"

// Returns to the browser at least once and resumes when the page's clock
// reaches `until` (web/page/page.js: a timer for the long part, then
// message-channel turns, which browsers run without a timer's clamping).
// The page resumes the show (resumeShow), so that the show's exit, which
// unwinds out of a resume, does not surface as an unhandled rejection.
EM_JS(void, sleepUntilJs, (double until), {
    return Asyncify.handleSleep((wakeUp) => {
        Module.glimmerhorn.sleepUntil(until).then(() => Module.glimmerhorn.resumeShow(wakeUp));
    });
});

EM_JS(void, drawJs, (const Uint8* pixels, const SDL_Color* colours, int x, int y, int w, int h), {
    Module.glimmerhorn.draw(HEAPU8, pixels, colours, x, y, w, h);
});

// Returns in the page's animation-frame callbacks of the first display
// refresh numbered `target` or later, and at least the next one; at once
// in a hidden page, which has none, and after 100 ms without one. Gives the
// latest refresh's number.
EM_JS(int, untilRefreshJs, (int target), {
    return Asyncify.handleSleep((wakeUp) => {
        Module.glimmerhorn.untilRefresh(target).then((refresh) => Module.glimmerhorn.resumeShow(wakeUp, refresh));
    });
});

// The latest gaps between display refreshes, at most `most`; how many there are.
EM_JS(int, refreshGapsJs, (double* gaps, int most), { return Module.glimmerhorn.refreshGaps(HEAPF64, gaps, most); });

EM_JS(int, nextKeyJs, (), { return Module.glimmerhorn.nextKey(); });

namespace {

constexpr int kRefreshGaps = 20;
// The longest the show runs before the browser gets a turn.
constexpr double kYieldPeriodMs = 8;

class WebPlatform : public DisplayRules {
public:
    SDL_Surface* attachDisplay(SDL_Surface* display) override {
        display_ = display;
        SDL_ShowCursor(SDL_DISABLE);
        return display;
    }

    // Every present waits for its frame.
    void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        if (s != display_ || !updateArea(s, x, y, w, h)) return;
        paceFrame();
        show(x, y, w, h);
    }

    int songOrder(FMUSIC_MODULE* song) override { return FMUSIC_GetOrder(song); }
    int songRow(FMUSIC_MODULE* song) override { return FMUSIC_GetRow(song); }
    unsigned int randomSeed() override { return unsigned(std::time(nullptr)); }

private:
    Uint32 clockTicks() override {
        yieldIfDue();
        return liveTicks(clock_, emscripten_get_now());
    }
    void sleepFor(Uint32 ms) override { sleepUntil(emscripten_get_now() + ms); }
    bool isDisplay(SDL_Surface* s) const override { return s == display_; }
    int setDisplayColours(SDL_Surface* s, SDL_Color* colours, int first, int count) override {
        return SDL_SetColors(s, colours, first, count);
    }
    double paletteClock() override { return emscripten_get_now(); }
    // With no drawing by the time the next frame is due, the palette change
    // shows on its own.
    bool paletteOverdue(double setAt) override { return paletteClock() - setAt >= framePeriodMs_ + 1; }

    int nextEvent(SDL_Event* e) override {
        yieldIfDue();
        const int key = nextKeyJs();
        if (key == 0) return 0;
        std::memset(e, 0, sizeof *e);
        e->type = SDL_KEYDOWN;
        e->key.state = SDL_PRESSED;
        e->key.keysym.sym = SDLKey(key);
        return 1;
    }

    // The display keeps what was presented; new colours apply to all of it.
    void show(Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
        SDL_Rect drawn = displayed_.bring(display_, x, y, int(w), int(h));
        if (palettePending()) {
            paletteShown();
            std::memcpy(shown_.data(), display_->format->palette->colors, sizeof shown_);
            drawn = SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
        }
        if (drawn.w > 0 && drawn.h > 0) drawJs(displayed_.pixels().data(), shown_.data(), drawn.x, drawn.y, drawn.w, drawn.h);
        // Drawn at a refresh, the picture shows at that refresh once the
        // browser has the main thread back.
        if (atRefresh_)
            sleepUntil(0);
        else
            yieldIfDue();
    }

    // A palette change with no drawing after it shows on its own, in a frame
    // of its own (the fades).
    void presentPalette() override {
        paceFrame();
        show(0, 0, 0, 0);
    }

    void sleepUntil(double until) {
        sleepUntilJs(until);
        lastYieldMs_ = emscripten_get_now();
    }

    void yieldIfDue() {
        if (emscripten_get_now() - lastYieldMs_ >= kYieldPeriodMs) sleepUntil(0);
    }

    // Where the page finds the display's refresh steady, a frame shows at a
    // refresh and stays for as many refreshes as bring it nearest 70 frames
    // a second. Otherwise (a hidden page, uneven refreshes) frames keep the
    // clock's schedule, which starts afresh when they come back to it.
    void paceFrame() {
        std::vector<double> gaps(kRefreshGaps);
        gaps.resize(size_t(refreshGapsJs(gaps.data(), kRefreshGaps)));
        const double refreshMs = gaps.size() == kRefreshGaps ? steadyRefreshMs(gaps) : 0;
        atRefresh_ = refreshMs > 0;
        if (atRefresh_) {
            const int holds = refreshesPerFrame(1000 / refreshMs);
            framePeriodMs_ = holds * refreshMs;
            shownAtRefresh_ = untilRefreshJs(shownAtRefresh_ + holds);
            lastYieldMs_ = emscripten_get_now();
            schedule_.restart();
            return;
        }
        framePeriodMs_ = 1000 / kDesignFps;
        const double now = emscripten_get_now();
        const double due = schedule_.frameDue(now);
        if (due > now) sleepUntil(due);
    }

    ShowClock clock_;
    SDL_Surface* display_ = nullptr;
    std::array<SDL_Color, 256> shown_{};
    DisplayedPicture displayed_;
    double lastYieldMs_ = 0;
    ClockSchedule schedule_;
    double framePeriodMs_ = 1000 / kDesignFps;
    bool atRefresh_ = false;
    int shownAtRefresh_ = 0;
};

}  // namespace

Platform& livePlatform() {
    static WebPlatform webPlatform;
    return webPlatform;
}

void prepareLiveRun(const LiveDisplay&) {
    // SDL keeps the screen in memory; this platform draws it on the page.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}
