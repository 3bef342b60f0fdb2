// The song's sound on SDL's audio device. The device's thread asks for a
// buffer at a time; the callback mixes it and stamps when it was asked for.
// The buffer handed over at a callback starts to sound once the one before
// it has played out, about one buffer's duration later: the frame heard now
// is worked out from the last stamp.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "sound/song_device.h"
#include "sound/song_player_internal.h"

namespace {

using songmixer::kMixRate;

constexpr Uint16 kDeviceBufferFrames = 1024;

bool callerDrivesDevice = false;  // the device's callbacks come from deviceCallback

// The time and extent of the last callback. Only the callback writes them
// (restart resets them while the mixer is locked), and a query reads them
// under a sequence number that is odd while the callback writes them.
std::atomic<uint32_t> stampSequence = 0;
std::atomic<int64_t> stampTime = 0;  // nanoseconds on the mixer's clock
std::atomic<uint64_t> stampFirstFrame = 0, stampFrames = 0;

void fillDevice(void*, Uint8* stream, int length) {
    const int64_t callbackAt = songmixer::nowNs();
    const uint64_t frames = size_t(length) / 4;
    uint64_t first = 0;
    if (!songmixer::mixForDevice(reinterpret_cast<int16_t*>(stream), frames, first)) return;
    const uint32_t sequence = stampSequence.load(std::memory_order_relaxed);
    stampSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    stampTime.store(callbackAt, std::memory_order_relaxed);
    stampFirstFrame.store(first, std::memory_order_relaxed);
    stampFrames.store(frames, std::memory_order_relaxed);
    stampSequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace

namespace songdevice {

const char* const kName = "the audio device";

bool open(std::string& reason) {
    if (callerDrivesDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        reason = std::string("no audio device (") + SDL_GetError() + ")";
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = fillDevice;
    // Without an `obtained` SDL_AudioSpec, SDL converts to whatever the device takes.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        reason = std::string("no audio device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    SDL_PauseAudio(0);
    return true;
}

void close() {
    if (callerDrivesDevice) return;
    SDL_CloseAudio();  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void restart() {
    stampTime = 0;
    stampFirstFrame = 0;
    stampFrames = 0;
}

double heardFrame() {
    int64_t callbackAt;
    uint64_t first, frames;
    for (;;) {
        const uint32_t sequence = stampSequence.load(std::memory_order_acquire);
        callbackAt = stampTime.load(std::memory_order_relaxed);
        first = stampFirstFrame.load(std::memory_order_relaxed);
        frames = stampFrames.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence % 2 == 0 && stampSequence.load(std::memory_order_relaxed) == sequence) break;
    }
    if (frames == 0) return -1;  // the device has not asked for this play yet
    const int64_t sinceCallback = songmixer::nowNs() - callbackAt;
    const int64_t heard = int64_t(first) - int64_t(frames) + sinceCallback * kMixRate / 1000000000;
    return double(std::min(heard, int64_t(first + frames) - 1));
}

}  // namespace songdevice

namespace songoutput {

void driveDeviceFromCaller(bool on) { callerDrivesDevice = on; }

void deviceCallback(uint8_t* stream, int length) { fillDevice(nullptr, stream, length); }

}  // namespace songoutput
