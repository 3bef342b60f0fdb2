/*
 * Loads a 21-frame full-screen animation and its palette, and renders 30 greeting lines into
 * strips with the font. During the first order only the animation loops. Until baseOrder + 8 the
 * song's row decides: the animation plays inside fixed row windows, and one greeting fills each
 * gap between windows until the lines run out. frameIndex is shared: showAnimFrame advances it,
 * and writeTint derives the background tint from it. The scene ends by setting the font's entry 0
 * to black, filling the screen with index 1 and waiting for baseOrder + 9.
 */
#include "scenes/greetings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "scenes/greetings_internal.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/random.h"
#include "ground/release_trace.h"
#include "ground/screen.h"
#include "text/text_strip.h"

namespace greetings {

Uint8* animFrames = nullptr;
SDL_Color animPalette[256] = {};
SDL_Surface* greetStrips[kGreetCount] = {};

const char* const greetLines[kGreetCount] = {
    "the greets go to:", "quasmid          ", "       morvalen  ", "zkb.flumoraskitez", "      galt venrox",
    "   durnapix      ", "           ulk   ", "              qzt", "brisko           ", "      k-mirvel   ",
    "    sodem krivalt", "mellowfrin       ", "   plume darvik  ", "zug o remp kalt !", "   vorpa lunt    ",
    "qvr/dlm          ", "   nebbit flaxon ", "ravelin clomp    ", "          trek0z ", "  gombury ilks   ",
    " dwarnel parfuse ", "zorp!            ", "     umbrela     ", "bodkin shaw      ", "           ovk   ",
    "    pelko        ", "the marbleworth  ", "snork dilvan qep ", " zanthe bricol   ", "   windows 95 !  ",
};

namespace {

// 21 frames of 64,000 bytes each make 1,344,000 bytes, read in one piece.
constexpr size_t kAnimBytes = size_t(kAnimFrameCount) * kAnimFrameBytes;
constexpr int kPaletteBytes = 768;
constexpr Uint32 kFrameDelayMs = 80;

int frameIndex = 0;

// Reads the named file, which must be exactly `size` bytes, into `into`; if
// it cannot, the SDL error says why.
bool readWhole(const char* name, void* into, size_t size) {
    std::FILE* file = std::fopen(name, "rb");
    if (!file) {
        SDL_SetError("Couldn't open %s: %s", name, std::strerror(errno));
        return false;
    }
    size_t got = std::fread(into, 1, size, file);
    bool failed = std::ferror(file);
    // errno is saved before fclose, which may change it.
    int readError = errno;
    // One more byte is tried only after a full read; finding one means the file is too long.
    bool longer = !failed && got == size && std::fgetc(file) != EOF;
    std::fclose(file);
    if (failed)
        SDL_SetError("%s: cannot read it: %s", name, std::strerror(readError));
    else if (got != size)
        SDL_SetError("%s: %zu bytes, not %zu", name, got, size);
    else if (longer)
        SDL_SetError("%s: more than %zu bytes", name, size);
    return !failed && got == size && !longer;
}

// The tint follows the animation: component arithmetic wraps like a byte.
void writeTint(SDL_Color& entry) {
    // Frame 3 gives d = 3: r is 300, which wraps to 44; g is 240; b is 450, which wraps to 194.
    int d = frameIndex % 5;
    entry.r = Uint8(d * 100);
    entry.g = Uint8(d * 80);
    entry.b = Uint8(d * 150);
}

SDL_Color* fontColours() {
    SDL_Palette* palette = fontPicture->format->palette;
    // Null when the font has no palette, and the tint is then skipped.
    return palette && palette->ncolors > 0 ? palette->colors : nullptr;
}

void showFontPaletteWithTint() {
    if (SDL_Color* font = fontColours()) writeTint(font[0]);
    setAllPictureColours(fontPicture);
}

void showGreeting(int index) {
    fillScreen(Screen, 0, 0);
    showFontPaletteWithTint();
    // For a non-negative random value, the strip's top falls on 0..160 in steps of 20, so its 36
    // rows end by row 196.
    SDL_Rect at{0, Sint16((show::rand() % 9) * 20), 288, 36};
    SDL_UpperBlit(greetStrips[index], nullptr, Screen, &at);
    updateWholeScreen();
}

}  // namespace
}  // namespace greetings

