/*
 * Reveals a picture out of coarse blocks and then shows it whole. initPix loads the picture and
 * registers its release at exit. mosaicScene sets the Screen's colours from the picture, then
 * redraws it with drawMosaic, taking the block size from the elapsed time (calmBlockSize in calm
 * mode, mosaicBlockSize otherwise), until one second has passed or the song reaches the next
 * order. drawMosaic writes straight into the locked Screen with rows kScreenWidth bytes apart,
 * reading the locked picture row by row through its pitch.
 */
#include "scenes/mosaic.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "scenes/mosaic_internal.h"
#include "ground/calm_mode.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/picture_file.h"
#include "ground/release_trace.h"
#include "ground/screen.h"

namespace mosaic {

SDL_Surface* mosaicPicture = nullptr;

namespace {

// Reads one byte per pixel, using the picture's pitch so that padded rows are indexed correctly.
Uint8 picturePixel(int x, int y) {
    if (x < 0 || y < 0 || x >= mosaicPicture->w || y >= mosaicPicture->h) return 0;
    return static_cast<const Uint8*>(mosaicPicture->pixels)[y * mosaicPicture->pitch + x];
}
}  // namespace
}  // namespace mosaic

using namespace mosaic;

int initPix() {
    // The release is registered before the load, so it also runs at exit after a failed load.
    std::atexit(releasePix);
    mosaicPicture = loadPicture("pelmo.bmp", exactSize(kScreenWidth, kScreenHeight));
    return mosaicPicture ? 0 : -1;
}

void releasePix() {
    traceRelease("releasePix");
    freeSurface(mosaicPicture);
}

// For example, 250 ms gives t = 0.25, sqrt 0.5, and 255 - 127.5 truncates to 127; 1000 ms gives
// exactly 0.
int mosaic::mosaicBlockSize(Uint32 ms) {
    double t = double(ms) * 0.001;
    return int(255 - std::sqrt(t) * 255);
}

int mosaic::calmBlockSize(Uint32 ms) {
    constexpr int kSizes[] = {40, 20, 10, 5};
    constexpr Uint32 kStepMs = 250;
    // 0 to 249 ms gives 40, 250 to 499 gives 20, 500 to 749 gives 10, and from 750 on the index
    // stays at 3, giving 5.
    return kSizes[ms / kStepMs < 3 ? ms / kStepMs : 3];
}

void mosaic::drawMosaic(int n) {
    SDL_LockSurface(Screen);
    SDL_LockSurface(mosaicPicture);
    Uint8* screen = static_cast<Uint8*>(Screen->pixels);
    // The colour runs on from one row into the next unless that row starts a
    // new band, and each block takes the pixel just left of it. With n <= 0
    // no countdown ever reaches 0, so everything takes pixel (0, 0).
    Uint8 colour = picturePixel(0, 0);
    Sint16 sampleRow = 0;
    // With n = 40 the first band covers rows 0 to 38, and row 39 starts the next band, sampled
    // from row 39.
    Sint16 rowCountdown = Sint16(n);
    for (int r = 0; r < kScreenHeight; ++r) {
        if (--rowCountdown == 0) {
            sampleRow = Sint16(r);
            colour = picturePixel(0, r);
            rowCountdown = Sint16(n);
        }
        // Columns 0 to 39 keep the colour carried in; at column 39 the countdown hits 0, and pixel
        // (39, sampleRow) then colours columns 40 to 79.
        Sint16 columnCountdown = Sint16(n);
        for (int j = 0; j < kScreenWidth; ++j) {
            --columnCountdown;
            screen[r * kScreenWidth + j] = colour;
            if (columnCountdown == 0) {
                colour = picturePixel(j, sampleRow);
                columnCountdown = Sint16(n);
            }
        }
    }
    SDL_UnlockSurface(Screen);
    SDL_UnlockSurface(mosaicPicture);
    updateWholeScreen();
}

void mosaicScene(int baseOrder) {
    fillScreen(Screen, 0, 1);
    setAllPictureColours(mosaicPicture);
    Uint32 start = getTicks();
    for (;;) {
        Uint32 elapsed = getTicks() - start;
        drawMosaic(calmMode() ? calmBlockSize(elapsed) : mosaicBlockSize(elapsed));
        pumpEvents();
        // Both exits are tested after a frame is drawn, so the reveal always draws at least one
        // frame.
        if (currentOrder() >= baseOrder + 1) break;
        if (!(double(elapsed) * 0.001 < 1.0)) break;
    }
    // In normal mode the last frame has a block size of 0 or less, one flat colour; in calm mode
    // it has 5-pixel blocks. Either way the picture itself replaces it.
    showPicture(mosaicPicture);
    waitForOrder(baseOrder + 1);
}
