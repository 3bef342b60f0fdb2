// What the intro's phases share: the pictures loaded by initIntro and the
// phase routines that introScene runs in turn.
#pragma once
#include <SDL.h>

namespace intro {

constexpr int kLogoCount = 3;
constexpr int kCrewCount = 8;

extern SDL_Surface* shipPicture;  // index 255 is transparent
extern SDL_Surface* dividerPicture;  // rows 0, 1 and 2: one per wipe pair
extern SDL_Surface* logoPictures[kLogoCount];
extern SDL_Surface* portraitPicture;
extern SDL_Surface* crewPictures[kCrewCount];

enum class WipeKind { Outgoing, Incoming };
struct Wipe {
    WipeKind kind;
    int width;  // outgoing wipes only
};
// Moves one divider row along Screen row 99 for a quarter of a second, or
// until the song reaches the gate.
void wipe(int sourceRow, Wipe how, int gate);
void wipePair(int gate, int sourceRow, Wipe first, Wipe second);

void shipFlyBy(double speed, int rowLimit);
void shipPhase();

void revealColumns(SDL_Surface* logo);
void logoPhase();

void slideshow();

}  // namespace intro