using namespace greetings;

int greetings::loadAnimation() {
    animFrames = static_cast<Uint8*>(std::malloc(kAnimBytes));
    // SDL_OutOfMemory sets the SDL error, and the comma expression returns -1.
    if (!animFrames) return SDL_OutOfMemory(), -1;
    if (!readWhole("ani.dat", animFrames, kAnimBytes)) return -1;
    Uint8 rgb[kPaletteBytes];
    if (!readWhole("ani.pal", rgb, kPaletteBytes)) return -1;
    // ani.pal holds r, g, b triples, copied into the palette entries as they are, without scaling.
    for (int i = 0; i < 256; ++i) {
        animPalette[i].r = rgb[3 * i];
        animPalette[i].g = rgb[3 * i + 1];
        animPalette[i].b = rgb[3 * i + 2];
    }
    return 0;
}

int initPlayani() {
    // Registered before any loading, so whatever was loaded before a failure is still released at
    // exit.
    std::atexit(releasePlayani);
    if (loadAnimation() < 0) return -1;
    // Any strip not reached after a failure stays null.
    for (SDL_Surface*& strip : greetStrips) strip = nullptr;
    for (int i = 0; i < kGreetCount; ++i) {
        greetStrips[i] = renderTextStrip(greetLines[i]);
        if (!greetStrips[i]) return -1;
    }
    return 0;
}

void releasePlayani() {
    traceRelease("releasePlayani");
    if (animFrames) {
        std::free(animFrames);
        // Nulled so that a later release does not free it again.
        animFrames = nullptr;
    }
    for (SDL_Surface*& strip : greetStrips) freeSurface(strip);
}

bool greetings::inAnimationWindow(int row) {
    return (row > 8 && row < 16) || (row > 24 && row < 32) || (row > 40 && row < 48) || (row > 56 && row < 64);
}

void greetings::showAnimFrame() {
    SDL_LockSurface(Screen);
    std::memcpy(Screen->pixels, animFrames + size_t(frameIndex) * kAnimFrameBytes, kAnimFrameBytes);
    SDL_UnlockSurface(Screen);
    updateWholeScreen();
    // After frame 20 the index wraps to 0.
    frameIndex = (frameIndex + 1) % kAnimFrameCount;
    delayMs(kFrameDelayMs);
}

void greetingsScene(int baseOrder) {
    setColors(Screen, animPalette, 0, 256);
    // Each run of the scene starts the animation at its first frame.
    frameIndex = 0;
    while (currentOrder() < baseOrder + 1) {
        pumpEvents();
        showAnimFrame();
    }

    bool animShowing = true;
    int nextGreet = 0;
    while (currentOrder() < baseOrder + 8) {
        pumpEvents();
        if (inAnimationWindow(currentRow())) {
            if (!animShowing) {
                // Entry 0 of the animation palette takes the tint for the current frame. The
                // palette is then set again, because showGreeting set the font's colours.
                writeTint(animPalette[0]);
                setColors(Screen, animPalette, 0, 256);
                animShowing = true;
            }
            showAnimFrame();
        } else if (animShowing && nextGreet < kGreetCount) {
            // Once every line has been shown, the animation simply holds
            // outside the windows.
            showGreeting(nextGreet++);
            animShowing = false;
        }
    }

    // The font's entry 0 loses its tint but keeps its unused byte.
    if (SDL_Color* font = fontColours()) font[0] = SDL_Color{0, 0, 0, font[0].unused};
    // Shown under whichever palette was set last.
    fillScreen(Screen, 0, 1);
    while (currentOrder() < baseOrder + 9) pumpEvents();
}
