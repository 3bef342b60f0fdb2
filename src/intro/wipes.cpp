// The divider wipes: one row of the divider picture slides along Screen row
// 99 at 1280 pixels per second, unthrottled, one strip per frame.
#include "intro/intro_internal.h"
#include "intro/rect16.h"
#include "platform/platform.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace intro {

namespace {
constexpr int kDividerRow = 99;
constexpr double kPixelsPerSecond = 1280;
constexpr double kWipeSeconds = 0.25;
}  // namespace

void wipe(int sourceRow, Wipe how, int gate) {
    Uint32 start = getTicks();
    for (;;) {
        double t = secondsSince(start);
        int f = int(t * kPixelsPerSecond);  // not clamped: a little over 320 on the last frame
        SDL_Rect source, destination;
        if (how.kind == WipeKind::Outgoing) {
            source = rect16(0, sourceRow, how.width - f, 1);
            destination = rect16(f, kDividerRow, how.width - f, 1);
        } else {
            // Source x 319 - f: picture column 319 never shows, and past
            // f = 320 the strip shortens and moves right.
            source = rect16(319 - f, sourceRow, f, 1);
            destination = rect16(0, kDividerRow, f, 1);
        }
        SDL_UpperBlit(dividerPicture, &source, Screen, &destination);
        // The rectangle as the blit clipped it; an empty one shows nothing.
        updateRect(Screen, destination.x, destination.y, destination.w, destination.h);
        pumpEvents();
        if (t >= kWipeSeconds) return;
        if (currentOrder() >= gate) return;
    }
}

void wipePair(int gate, int sourceRow, Wipe first, Wipe second) {
    wipe(sourceRow, first, gate);
    wipe(sourceRow, second, gate);
}

}  // namespace intro
