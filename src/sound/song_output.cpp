// The outputs of the playing song: libopenmpt mixes it as 16-bit stereo at
// 44100 Hz in small blocks; an output hands the blocks on and tells which
// position is being heard. Three outputs:
//  - the audio device (SDL): the callback renders into the device buffer and
//    marks each block with the position at its last frame; a query works out
//    which frame the listener hears now and looks up the block it lies in;
//  - silent: no device; each query renders up to the time elapsed since play;
//  - offline: no device, no clock; renderOffline alone moves the song on.
#include "sound/song_output.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "sound/song_player_internal.h"

namespace {

using Clock = std::chrono::steady_clock;
using songoutput::Position;
using songplayer::Output;

constexpr int kMixRate = 44100;
constexpr size_t kBlockFrames = 128;        // 2.9 ms: the grain of the reported position
constexpr Uint16 kDeviceBufferFrames = 1024;
constexpr size_t kMarkCount = 1024;         // about 3 s of blocks, far more than the device holds

// Touched by the main thread only.
Output requestedOutput = Output::Automatic;
Output output = Output::Automatic;
bool opened = false;
bool deviceOpen = false;
bool callerDrivesDevice = false;  // the device's callbacks come from deviceCallback
int64_t (*clockOverride)() = nullptr;

// Shared with the audio callback, which holds the lock while it mixes a
// buffer. The main thread takes it to start, stop or render a song, not to
// ask where a device-played song is.
std::mutex mixing;
FMUSIC_MODULE* playing = nullptr;  // written by the main thread under the lock
bool deviceMuted = false;          // likewise: the device plays silence
std::atomic<uint64_t> framesRendered = 0;  // since the playing song started
int64_t playStartedAt = 0;  // nanoseconds on the clock

// What the device has been handed: for each block the frame count at its
// end and the song's position on its last frame, and the time and extent of
// the last callback.
// Only the callback writes them (play resets them under the lock), and a
// position query reads them without the lock, so that a caller polling in a
// tight loop never holds up the device. The stamp is read under a sequence
// number that is odd while the callback writes it.
std::array<std::atomic<uint64_t>, kMarkCount> markEnd, markPosition;
std::atomic<uint64_t> marksMade = 0;
std::atomic<uint32_t> stampSequence = 0;
std::atomic<int64_t> stampTime = 0;  // nanoseconds on Clock
std::atomic<uint64_t> stampFirstFrame = 0, stampFrames = 0;

// Main thread only.
Position startPosition;
int64_t lastHeardFrame = -1;  // never goes back, so the position does not flicker

uint64_t packed(Position p) { return uint64_t(uint32_t(p.order)) << 32 | uint32_t(p.row); }
Position unpacked(uint64_t v) { return {int(uint32_t(v >> 32)), int(uint32_t(v))}; }

// Nanoseconds on the steady clock, or on the one a test put in its place.
int64_t now() {
    if (clockOverride) return clockOverride();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Renders `frames` frames of the playing song into `out`; with `markBlocks`
// every block is recorded for the device's position lookup.
void renderPlaying(int16_t* out, size_t frames, bool markBlocks) {
    openmpt::module& player = *playing->player;
    while (frames > 0) {
        const size_t count = std::min(frames, kBlockFrames);
        const size_t got = player.read_interleaved_stereo(kMixRate, count, out);
        std::fill(out + 2 * got, out + 2 * count, int16_t(0));
        const uint64_t end = framesRendered.fetch_add(count, std::memory_order_relaxed) + count;
        if (markBlocks) {
            const uint64_t mark = marksMade.load(std::memory_order_relaxed);
            markEnd[mark % kMarkCount].store(end, std::memory_order_relaxed);
            markPosition[mark % kMarkCount].store(packed(songoutput::positionOf(player)), std::memory_order_relaxed);
            marksMade.store(mark + 1, std::memory_order_release);
        }
        out += 2 * count;
        frames -= count;
    }
}

void fillDevice(void*, Uint8* stream, int length) {
    const int64_t callbackAt = now();
    std::lock_guard lock(mixing);
    if (!playing || deviceMuted) {
        std::memset(stream, 0, size_t(length));
        return;
    }
    const uint64_t first = framesRendered.load(std::memory_order_relaxed);
    const uint64_t frames = size_t(length) / 4;
    renderPlaying(reinterpret_cast<int16_t*>(stream), frames, true);

    const uint32_t sequence = stampSequence.load(std::memory_order_relaxed);
    stampSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    stampTime.store(callbackAt, std::memory_order_relaxed);
    stampFirstFrame.store(first, std::memory_order_relaxed);
    stampFrames.store(frames, std::memory_order_relaxed);
    stampSequence.store(sequence + 2, std::memory_order_release);
}

void resetDeviceTimeline() {
    marksMade = 0;
    stampTime = 0;
    stampFirstFrame = 0;
    stampFrames = 0;
}

// The frame the listener hears now, counted from the play's start: the
// buffer handed over at the last callback starts to sound once the one
// before it has played out, about one buffer's duration later. Negative
// before the first frame sounds.
int64_t heardFrame() {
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
    if (frames == 0) return -1;  // the device has not asked for this song yet

    const int64_t sinceCallback = now() - callbackAt;
    int64_t heard = int64_t(first) - int64_t(frames) + sinceCallback * kMixRate / 1000000000;
    heard = std::min(heard, int64_t(first + frames) - 1);
    heard = std::max(heard, lastHeardFrame);
    lastHeardFrame = heard;
    return heard;
}

Position heardPosition() {
    const int64_t heard = heardFrame();
    if (heard < 0) return startPosition;

    const uint64_t made = marksMade.load(std::memory_order_acquire);
    const uint64_t oldest = made > kMarkCount ? made - kMarkCount : 0;
    for (uint64_t i = made; i > oldest; --i)
        if (markEnd[(i - 1) % kMarkCount].load(std::memory_order_relaxed) <= uint64_t(heard) + 1)
            return unpacked(markPosition[(i - 1) % kMarkCount].load(std::memory_order_relaxed));
    return oldest == 0 ? startPosition : unpacked(markPosition[oldest % kMarkCount].load(std::memory_order_relaxed));
}

void catchUpWithClock() {
    const uint64_t due = uint64_t((now() - playStartedAt) / 1000) * kMixRate / 1000000;
    std::array<int16_t, 2 * kBlockFrames> scratch;
    while (framesRendered < due) renderPlaying(scratch.data(), std::min<uint64_t>(due - framesRendered, kBlockFrames), false);
}

bool openDevice() {
    if (callerDrivesDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = fillDevice;
    // Without an `obtained` SDL_AudioSpec, SDL converts to whatever the device takes.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) {
        std::string reason = SDL_GetError();  // kept for the caller past the shutdown
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetError("%s", reason.c_str());
        return false;
    }
    SDL_PauseAudio(0);
    return true;
}

}  // namespace

namespace songoutput {

Output open() {
    output = requestedOutput;
    if (output == Output::Automatic) {
        deviceOpen = openDevice();
        if (!deviceOpen) {
            std::fprintf(stderr, "glimmerhorn: no audio device (%s); the song plays silently in real time\n",
                         SDL_GetError());
            output = Output::Silent;
        }
    }
    opened = true;
    return output;
}

void close() {
    if (deviceOpen && !callerDrivesDevice) {
        SDL_CloseAudio();  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    deviceOpen = false;
    {
        std::lock_guard lock(mixing);
        playing = nullptr;
        deviceMuted = false;
        framesRendered = 0;
    }
    opened = false;
}

void playSilently() {
    {
        std::lock_guard lock(mixing);
        deviceMuted = true;
    }
    output = Output::Silent;
    std::fprintf(stderr, "glimmerhorn: the audio device does not play; the song plays silently in real time\n");
}

FMUSIC_MODULE* playingSong() { return playing; }

void play(FMUSIC_MODULE* song, std::unique_ptr<openmpt::module> fresh) {
    std::lock_guard lock(mixing);
    if (fresh) std::swap(song->player, fresh);  // the used player goes with `fresh`, after the lock
    playing = song;
    framesRendered = 0;
    playStartedAt = now();
    resetDeviceTimeline();
    startPosition = positionOf(*song->player);
    lastHeardFrame = -1;
}

void stop(FMUSIC_MODULE* song) {
    std::lock_guard lock(mixing);
    if (playing == song) playing = nullptr;
}

Position position(FMUSIC_MODULE* song) {
    if (song == playing && output == Output::Automatic) return heardPosition();
    std::lock_guard lock(mixing);
    if (song == playing && output == Output::Silent) catchUpWithClock();
    return positionOf(*song->player);
}

void setClock(int64_t (*nowNs)()) { clockOverride = nowNs; }

void driveDeviceFromCaller(bool on) { callerDrivesDevice = on; }

void deviceCallback(uint8_t* stream, int length) { fillDevice(nullptr, stream, length); }

}  // namespace songoutput

namespace songplayer {

void setOutput(Output o) { requestedOutput = o; }

Output activeOutput() { return opened ? output : requestedOutput; }

void renderOffline(uint64_t frameCount, AudioSink sink, void* user) {
    if (!opened || output != Output::Offline) return;
    std::array<int16_t, 2 * kBlockFrames> block;
    for (;;) {
        size_t count;
        {
            std::lock_guard lock(mixing);
            if (!playing || framesRendered >= frameCount) return;
            count = size_t(std::min<uint64_t>(frameCount - framesRendered, kBlockFrames));
            renderPlaying(block.data(), count, false);
        }
        if (sink) sink(block.data(), count, user);
    }
}

uint64_t renderedFrames() { return playing ? framesRendered.load() : 0; }

double heardMs() {
    if (!opened || output != Output::Automatic || !playing) return -1;
    const int64_t heard = heardFrame();
    return heard < 0 ? -1 : double(heard) * 1000 / kMixRate;
}

}  // namespace songplayer
