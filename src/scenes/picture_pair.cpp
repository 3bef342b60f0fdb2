/*
 * Loads two pictures at start-up, registers their release at exit and shows them one after the
 * other. The scene shows each picture and then waits on the song clock for its order.
 */
#include "scenes/picture_pair.h"

#include <cstdlib>

#include "scenes/picture_pair_internal.h"
#include "ground/music_clock.h"
#include "ground/release_trace.h"
#include "ground/screen.h"

namespace picturepair {

SDL_Surface* firstPairPicture = nullptr;
SDL_Surface* secondPairPicture = nullptr;

}  // namespace picturepair

using namespace picturepair;

int initShow() {
    // Registered before either load, so the release also runs after a failed load.
    std::atexit(releaseShow);
    firstPairPicture = loadPicture("rem.bmp");
    if (!firstPairPicture) return -1;
    secondPairPicture = loadPicture("vuzirev.bmp");
    return secondPairPicture ? 0 : -1;
}

void releaseShow() {
    traceRelease("releaseShow");
    freeSurface(firstPairPicture);
    freeSurface(secondPairPicture);
}

void picturePairScene(int baseOrder) {
    // Neither picture clears the Screen: a smaller one leaves the previous
    // pixels around it.
    showPicture(firstPairPicture);
    waitForOrder(baseOrder + 1);
    showPicture(secondPairPicture);
    waitForOrder(baseOrder + 2);
}
