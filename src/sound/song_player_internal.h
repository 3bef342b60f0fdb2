// What the song player's two halves and its tests share: a loaded song,
// the output calls the sound-library API makes, and the test hooks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <vector>

#include "sound/song_player.h"

struct FMUSIC_MODULE {
    std::vector<std::byte> file;  // kept so that every play starts from a fresh player
    std::unique_ptr<openmpt::module> player;
    bool played = false;
};

namespace songoutput {

struct Position {
    int order = 0, row = 0;
};
inline Position positionOf(const openmpt::module& player) {
    return {player.get_current_order(), player.get_current_row()};
}

// Opens the requested output; the audio device falls back to the silent
// output, with a line on standard error, when it cannot be opened. Returns
// the output in use.
songplayer::Output open();
// Closes the device, if open, and stops the playing song.
void close();
// Puts `fresh` (if set) in place of the song's player, then plays the song
// from its player's position; the replaced player is freed once the device
// can no longer mix it.
void play(FMUSIC_MODULE* song, std::unique_ptr<openmpt::module> fresh);
// Stops the song if it is the one playing.
void stop(FMUSIC_MODULE* song);
// Leaves the device for the silent output, the device playing silence from
// now on; the caller plays the song again.
void playSilently();
FMUSIC_MODULE* playingSong();
// The song's position: for the playing song, the one being heard (device),
// due by now (silent) or last rendered (offline).
Position position(FMUSIC_MODULE* song);

// Test hooks for the device's timeline. The clock that callbacks and
// position queries read, in nanoseconds (null: the steady clock). With the
// caller driving the device, the automatic output opens no audio device and
// its callbacks are the caller's calls of deviceCallback. Both are set
// before FSOUND_Init.
void setClock(int64_t (*nowNs)());
void driveDeviceFromCaller(bool on);
void deviceCallback(uint8_t* stream, int length);

}  // namespace songoutput

namespace songplayer {

// Test hooks: the version FSOUND_GetVersion reports, and the frames the
// playing song has rendered by any output.
void setReportedVersion(float version);
uint64_t renderedFrames();

}  // namespace songplayer
