// What a sound device does for the mixer (sound/mixer.cpp): takes the
// mixed blocks and tells which sample frame the listener hears. One device
// per build: SDL's audio (sdl_device.cpp) or the web page's audio worklet
// (web_device.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace songdevice {

// How the mixer's messages name the device ("the audio device").
extern const char* const kName;
// Opens the device and starts it asking for sound; false with the reason.
bool open(std::string& reason);
void close();
// A play starts afresh: nothing handed over before is heard.
void restart();
// The sample frame of the current play heard now (negative before the
// first), smooth between the device's reports, capped at what it was
// handed. Asking is also when a device that is fed, not called, gets more.
double heardFrame();

}  // namespace songdevice

namespace songmixer {

// Mixes the next `frames` frames of the playing song into `out` (16-bit
// stereo at kMixRate), marking each block with the song's position for
// the heard-position lookup, and gives the number of the first frame mixed
// in the current play. Silence, and false, when nothing plays. The device
// may call this from its own thread.
constexpr int kMixRate = 44100;
bool mixForDevice(int16_t* out, size_t frames, uint64_t& first);
// Frames mixed so far of the current play.
uint64_t framesMixed();
// Nanoseconds on the clock the mixer reads (a test may script it).
int64_t nowNs();

}  // namespace songmixer
