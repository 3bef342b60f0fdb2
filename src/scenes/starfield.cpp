#include "scenes/starfield.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "scenes/starfield_internal.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/picture_file.h"
#include "ground/random.h"
#include "ground/release_trace.h"
#include "ground/screen.h"
#include "text/text_strip.h"

namespace starfield {

Star* stars = nullptr;
SDL_Surface* scrollerStrip1 = nullptr;
SDL_Surface* scrollerStrip2 = nullptr;
SDL_Surface* scrollerStrip3 = nullptr;

namespace {

constexpr Uint8 kFirstStarColour = 240;

// The font's first six colours become greys for the glyph shading.
constexpr Uint8 kFontGreys[6] = {0, 64, 128, 160, 200, 255};

// The runs of spaces time when each part of a text scrolls into view.
const char* const kScrollText1 =
    "                   "  // 19 spaces
    "yeah, what a nice starfield. and it has this certain 3d look...."
    "  "  // 2 spaces
    "cool, well i wonder if you could make a starfield and a scroller together. lets give it a try, "
    "because that would clearly rule everything.";
const char* const kScrollText2 =
    "                 "  // 17 spaces
    "yo cool. it is possible i think you never thought i could do it."
    "                                                                "  // 64 spaces
    "yes it is unbelievable i bet you have never seen anzthing like this in your hole live before. well, "
    "because there is always room for improvement you can expect us to show you much more stunning "
    "effects in this first megademonstration by vexolan. you see, we want to become the vex demo crew of "
    "the whole world and we keep trying very hard to increase our coding. yes we like this music very "
    "much....";
const char* const kScrollText3 =
    "                                                                                             "  // 93 spaces
    "oh, whats that"
    "   "  // 3 spaces
    "a second scroller...."
    "              "  // 14 spaces
    "yes it is unbelievable two scrollers at the same time !!!! only vexolan can do such good thing. if "
    "you never have heard anything of us before thats no wonder, because we have never released anything "
    "yet, but we plan to continue to write good demos so you can expect us to release more of cool demos "
    "in the future. anyway we hope you like the music. it was specially composed by lumenfrog for the "
    "demo.";

constexpr int kScrollerBandY = 160;
constexpr double kScroller1Speed = 200.0;  // pixels per second
constexpr double kSineScrollerSpeed = 130.0;
constexpr double kSineAngleSpeed = 0.3490658503988659;  // pi / 9 radians per second
// The third scroller's path leads the second's by 90 radians (not degrees).
constexpr double kThirdScrollerLead = 90.0;

// Three rows of 19 glyph cells.
constexpr PictureNeeds kFontNeeds{kGlyphsPerRow * kGlyphWidth, 3 * kGlyphHeight, kMaxPictureSide, kMaxPictureSide};

void patchFontPalette() {
    SDL_Palette* palette = fontPicture->format->palette;
    if (!palette) return;
    for (int i = 0; i < 6 && i < palette->ncolors; ++i)
        palette->colors[i].r = palette->colors[i].g = palette->colors[i].b = kFontGreys[i];
}

void clearAndStepStars() {
    SDL_LockSurface(Screen);
    Uint8* pixels = static_cast<Uint8*>(Screen->pixels);
    std::memset(pixels, 0, size_t(Screen->w) * Screen->h);
    starfieldStep(pixels);
    SDL_UnlockSurface(Screen);
}

// The strip's upper edge on a sine path between y 15 and 155.
int sinePathY(double angle) { return int(std::sin(angle) * 70 + 85); }

}  // namespace
}  // namespace starfield

using namespace starfield;

int initScroller() {
    std::atexit(releaseScroller);
    fontPicture = loadPicture("font.bmp", kFontNeeds);
    if (!fontPicture) return -1;
    patchFontPalette();

    stars = static_cast<Star*>(std::malloc(kStarCount * sizeof(Star)));
    if (!stars) return -1;
    for (int k = 0; k < kStarCount; ++k) {
        stars[k].x = show::rand() % kScreenWidth;
        stars[k].y = show::rand() % kScreenHeight;
    }

    scrollerStrip1 = renderTextStrip(kScrollText1);
    if (!scrollerStrip1) return -1;
    scrollerStrip2 = renderTextStrip(kScrollText2);
    if (!scrollerStrip2) return -1;
    scrollerStrip3 = renderTextStrip(kScrollText3);
    return scrollerStrip3 ? 0 : -1;
}

void releaseScroller() {
    traceRelease("releaseScroller");
    for (SDL_Surface** surface : {&fontPicture, &scrollerStrip1, &scrollerStrip2, &scrollerStrip3}) freeSurface(*surface);
    if (stars) {
        std::free(stars);
        stars = nullptr;
    }
}

void starfield::starfieldStep(Uint8* pixels) {
    for (int k = 0; k < kStarCount; ++k) {
        int group = k / kStarsPerGroup;
        Star& star = stars[k];
        star.x -= group + 1;
        if (star.x < 0) {
            star.y = show::rand() % kScreenHeight;
            star.x = kScreenWidth - 1 - show::rand() % 4;
        }
        if (star.x >= 0 && star.x < kScreenWidth && star.y >= 0 && star.y < kScreenHeight)
            pixels[star.y * kScreenWidth + star.x] = Uint8(kFirstStarColour + group);
    }
}

void starfieldScene(int baseOrder) {
    setAllPictureColours(fontPicture);

    // Stars alone.
    do {
        clearAndStepStars();
        updateWholeScreen();
        pumpEvents();
    } while (currentOrder() < baseOrder + 1);
    fillScreen(Screen, 0, 1);

    // The first scroller on black. Only what the blit reports as drawn is
    // shown, so once the window runs off the strip's end the rest of the
    // band keeps what the display last had there.
    Uint32 start = getTicks();
    do {
        int sx = int(secondsSince(start) * kScroller1Speed);
        fillScreen(Screen, 0, 0);
        SDL_Rect source{Sint16(sx), 0, kScreenWidth, kGlyphHeight};
        SDL_Rect destination{0, kScrollerBandY, kScreenWidth, kGlyphHeight};
        SDL_UpperBlit(scrollerStrip1, &source, Screen, &destination);
        updateRect(Screen, destination.x, destination.y, destination.w, destination.h);
        pumpEvents();
    } while (currentOrder() < baseOrder + 4);

    // Stars again, from where they were, under two scrollers on sine paths
    // through the same window.
    start = getTicks();
    do {
        double t = secondsSince(start);
        clearAndStepStars();
        int sx = int(t * kSineScrollerSpeed);
        double angle = t * kSineAngleSpeed;
        SDL_Rect source{Sint16(sx), 0, kScreenWidth, kGlyphHeight};
        SDL_Rect destination{0, Sint16(sinePathY(angle)), kScreenWidth, kGlyphHeight};
        SDL_UpperBlit(scrollerStrip2, &source, Screen, &destination);
        destination.y = Sint16(sinePathY(angle + kThirdScrollerLead));
        SDL_UpperBlit(scrollerStrip3, &source, Screen, &destination);
        updateWholeScreen();
        pumpEvents();
    } while (currentOrder() < baseOrder + 21);
}
