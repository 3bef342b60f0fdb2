// The logo phase: the first logo fades in, the second is uncovered over it
// column by column, the Screen fades to grey and to black, and the third
// logo fades in. Steps wait for the song; the fades and the reveal keep to
// their own clock.
#include "intro/fades.h"
#include "intro/intro_internal.h"
#include "intro/rect16.h"
#include "platform/platform.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace intro {

namespace {
constexpr double kColumnsPerSecond = 160;
constexpr double kRevealSeconds = 2.0;
constexpr int kLogoHeight = 200;
}  // namespace

// Copies only the columns uncovered since the last drawing pass, shown in
// the palette in force; runs its two seconds whatever the song does.
void revealColumns(SDL_Surface* logo) {
    Uint32 start = getTicks();
    int previous = 0;
    double t;
    do {
        t = secondsSince(start);
        int current = int(t * kColumnsPerSecond);
        if (current != previous) {
            SDL_Rect source = rect16(previous, 0, current - previous, kLogoHeight);
            SDL_Rect destination = source;
            SDL_UpperBlit(logo, &source, Screen, &destination);
            updateRect(Screen, destination.x, destination.y, destination.w, destination.h);
            previous = current;
        }
        pumpEvents();
    } while (t < kRevealSeconds);
}

void logoPhase() {
    showPicture(logoPictures[0]);
    fadeIn(logoPictures[0]);
    waitForOrder(5);
    revealColumns(logoPictures[1]);
    waitForOrder(6);
    fadeToWhite(logoPictures[1]);
    fadeToBlack(Screen);
    waitForOrder(7);
    showPicture(logoPictures[2]);
    fadeIn(logoPictures[2]);
    waitForOrder(8);
}

}  // namespace intro
