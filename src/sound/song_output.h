// Where a playing song's sound goes: the audio device, a silent real-time
// clock, or an offline renderer driven by the caller.
#pragma once
#include <cstddef>
#include <cstdint>

namespace songplayer {

// Chosen before FSOUND_Init.
enum class Output {
    Automatic,  // the audio device; a silent real-time clock if there is none
                // (activeOutput then reports Silent)
    Silent,     // no device: the song advances with real time, unheard
    Offline,    // no device, no clock: the song advances only by renderOffline
};
void setOutput(Output output);
Output activeOutput();  // valid after FSOUND_Init

// Offline output: mix the playing song up to `frameCount` stereo frames
// since it started, handing every rendered block to `sink` (may be null).
// The position reported afterwards is the one at the last rendered frame.
// Every play of a song renders the same samples.
using AudioSink = void (*)(const int16_t* interleavedStereo, size_t frames, void* user);
void renderOffline(uint64_t frameCount, AudioSink sink, void* user);

// The song as the listener hears it from the audio device: milliseconds of
// the playing song heard since it started to play, advancing smoothly
// between the device's reports and holding while the device stalls. -1
// while none of it has been heard yet, and with any other output.
double heardMs();
// For a device that does not start to play: the playing song starts again
// from where it started, now on the silent real-time clock, and the device
// plays silence.
void playSilently();

}  // namespace songplayer
