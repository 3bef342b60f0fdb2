/*
 * Runs the show on simulated time measured in units, where every millisecond, audio sample frame
 * and video frame is a whole number of units. The show reaches it through the display rules it
 * overrides, and everything that moves time goes through advance. Advance steps the clock one
 * frame boundary at a time, renders the offline song up to each step and shows a lone pending
 * palette change. A present moves time to the next boundary and captures the displayed picture as
 * a numbered frame.
 */
#include "platform/virtual/virtual_platform.h"

#include <algorithm>
#include <cstring>

#include "platform/update_area.h"

// Null also clears the installed platform, so platform() falls back to the live one.
void useVirtualPlatform(VirtualPlatform* vp) {
    setPlatform(vp);
    songplayer::setOutput(vp ? songplayer::Output::Offline : songplayer::Output::Automatic);
}

// The poll step is set after fps_, because unitsPerMs depends on it: at 70 fps, 0.05 ms is 0.05 ×
// 30870 = 1543 units.
VirtualPlatform::VirtualPlatform(int fps) : fps_(fps > 0 ? fps : 70) {
    setPollStepMs(0.05);
}

void VirtualPlatform::setPollStepMs(double ms) {
    // The step is at least one unit, so a loop that only polls always moves time.
    pollStep_ = std::max<uint64_t>(1, uint64_t(ms * double(unitsPerMs())));
}

void VirtualPlatform::advance(uint64_t units) {
    const uint64_t target = now_ + units;
    while (now_ < target) {
        // Stops at whichever comes first, the next boundary or the target: from 100000 with
        // 1000000 units, it stops at 441000, 882000, then 1100000.
        now_ = std::min(target, (now_ / unitsPerFrame() + 1) * unitsPerFrame());
        renderSongToNow();
        if (onAdvance) onAdvance(now_);
        // A whole frame has passed since a palette change with no drawing.
        if (palettePending() && !presenting_ && now_ % unitsPerFrame() == 0 &&
            double(now_) - paletteSetAt() >= double(unitsPerFrame()))
            show(display_, SDL_Rect{0, 0, 0, 0});
    }
}

void VirtualPlatform::renderSongToNow() {
    // A position script replaces the mixed song, so nothing is rendered while one is set.
    if (!script_ && songplayer::activeOutput() == songplayer::Output::Offline)
        songplayer::renderOffline(now_ / unitsPerSampleFrame(), sink_, sinkUser_);
}

void VirtualPlatform::setPosition(int order, int row) {
    // The scripted position stays the same at every time.
    script_ = [order, row](Uint32) { return std::make_pair(order, row); };
}

void VirtualPlatform::queueEvent(const SDL_Event& event, Uint32 atMs) {
    // Polls look only at the front, so an event queued after a later-timed one waits behind it.
    events_.emplace_back(atMs, event);
}

void VirtualPlatform::queueKey(SDLKey key, Uint32 atMs, bool pressed, SDLMod mod) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    queueEvent(e, atMs);
}

void VirtualPlatform::queueQuit(Uint32 atMs) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    queueEvent(e, atMs);
}

SDL_Surface* VirtualPlatform::attachDisplay(SDL_Surface* display) {
    display_ = display;
    return display;
}

void VirtualPlatform::updateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    // An area that does not fit is dropped, and no time passes.
    if (!updateArea(screen, x, y, w, h)) return;
    present(screen, SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)});
}

int VirtualPlatform::setDisplayColours(SDL_Surface* surface, SDL_Color* colours, int first, int count) {
    // Only the logical palette, which blits onto the display map through and
    // captured frames are coloured from: setting the physical one too would
    // have the dummy video driver convert and redraw the whole screen.
    return SDL_SetPalette(surface, SDL_LOGPAL, colours, first, count);
}

int VirtualPlatform::nextEvent(SDL_Event* event) {
    ++polls_;
    // A present since the last poll already moved time, so the poll adds no step of its own.
    if (!presentedSincePoll_) advance(pollStep_);
    presentedSincePoll_ = false;
    if (!events_.empty() && events_.front().first <= nowMs()) {
        *event = events_.front().second;
        events_.pop_front();
        return 1;
    }
    return 0;
}

int VirtualPlatform::songOrder(FMUSIC_MODULE* song) {
    if (script_) return script_(nowMs()).first;
    renderSongToNow();
    return FMUSIC_GetOrder(song);
}

int VirtualPlatform::songRow(FMUSIC_MODULE* song) {
    if (script_) return script_(nowMs()).second;
    renderSongToNow();
    return FMUSIC_GetRow(song);
}

// A palette change with no drawing after it, as a frame of its own.
void VirtualPlatform::presentPalette() { present(display_, SDL_Rect{0, 0, 0, 0}); }

void VirtualPlatform::present(SDL_Surface* screen, SDL_Rect area) {
    const uint64_t frame = unitsPerFrame();
    presenting_ = true;
    // From an exact boundary this moves a whole frame: 441000 goes to 882000. The flag keeps
    // advance from showing a pending palette separately, because the show below carries it.
    advance((now_ / frame + 1) * frame - now_);
    presenting_ = false;
    show(screen, area);
}

void VirtualPlatform::show(SDL_Surface* screen, SDL_Rect area) {
    presentedSincePoll_ = true;
    paletteShown();

    displayed_.bring(screen, area.x, area.y, area.w, area.h);
    CapturedFrame f;
    f.number = presents_++;
    f.timeUnits = now_;
    f.ms = nowMs();
    f.pixels = displayed_.pixels();
    f.area = area;
    if (SDL_Palette* pal = screen->format->palette)
        std::copy(pal->colors, pal->colors + std::min(pal->ncolors, 256), f.palette.begin());
    if (onFrame) onFrame(f);
    if (keepFrames) frames.push_back(std::move(f));
}
