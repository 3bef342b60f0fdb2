#include "intro/intro.h"

#include <cstdlib>

#include "intro/intro_internal.h"
#include "ground/music_clock.h"
#include "ground/picture_file.h"
#include "ground/release_trace.h"
#include "ground/screen.h"

namespace intro {

SDL_Surface* shipPicture = nullptr;
SDL_Surface* dividerPicture = nullptr;
SDL_Surface* logoPictures[kLogoCount] = {};
SDL_Surface* portraitPicture = nullptr;
SDL_Surface* crewPictures[kCrewCount] = {};

namespace {

struct PictureFile {
    SDL_Surface** handle;
    const char* name;
    PictureNeeds needs = kAnyPicture;
};

// The wipes read rows 0 to 2 of a 320-pixel divider; the logos are drawn
// whole and the fades read all 256 of their colours.
constexpr PictureNeeds kDivider{kScreenWidth, 3, kScreenWidth, kMaxPictureSide};
constexpr PictureNeeds kLogo = exactSize(kScreenWidth, kScreenHeight, true);

// In load order, which is also the release order.
const PictureFile pictureFiles[] = {
    {&shipPicture, "ship.bmp"},
    {&dividerPicture, "introdiv.bmp", kDivider},
    {&logoPictures[0], "vex00000.bmp", kLogo},
    {&logoPictures[1], "vex00001.bmp", kLogo},
    {&logoPictures[2], "vex00002.bmp", kLogo},
    {&portraitPicture, "dobix.bmp"},
    {&crewPictures[0], "oln00000.bmp"},
    {&crewPictures[1], "oln00001.bmp"},
    {&crewPictures[2], "oln00002.bmp"},
    {&crewPictures[3], "oln00003.bmp"},
    {&crewPictures[4], "oln00004.bmp"},
    {&crewPictures[5], "oln00005.bmp"},
    {&crewPictures[6], "oln00006.bmp"},
    {&crewPictures[7], "oln00007.bmp"},
};

constexpr Uint32 kTransparentIndex = 255;

}  // namespace
}  // namespace intro

using namespace intro;

int initIntro() {
    std::atexit(releaseIntro);
    for (const PictureFile& file : pictureFiles) {
        *file.handle = loadPicture(file.name, file.needs);
        if (!*file.handle) return -1;
        if (file.handle == &shipPicture) SDL_SetColorKey(shipPicture, SDL_SRCCOLORKEY, kTransparentIndex);
    }
    return 0;
}

void releaseIntro() {
    traceRelease("releaseIntro");
    for (const PictureFile& file : pictureFiles) freeSurface(*file.handle);
}

// Each step looks at the song afresh and none waits before it begins: while
// the song is still early, the phases follow one another at once.
void introScene() {
    if (currentOrder() < 1) {
        applyPicturePalette(dividerPicture);
        fillScreen(Screen, 1, 1);
        wipePair(1, 0, {WipeKind::Outgoing, 320}, {WipeKind::Incoming, 0});
    }
    if (currentOrder() < 2) wipePair(2, 1, {WipeKind::Incoming, 0}, {WipeKind::Outgoing, 319});
    if (currentOrder() < 3) wipePair(3, 2, {WipeKind::Outgoing, 320}, {WipeKind::Incoming, 0});
    if (currentOrder() < 4) shipPhase();
    if (currentOrder() < 8) logoPhase();
    slideshow();
}
