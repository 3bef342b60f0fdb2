#include "ground/music_clock.h"


#include "ground/input_pump.h"
#include "platform/platform.h"
#include "sound/song_player.h"

namespace {
FMUSIC_MODULE* song = nullptr;
}

namespace {

// Long enough for a device that wakes slowly (a browser's audio that starts
// a second or two after the click, headphones coming out of sleep), short
// enough that a viewer facing a device that never plays does not wait long.
constexpr Uint32 kSoundStartTimeoutMs = 4000;
// Often enough that the first frame follows the sound closely; seldom
// enough that a browser's page, whose short sleeps spin, leaves its other
// work time (Firefox left its automation unanswered).
constexpr Uint32 kSoundPollMs = 10;

// The picture starts with the sound: waits, taking the quit keys, until the
// song is heard, or gives up and lets it play silently in real time.
void awaitSound() {
    if (songplayer::activeOutput() != songplayer::Output::Automatic) return;
    const Uint32 since = getTicks();
    while (songplayer::heardMs() < 0) {
        if (getTicks() - since >= kSoundStartTimeoutMs) {
            songplayer::playSilently();
            return;
        }
        pumpEvents();
        delayMs(kSoundPollMs);
    }
}

}  // namespace

bool startSong(const char* fileName) {
    song = FMUSIC_LoadSong(fileName);
    if (!song) return false;
    FMUSIC_PlaySong(song);
    awaitSound();
    return true;
}

bool songStarted() { return song != nullptr; }

void freeSong() {
    if (!song) return;
    FMUSIC_FreeSong(song);
    song = nullptr;
}

int currentOrder() { return platform().songOrder(song); }
int currentRow() { return platform().songRow(song); }

bool songPosition(int& order, int& row) {
    if (!song) return false;
    order = FMUSIC_GetOrder(song);
    row = FMUSIC_GetRow(song);
    return true;
}

void waitForOrder(int n) {
    while (currentOrder() < n) pumpEvents();
}
