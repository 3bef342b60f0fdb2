// The outputs of the playing song in a web browser. libopenmpt mixes the
// song on the page's thread, 16-bit stereo at 44100 Hz in small blocks, a
// little ahead of what is heard, and hands the samples to an audio worklet
// that plays them in order (web/song_worklet.js). Each block is marked with
// the position at its last frame; a query asks the page which frame is
// being heard now (the audio context's clock less its output latency) and
// looks up the block it lies in. Mixing happens when the position is asked,
// which the show does many times a frame.
//  - web audio: as above; a silent real-time clock when the page has none;
//  - silent: each query renders up to the time elapsed since play;
//  - offline: renderOffline alone moves the song on.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "sound/song_output.h"
#include "sound/song_player_internal.h"

EM_JS(int, audioOpenJs, (), { return Module.glimmerhorn.audioOpen() ? 1 : 0; });
EM_JS(void, audioResetJs, (), { Module.glimmerhorn.audioReset(); });
EM_JS(void, audioPushJs, (const int16_t* samples, int frames), { Module.glimmerhorn.audioPush(HEAP16, samples, frames); });
EM_JS(double, audioLeadFramesJs, (), { return Module.glimmerhorn.audioLeadFrames(); });
EM_JS(double, audioHeardFrameJs, (), { return Module.glimmerhorn.audioHeardFrame(); });

namespace {

using songoutput::Position;
using songplayer::Output;

constexpr int kMixRate = 44100;
constexpr size_t kBlockFrames = 128;  // 2.9 ms: the grain of the reported position
constexpr size_t kChunkBlocks = 16;  // blocks per hand-over to the worklet
constexpr size_t kMarkCount = 8192;  // about 24 s of blocks, far more than the page's lead

Output requestedOutput = Output::Automatic;
Output output = Output::Automatic;
bool opened = false;

FMUSIC_MODULE* playing = nullptr;
uint64_t framesRendered = 0;  // since the playing song started
double playStartedMs = 0;
Position startPosition;

std::array<uint64_t, kMarkCount> markEnd;
std::array<Position, kMarkCount> markPosition;
uint64_t marksMade = 0;
double lastHeardFrame = -1;  // never goes back, so the position does not flicker

void renderPlaying(int16_t* out, size_t frames, bool markBlocks) {
    openmpt::module& player = *playing->player;
    while (frames > 0) {
        const size_t count = std::min(frames, kBlockFrames);
        const size_t got = player.read_interleaved_stereo(kMixRate, count, out);
        std::fill(out + 2 * got, out + 2 * count, int16_t(0));
        framesRendered += count;
        if (markBlocks) {
            markEnd[marksMade % kMarkCount] = framesRendered;
            markPosition[marksMade % kMarkCount] = songoutput::positionOf(player);
            ++marksMade;
        }
        out += 2 * count;
        frames -= count;
    }
}

// Mixing runs ahead of the ear by as much as the page asks: the longest its
// thread may be busy elsewhere before the sound runs dry.
void feedWorklet(double heard) {
    const uint64_t lead = uint64_t(audioLeadFramesJs());
    std::array<int16_t, 2 * kBlockFrames * kChunkBlocks> chunk;
    while (framesRendered < uint64_t(std::max(heard, 0.0)) + lead) {
        renderPlaying(chunk.data(), kBlockFrames * kChunkBlocks, true);
        audioPushJs(chunk.data(), int(kBlockFrames * kChunkBlocks));
    }
}

// The frame being heard now, counted from the play's start; negative before
// the first one. Asking keeps the worklet fed.
double heardFrame() {
    double heard = std::max(audioHeardFrameJs(), lastHeardFrame);
    lastHeardFrame = heard;
    feedWorklet(heard);
    return heard;
}

Position heardPosition() {
    const double heard = heardFrame();
    if (heard < 0) return startPosition;
    const uint64_t oldest = marksMade > kMarkCount ? marksMade - kMarkCount : 0;
    for (uint64_t i = marksMade; i > oldest; --i)
        if (double(markEnd[(i - 1) % kMarkCount]) <= heard + 1) return markPosition[(i - 1) % kMarkCount];
    return oldest == 0 ? startPosition : markPosition[oldest % kMarkCount];
}

void catchUpWithClock() {
    const uint64_t due = uint64_t((emscripten_get_now() - playStartedMs) * kMixRate / 1000);
    std::array<int16_t, 2 * kBlockFrames> scratch;
    while (framesRendered < due) renderPlaying(scratch.data(), std::min<uint64_t>(due - framesRendered, kBlockFrames), false);
}

}  // namespace

namespace songoutput {

Output open() {
    output = requestedOutput;
    if (output == Output::Automatic && !audioOpenJs()) {
        std::fprintf(stderr, "glimmerhorn: no audio output in this page; the song plays silently in real time\n");
        output = Output::Silent;
    }
    opened = true;
    return output;
}

void close() {
    if (output == Output::Automatic && playing) audioResetJs();
    playing = nullptr;
    framesRendered = 0;
    opened = false;
}

void playSilently() {
    if (playing) audioResetJs();
    output = Output::Silent;
    std::fprintf(stderr, "glimmerhorn: the page's audio does not play; the song plays silently in real time\n");
}

FMUSIC_MODULE* playingSong() { return playing; }

void play(FMUSIC_MODULE* song, std::unique_ptr<openmpt::module> fresh) {
    if (fresh) std::swap(song->player, fresh);
    playing = song;
    framesRendered = 0;
    marksMade = 0;
    lastHeardFrame = -1;
    playStartedMs = emscripten_get_now();
    startPosition = positionOf(*song->player);
    if (output == Output::Automatic) {
        audioResetJs();
        feedWorklet(0);
    }
}

void stop(FMUSIC_MODULE* song) {
    if (playing != song) return;
    if (output == Output::Automatic) audioResetJs();
    playing = nullptr;
}

Position position(FMUSIC_MODULE* song) {
    if (song == playing && output == Output::Automatic) return heardPosition();
    if (song == playing && output == Output::Silent) catchUpWithClock();
    return positionOf(*song->player);
}

}  // namespace songoutput

namespace songplayer {

void setOutput(Output o) { requestedOutput = o; }

Output activeOutput() { return opened ? output : requestedOutput; }

void renderOffline(uint64_t frameCount, AudioSink sink, void* user) {
    if (!opened || output != Output::Offline) return;
    std::array<int16_t, 2 * kBlockFrames> block;
    while (playing && framesRendered < frameCount) {
        const size_t count = size_t(std::min<uint64_t>(frameCount - framesRendered, kBlockFrames));
        renderPlaying(block.data(), count, false);
        if (sink) sink(block.data(), count, user);
    }
}

uint64_t renderedFrames() { return playing ? framesRendered : 0; }

double heardMs() {
    if (!opened || output != Output::Automatic || !playing) return -1;
    const double heard = heardFrame();
    return heard < 0 ? -1 : heard * 1000 / kMixRate;
}

}  // namespace songplayer
