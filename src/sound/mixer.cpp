// The outputs of the playing song: libopenmpt mixes it as 16-bit stereo at
// 44100 Hz in small blocks, and an output hands the blocks on and tells
// which position is being heard. Three outputs:
//  - the device (song_device.h): the device takes mixed blocks, each marked
//    with the song's position at its last frame; a query asks the device
//    which frame the listener hears now and looks up the block it lies in;
//  - silent: no device; each query mixes up to the time elapsed since play;
//  - offline: no device, no clock; renderOffline alone moves the song on.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "sound/song_device.h"
#include "sound/song_output.h"
#include "sound/song_player_internal.h"

namespace {

using songmixer::kMixRate;
using songoutput::Position;
using songplayer::Output;

constexpr size_t kBlockFrames = 128;   // 2.9 ms: the grain of the reported position
constexpr size_t kMarkCount = 8192;    // about 24 s of blocks, far more than any device holds

// Touched by the main thread only.
Output requestedOutput = Output::Automatic;
Output output = Output::Automatic;
bool opened = false;
bool deviceOpen = false;
int64_t (*clockOverride)() = nullptr;

// Shared with a device that mixes from its own thread, which holds the lock
// while it mixes. The main thread takes it to start, stop or render a song,
// not to ask where a device-played song is.
std::mutex mixing;
FMUSIC_MODULE* playing = nullptr;  // written by the main thread under the lock
bool deviceMuted = false;          // likewise: the device gets silence
std::atomic<uint64_t> framesRendered = 0;  // since the playing song started
int64_t playStartedAt = 0;  // nanoseconds on the clock

// What the device has been handed: for each block the frame count at its
// end and the song's position on its last frame. Only the device's side
// writes them (play resets them under the lock); a position query reads
// them without the lock, so that a caller polling in a tight loop never
// holds up the device.
std::array<std::atomic<uint64_t>, kMarkCount> markEnd, markPosition;
std::atomic<uint64_t> marksMade = 0;

// Main thread only.
Position startPosition;
double lastHeardFrame = -1;  // never goes back, so the position does not flicker

uint64_t packed(Position p) { return uint64_t(uint32_t(p.order)) << 32 | uint32_t(p.row); }
Position unpacked(uint64_t v) { return {int(uint32_t(v >> 32)), int(uint32_t(v))}; }

// Nanoseconds on the steady clock, or on the one a test put in its place.
int64_t now() {
    if (clockOverride) return clockOverride();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

// The frame the listener hears now; never goes back.
double heardFrame() {
    const double heard = std::max(songdevice::heardFrame(), lastHeardFrame);
    lastHeardFrame = heard;
    return heard;
}

Position heardPosition() {
    const double heard = heardFrame();
    if (heard < 0) return startPosition;
    const uint64_t made = marksMade.load(std::memory_order_acquire);
    const uint64_t oldest = made > kMarkCount ? made - kMarkCount : 0;
    for (uint64_t i = made; i > oldest; --i)
        if (double(markEnd[(i - 1) % kMarkCount].load(std::memory_order_relaxed)) <= heard + 1)
            return unpacked(markPosition[(i - 1) % kMarkCount].load(std::memory_order_relaxed));
    return oldest == 0 ? startPosition : unpacked(markPosition[oldest % kMarkCount].load(std::memory_order_relaxed));
}

void catchUpWithClock() {
    const uint64_t due = uint64_t((now() - playStartedAt) / 1000) * kMixRate / 1000000;
    std::array<int16_t, 2 * kBlockFrames> scratch;
    while (framesRendered < due) renderPlaying(scratch.data(), std::min<uint64_t>(due - framesRendered, kBlockFrames), false);
}

}  // namespace

namespace songmixer {

bool mixForDevice(int16_t* out, size_t frames, uint64_t& first) {
    std::lock_guard lock(mixing);
    if (!playing || deviceMuted) {
        std::memset(out, 0, 4 * frames);
        return false;
    }
    first = framesRendered.load(std::memory_order_relaxed);
    renderPlaying(out, frames, true);
    return true;
}

uint64_t framesMixed() { return framesRendered.load(std::memory_order_relaxed); }

int64_t nowNs() { return now(); }

}  // namespace songmixer

namespace songoutput {

Output open() {
    output = requestedOutput;
    if (output == Output::Automatic) {
        std::string reason;
        deviceOpen = songdevice::open(reason);
        if (!deviceOpen) {
            std::fprintf(stderr, "glimmerhorn: %s; the song plays silently in real time\n", reason.c_str());
            output = Output::Silent;
        }
    }
    opened = true;
    return output;
}

void close() {
    if (deviceOpen) songdevice::close();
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
    std::fprintf(stderr, "glimmerhorn: %s does not play; the song plays silently in real time\n", songdevice::kName);
}

FMUSIC_MODULE* playingSong() { return playing; }

void play(FMUSIC_MODULE* song, std::unique_ptr<openmpt::module> fresh) {
    {
        std::lock_guard lock(mixing);
        if (fresh) std::swap(song->player, fresh);  // the used player goes with `fresh`, after the lock
        playing = song;
        framesRendered = 0;
        playStartedAt = now();
        marksMade = 0;
        if (output == Output::Automatic) songdevice::restart();
        startPosition = positionOf(*song->player);
        lastHeardFrame = -1;
    }
    if (output == Output::Automatic) songdevice::heardFrame();  // a fed device gets its first blocks
}

void stop(FMUSIC_MODULE* song) {
    std::lock_guard lock(mixing);
    if (playing != song) return;
    playing = nullptr;
    if (output == Output::Automatic) songdevice::restart();
}

Position position(FMUSIC_MODULE* song) {
    if (song == playing && output == Output::Automatic) return heardPosition();
    std::lock_guard lock(mixing);
    if (song == playing && output == Output::Silent) catchUpWithClock();
    return positionOf(*song->player);
}

void setClock(int64_t (*nowNs)()) { clockOverride = nowNs; }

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
    const double heard = heardFrame();
    return heard < 0 ? -1 : heard * 1000 / kMixRate;
}

}  // namespace songplayer
