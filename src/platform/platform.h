// The seam between the show and the world: the millisecond tick, sleeping,
// bringing pixels and colours to the display, input events and the song
// position. The show calls nothing else of the kind, so a virtual platform
// can run it with simulated time and capture every frame.
#pragma once
#include <SDL.h>

#include <string>

struct FMUSIC_MODULE;

// The show's screen: 320x200 pixels, one byte each.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

class Platform {
public:
    virtual ~Platform() = default;
    virtual Uint32 ticks() = 0;
    virtual void delay(Uint32 ms) = 0;
    // Shows the given area of the screen surface (SDL_UpdateRect semantics:
    // all four zero means the whole surface).
    virtual void updateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) = 0;
    // Sets colours on a surface; on the display they show at once.
    virtual int setColors(SDL_Surface* surface, SDL_Color* colours, int first, int count) = 0;
    virtual int pollEvent(SDL_Event* event) = 0;
    virtual int songOrder(FMUSIC_MODULE* song) = 0;
    virtual int songRow(FMUSIC_MODULE* song) = 0;
    // The seed of the show's random numbers: the wall clock's seconds.
    virtual unsigned int randomSeed() = 0;
    // Called once the display surface exists; returns the surface the show
    // draws into (the display itself when its rows are 320 bytes apart).
    virtual SDL_Surface* attachDisplay(SDL_Surface* display) { return display; }
    // The flags for SDL_SetVideoMode: full screen unless the platform shows
    // the show otherwise.
    virtual Uint32 videoModeFlags() { return SDL_FULLSCREEN; }
    // From now on keep the statistics of every frame shown, under the scene
    // that sceneNow names as it is shown; and report them (empty where the
    // platform keeps none).
    virtual void keepFrameStats(std::string (*sceneNow)()) { (void)sceneNow; }
    virtual std::string frameStatsReport() { return ""; }
};

Platform& platform();
// Installs the platform the show runs on; null restores the live one.
void setPlatform(Platform* p);
// The platform a live run of this build shows the show on (each live
// backend defines it).
Platform& livePlatform();

// The calls the show makes, named after the SDL calls they stand for.
inline Uint32 getTicks() { return platform().ticks(); }
// Seconds since `start`, a tick read earlier: the millisecond difference as
// an unsigned 32-bit value, times 0.001 in double precision.
inline double secondsSince(Uint32 start) { return Uint32(getTicks() - start) * 0.001; }
inline void delayMs(Uint32 ms) { platform().delay(ms); }
inline void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    platform().updateRect(s, x, y, w, h);
}
inline int setColors(SDL_Surface* s, SDL_Color* c, int first, int count) {
    return platform().setColors(s, c, first, count);
}
inline int pollEvent(SDL_Event* e) { return platform().pollEvent(e); }
