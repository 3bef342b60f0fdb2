/*
 * Runs the whole show. showMain seeds the random numbers, starts SDL video and registers the exit
 * releases, then sets the 8-bit video mode and attaches it as the Screen. It loads the end picture
 * and each scene's data, checks the sound library version and starts the song. Next it runs the
 * schedule, recording each scene's name in runningScene for reports. Finally it shows the end
 * picture until the song wraps round.
 */
#include "show/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "intro/intro.h"
#include "platform/platform.h"
#include "scenes/bouncer.h"
#include "scenes/duck.h"
#include "scenes/greetings.h"
#include "scenes/julia.h"
#include "scenes/mosaic.h"
#include "scenes/noise.h"
#include "scenes/picture_pair.h"
#include "scenes/starfield.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/random.h"
#include "ground/release_trace.h"
#include "ground/screen.h"
#include "sound/sound_errors.h"
#include "sound/song_player.h"

namespace {

SDL_Surface* endPicture = nullptr;
// Null until the first scene starts, which sceneName reports as "start-up".
const char* runningScene = nullptr;

// Each scene module's loader, in the order they run, with the line written
// when it fails.
struct Loader {
    int (*load)();
    const char* failure;
};
// Each failure text is passed to fprintf as the format with SDL_GetError as its argument, so it
// must hold exactly one %s.
const std::vector<Loader> loaders = {
    {initIntro, "could not init intro: %s\n"},
    {initScroller, "could not init scroller: %s\n"},
    {initPlayani, "could not init playani: %s\n"},
    {initDuck, "could not init duck: %s\n"},
    {initShow, "could not init show: %s\n"},
    {initPix, "could not init pix: %s\n"},
};

// A scene runs only if the song is still below its gate, the next scene's
// base order; the last one always runs.
constexpr int kNoGate = -1;
struct ScheduledScene {
    int gate;
    void (*scene)(int baseOrder);
    int baseOrder;
    const char* name = "scene";
};
// The intro takes no base order: its orders are absolute.
void introFromSchedule(int) { introScene(); }

// Each gate equals the next row's base order, so starting at order 60 skips the four scenes gated
// at 19, 40, 50 and 59 and begins with the duck scene at base 59.
const std::vector<ScheduledScene> schedule = {
    {19, introFromSchedule, 0, "introScene"},
    {40, starfieldScene, 19, "starfieldScene"},
    {50, bouncerScene, 40, "bouncerScene"},
    {59, greetingsScene, 50, "greetingsScene"},
    {63, duckScene, 59, "duckScene"},
    {65, picturePairScene, 63, "picturePairScene"},
    {69, noiseScene, 65, "noiseScene"},
    {73, mosaicScene, 69, "mosaicScene"},
    {kNoGate, juliaScene, 73, "juliaScene"},
};

constexpr float kRequiredVersion = 3.61f;
// The end picture stays while the order is above 10, that is, until the song wraps back to an
// order of 10 or below.
constexpr int kEndWaitOrder = 10;

void quitVideo() {
    traceRelease("SDL_Quit");
    SDL_Quit();
}

[[noreturn]] void failVideo(const char* what) {
    std::fprintf(stderr, what, SDL_GetError());
    std::exit(1);
}

// Writes the sound error to stdout, unlike the video failures, which go to stderr.
[[noreturn]] void failSound() {
    std::printf("%s\n", soundErrorText(FSOUND_GetError()));
    std::exit(1);
}

}  // namespace

const char* runningSceneName() { return runningScene; }

void releaseShell() {
    traceRelease("releaseShell");
    if (songStarted()) {
        freeSong();
        // The sound system is closed only when a song was started.
        FSOUND_Close();
    }
    freeSurface(Screen);
    freeSurface(endPicture);
}

int showMain() {
    show::srand(platform().randomSeed());
    if (SDL_Init(SDL_INIT_VIDEO) < 0) failVideo("Unable to init SDL: %s\n");
    std::atexit(quitVideo);
    // Exit handlers run in reverse order of registration, so releaseShell frees the surfaces
    // before quitVideo calls SDL_Quit.
    std::atexit(releaseShell);
    SDL_WM_SetCaption("Glimmerhorn - VeXOLaN", nullptr);

    SDL_Surface* display = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 8, platform().videoModeFlags());
    if (!display) failVideo("Unable to set the 320x200x8 video mode: %s\n");
    // Its first colours are shown at once, so its pixels must hold something.
    SDL_LockSurface(display);
    std::memset(display->pixels, 0, size_t(display->pitch) * size_t(display->h));
    SDL_UnlockSurface(display);
    Screen = platform().attachDisplay(display);
    fillScreen(Screen, 0, 0);

    endPicture = loadPicture("endansi.bmp");
    if (!endPicture) failVideo("could not load endansi.bmp: %s\n");
    for (const Loader& loader : loaders)
        if (loader.load() < 0) failVideo(loader.failure);

    float version = FSOUND_GetVersion();
    if (version < kRequiredVersion) {
        std::printf("Error : You are using the wrong DLL version!  You should be using FMOD %.02f\n",
                    double(kRequiredVersion));
        std::exit(1);
    }
    // 44100 Hz output with 64 channels.
    if (!FSOUND_Init(44100, 64, 0)) failSound();
    if (!startSong("intro.xm")) failSound();

    for (const ScheduledScene& row : schedule)
        if (row.gate == kNoGate || currentOrder() < row.gate) {
            runningScene = row.name;
            row.scene(row.baseOrder);
        }

    runningScene = "showMain";
    showPicture(endPicture);
    while (currentOrder() > kEndWaitOrder) {
        pumpEvents();
        // Sleeps 100 ms between checks instead of spinning.
        delayMs(100);
    }
    return 0;
}
