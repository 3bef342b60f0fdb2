// The ship fly-by: the ship crosses the lower Screen leftwards over colour
// 31, twice slowly and once fast, each pass ending at a row of the song or
// when the ship has left the Screen.
#include "intro/intro_internal.h"
#include "platform/platform.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace intro {

namespace {
constexpr int kStartX = 270;
constexpr int kShipY = 150;
constexpr Uint8 kBackground = 31;
}  // namespace

// speed in Screen widths per second; rowLimit is a row of the current pattern.
void shipFlyBy(double speed, int rowLimit) {
    Uint32 start = getTicks();
    for (;;) {
        int x = kStartX - int(secondsSince(start) * speed * 320);
        fillScreen(Screen, kBackground, 0);
        SDL_Rect destination{Sint16(x), Sint16(kShipY), Uint16(shipPicture->w), Uint16(shipPicture->h)};
        SDL_UpperBlit(shipPicture, nullptr, Screen, &destination);
        updateWholeScreen();
        pumpEvents();
        // The row first, and only once the frame is shown: every pass draws
        // at least one frame.
        if (currentRow() >= rowLimit) return;
        if (x < 0) return;
    }
}

void shipPhase() {
    applyPicturePalette(shipPicture);
    shipFlyBy(0.1, 32);
    shipFlyBy(0.1, 58);
    shipFlyBy(0.6, 63);
    waitForOrder(4);
}

}  // namespace intro
