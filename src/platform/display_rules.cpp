/*
 * Holds a palette change on the display until the next drawing. It shows as a frame of its own
 * when another change, a delay, a clock read after a poll, or the overdue check comes first.
 */
#include "platform/display_rules.h"

Uint32 DisplayRules::ticks() {
    // A clock read shows the pending change only once a poll has come since it was set.
    if (palettePolled_) presentPalette();
    return clockTicks();
}

void DisplayRules::delay(Uint32 ms) {
    if (paletteDirty_) presentPalette();
    sleepFor(ms);
}

int DisplayRules::setColors(SDL_Surface* surface, SDL_Color* colours, int first, int count) {
    if (!isDisplay(surface)) return SDL_SetColors(surface, colours, first, count);
    // The earlier change is shown first, so each change gets its own frame.
    if (paletteDirty_) presentPalette();
    paletteDirty_ = true;
    palettePolled_ = false;
    paletteSetAt_ = paletteClock();
    return setDisplayColours(surface, colours, first, count);
}

int DisplayRules::pollEvent(SDL_Event* event) {
    if (paletteDirty_) {
        palettePolled_ = true;
        if (paletteOverdue(paletteSetAt_)) presentPalette();
    }
    return nextEvent(event);
}
