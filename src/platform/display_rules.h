// What every platform does with the show's calls before its own device
// sees them. A palette change on the display waits for the drawing that
// follows it, so that both show in the same frame. It shows on its own, as
// a frame of its own (the fades' passes), when it meets another palette
// change, a delay, or a poll and then a look at the clock before anything
// is drawn, and when the platform finds it overdue.
#pragma once
#include "platform/platform.h"

class DisplayRules : public Platform {
public:
    Uint32 ticks() override;
    void delay(Uint32 ms) override;
    int setColors(SDL_Surface* surface, SDL_Color* colours, int first, int count) override;
    int pollEvent(SDL_Event* event) override;

protected:
    // The backend's side of each call.
    virtual Uint32 clockTicks() = 0;
    virtual void sleepFor(Uint32 ms) = 0;
    virtual int nextEvent(SDL_Event* event) = 0;
    // Whether colours set on `surface` are the display's, and setting them.
    virtual bool isDisplay(SDL_Surface* surface) const = 0;
    virtual int setDisplayColours(SDL_Surface* surface, SDL_Color* colours, int first, int count) = 0;
    // Shows the display with its pending palette, as a frame of its own.
    virtual void presentPalette() = 0;
    // The backend's clock for the palette's timing, and whether a change set
    // at `setAt` on it is overdue at a poll.
    virtual double paletteClock() = 0;
    virtual bool paletteOverdue(double setAt) { (void)setAt; return false; }

    bool palettePending() const { return paletteDirty_; }
    double paletteSetAt() const { return paletteSetAt_; }
    // The pending palette has reached the display.
    void paletteShown() { paletteDirty_ = palettePolled_ = false; }

private:
    bool paletteDirty_ = false;
    bool palettePolled_ = false;  // a poll has come since the pending change
    double paletteSetAt_ = 0;
};
