// The song's sound in a web browser: an audio worklet plays the blocks the
// page hands it, in order (web/page/song_worklet.js). The song is mixed on
// the page's thread a little ahead of what is heard, whenever the heard
// frame is asked for, which the show does many times a frame. The frame
// heard is the page's: the audio context's clock less its output latency.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>

#include "sound/song_device.h"

EM_JS(int, audioOpenJs, (), { return Module.glimmerhorn.audioOpen() ? 1 : 0; });
EM_JS(void, audioResetJs, (), { Module.glimmerhorn.audioReset(); });
EM_JS(void, audioPushJs, (const int16_t* samples, int frames), { Module.glimmerhorn.audioPush(HEAP16, samples, frames); });
EM_JS(double, audioLeadFramesJs, (), { return Module.glimmerhorn.audioLeadFrames(); });
EM_JS(double, audioHeardFrameJs, (), { return Module.glimmerhorn.audioHeardFrame(); });

namespace {

constexpr size_t kChunkFrames = 16 * 128;  // frames per hand-over to the worklet

// Mixing runs ahead of the ear by as much as the page asks: the longest its
// thread may be busy elsewhere before the sound runs dry.
void feedWorklet(double heard) {
    const uint64_t lead = uint64_t(audioLeadFramesJs());
    std::array<int16_t, 2 * kChunkFrames> chunk;
    uint64_t first;
    while (songmixer::framesMixed() < uint64_t(std::max(heard, 0.0)) + lead &&
           songmixer::mixForDevice(chunk.data(), kChunkFrames, first))
        audioPushJs(chunk.data(), int(kChunkFrames));
}

}  // namespace

namespace songdevice {

const char* const kName = "the page's audio";

bool open(std::string& reason) {
    if (audioOpenJs()) return true;
    reason = "no audio output in this page";
    return false;
}

void close() { audioResetJs(); }

void restart() { audioResetJs(); }

double heardFrame() {
    const double heard = audioHeardFrameJs();
    feedWorklet(heard);
    return heard;
}

}  // namespace songdevice
