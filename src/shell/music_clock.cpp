/*
 * Keeps the one song handle in file scope. The song position is read through the platform, and the
 * input pump also ends the process on a flag that a signal handler may set.
 */
#include "shell/music_clock.h"

#include <csignal>
#include <cstdlib>

#include "platform/platform.h"
#include "sound/song_player.h"

namespace {
FMUSIC_MODULE* song = nullptr;
}

bool startSong(const char* fileName) {
    song = FMUSIC_LoadSong(fileName);
    if (!song) return false;
    FMUSIC_PlaySong(song);
    return true;
}

bool songStarted() { return song != nullptr; }

void freeSong() {
    if (!song) return;
    FMUSIC_FreeSong(song);
    song = nullptr;
}

// Goes through the platform with the stored handle, unlike songPosition, which asks the sound
// library directly.
int currentOrder() { return platform().songOrder(song); }
int currentRow() { return platform().songRow(song); }

bool songPosition(int& order, int& row) {
    if (!song) return false;
    order = FMUSIC_GetOrder(song);
    row = FMUSIC_GetRow(song);
    return true;
}

namespace {
// Being a volatile sig_atomic_t, this is the kind of flag a signal handler may write.
volatile std::sig_atomic_t quitRequested = 0;
}

void requestQuit() { quitRequested = 1; }

void pumpEvents() {
    if (quitRequested) std::exit(0);
    SDL_Event event;
    // Returns after at most one event; any key other than Escape or q is dropped.
    if (!pollEvent(&event)) return;
    Uint8 type = event.type;
    if (type == SDL_KEYDOWN && (Uint32(event.key.keysym.sym) == SDLK_ESCAPE || Uint32(event.key.keysym.sym) == SDLK_q))
        std::exit(0);
    if (type == SDL_QUIT) std::exit(0);
}

// Busy-waits with no delay, pumping events on every pass.
void waitForOrder(int n) {
    while (currentOrder() < n) pumpEvents();
}
