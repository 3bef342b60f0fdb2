/*
 * Records the show through hooks on the virtual platform. presented keeps the latest picture and
 * palette, and receiveSound queues the song's stereo samples. timePassed runs as simulated time
 * advances and writes each frame whose end boundary has passed, with its share of sound, to the
 * movie and side files. All state lives at file scope, so startRecording must run before the hooks
 * fire. The song's wrap sample caps the movie: on reaching it, the recording is finished and the
 * show gets one simulated second to end.
 */
#include "capture/recorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/movie_writer.h"
#include "capture/progress.h"
#include "capture/side_files.h"
#include "ground/music_clock.h"
#include "ground/screen.h"
#include "show/shell.h"

namespace capture {

namespace {

struct Moment {
    int order = 0, row = 0;
    const char* scene = nullptr;
};

VirtualPlatform* platform = nullptr;
Options options;
SongFacts facts;
// Cleared by finishRecording, so later calls to it and to playOutToWrap return at once.
bool recording = false;

// The song's wrap, in samples from the start; the movie ends there.
uint64_t wrapAt = UINT64_MAX;
// wrapped turns true when a written frame reaches the wrap, or when the next frame would start at
// or past it.
bool wrapKnown = false, wrapped = false;
uint64_t graceEnd = 0;

// The display as last presented, and whether it differs from the last frame written.
std::vector<Uint8> shownPixels(kScreenWidth * kScreenHeight, 0);
std::array<SDL_Color, 256> shownPalette{};
bool shownChanged = true;
uint64_t nextFrame = 0;
// The song position taken at the last frame boundary, logged with the frame that starts there.
Moment nextFrameMoment;

// Sound from the song player, from sample soundConsumed on.
std::vector<int16_t> sound;
// Both count stereo frames. sound holds two int16 values per frame, starting at frame
// soundConsumed.
uint64_t soundReceived = 0, soundConsumed = 0;

WavFile wav;
std::FILE* logFile = nullptr;
volatile std::sig_atomic_t interrupted = 0;
bool writeFailed = false;
const char* failedOutput = nullptr;

// Keeps the first failed output's name; later failures only keep writeFailed set.
void failed(const char* output) {
    if (!writeFailed) failedOutput = output;
    writeFailed = true;
}

// For example, with soundConsumed at 1000, a batch of 200 frames starting at 900 skips 100 and
// appends frames 1000 to 1099.
void receiveSound(const int16_t* samples, size_t frames, void*) {
    const uint64_t first = soundReceived;
    soundReceived += frames;
    // Samples whose time has already been written out (as silence) are dropped.
    if (soundReceived <= soundConsumed) return;
    const size_t skip = first < soundConsumed ? size_t(soundConsumed - first) : 0;
    sound.insert(sound.end(), samples + 2 * skip, samples + 2 * frames);
}

void presented(const CapturedFrame& frame) {
    // Once set, the flag stays set until writeFrame clears it, and the comparison is skipped
    // meanwhile.
    if (!shownChanged)
        shownChanged = frame.pixels != shownPixels ||
                       std::memcmp(frame.palette.data(), shownPalette.data(), sizeof shownPalette) != 0;
    shownPixels = frame.pixels;
    shownPalette = frame.palette;
}

// Integer division floors, so consecutive frames share out the samples with no gap or overlap.
uint64_t sampleAtFrame(uint64_t n) { return n * platform->unitsPerFrame() / platform->unitsPerSampleFrame(); }

// The wrap is counted on another thread; it is waited for only when the
// song's own length is nearly played. A capture that ends at a stop order
// starts counting only then, which it seldom reaches.
void learnWrap(uint64_t firstSample, bool now = false) {
    if (wrapKnown) return;
    // Two seconds short of the song's length counted from the start position, in samples at 44100
    // Hz.
    const double estimate = (facts.songSeconds - facts.startSeconds - 2.0) * 44100;
    now = now || double(firstSample) >= estimate;
    if (now) startWrapCount(facts, false);
    if (!facts.wrapSample.valid()) return;
    // An unforced call only polls; a forced call blocks in get() until the count is done.
    if (!now && facts.wrapSample.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    wrapKnown = true;
    // A count of zero leaves wrapAt at UINT64_MAX, so the movie gets no wrap limit.
    if (uint64_t count = facts.wrapSample.get()) wrapAt = count;
}

void writeFrame() {
    const uint64_t n = nextFrame;
    learnWrap(sampleAtFrame(n));
    if (sampleAtFrame(n) >= wrapAt) {
        wrapped = true;
        return;
    }
    // The frame holding the wrap is cut short there, so the sound stops exactly at the wrap.
    const uint64_t end = std::min(sampleAtFrame(n + 1), wrapAt);
    if (end == wrapAt) wrapped = true;
    const size_t samples = size_t(end - sampleAtFrame(n));
    // Pads with silence when the song has not delivered enough. Because soundConsumed still
    // advances, receiveSound drops those samples if they arrive later.
    if (sound.size() < 2 * samples) sound.resize(2 * samples, 0);
    soundConsumed += samples;

    if (!writeMovieSound(sound.data(), samples)) failed("the movie");
    if (wav.isOpen() && !wav.write(sound.data(), samples)) failed("the WAV file");
    sound.erase(sound.begin(), sound.begin() + 2 * std::ptrdiff_t(samples));

    // The last argument tells the movie writer that the picture equals the one it wrote before.
    if (!writeMovieFrame(shownPixels.data(), shownPalette.data(), !shownChanged)) failed("the movie");
    shownChanged = false;
    if (!options.framesDir.empty()) {
        char name[32];
        // Frame 42 becomes "/frame000042.png".
        std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(n));
        if (!writeFramePng(options.framesDir + name, shownPixels.data(), shownPalette.data())) failed("the frame pictures");
    }
    if (logFile) {
        const uint64_t ms = n * platform->unitsPerFrame() / platform->unitsPerMs();
        std::fprintf(logFile, "%llu %llu %d %d %s\n", static_cast<unsigned long long>(n),
                     static_cast<unsigned long long>(ms), nextFrameMoment.order, nextFrameMoment.row,
                     nextFrameMoment.scene ? nextFrameMoment.scene : "-");
    }
    ++nextFrame;
}

Moment momentNow() {
    Moment m = nextFrameMoment;
    songPosition(m.order, m.row);
    m.scene = runningSceneName();
    return m;
}

// After the wrap the show should end at its next look at the order; if it
// has not within a second, it will not.
void watchAfterWrap(uint64_t now) {
    if (now < graceEnd) return;
    int order = -1, row = 0;
    songPosition(order, row);
    std::fprintf(stderr,
                 "glimmerhorn-capture: the song wrapped round to order %d but the show did not end; the movie ends at "
                 "the wrap\n",
                 order);
    std::exit(1);
}

void timePassed(uint64_t now) {
    const uint64_t frame = platform->unitsPerFrame();
    // Acts only on exact frame boundaries. It writes every frame whose end is at or before now:
    // with 10-unit frames, nextFrame 0 and now 30, it writes frames 0, 1 and 2, leaving nextFrame
    // at 3.
    if (now % frame != 0) return;
    while ((nextFrame + 1) * frame <= now && !wrapped) writeFrame();
    if (wrapped) {
        if (!finishRecording()) std::exit(1);
        graceEnd = now + platform->unitsPerSecond();
        // From here the hook only waits out graceEnd, since the recording is already closed.
        platform->onAdvance = watchAfterWrap;
        return;
    }
    // Taken after writing, so the next frame logs the position at its own start.
    nextFrameMoment = momentNow();
    showProgress(nextFrameMoment.order, nextFrame);
    if (interrupted) {
        finishRecording();
        std::exit(130);
    }
    if (writeFailed || (options.stopOrder >= 0 && nextFrameMoment.order >= options.stopOrder)) {
        bool ok = finishRecording();
        std::exit(ok ? 0 : 1);
    }
}

bool openSideFiles(std::string& error) {
    if (!options.framesDir.empty()) {
        // An existing folder is accepted; the probe file below checks that it can be written into.
        if (mkdir(options.framesDir.c_str(), 0777) != 0 && errno != EEXIST)
            return error = "cannot make the folder " + options.framesDir + ": " + std::strerror(errno), false;
        const std::string probe = options.framesDir + "/.glimmerhorn-capture";
        std::FILE* f = std::fopen(probe.c_str(), "wb");
        if (!f) return error = "cannot write into " + options.framesDir + ": " + std::strerror(errno), false;
        std::fclose(f);
        std::remove(probe.c_str());
    }
    if (!options.wavFile.empty() && !wav.open(options.wavFile))
        return error = "cannot write " + options.wavFile + ": " + std::strerror(errno), false;
    if (!options.logFile.empty() && !(logFile = std::fopen(options.logFile.c_str(), "w")))
        return error = "cannot write " + options.logFile + ": " + std::strerror(errno), false;
    return true;
}

}  // namespace

// The outputs are opened before any hook is set, so a failure leaves vp untouched.
bool startRecording(VirtualPlatform& vp, const Options& o, const SongFacts& f, std::string& error) {
    platform = &vp;
    options = o;
    facts = f;
    // Until the first boundary passes, the log's moment carries the start order.
    nextFrameMoment.order = o.startOrder;
    MovieSettings settings{o.fps, o.aspect, o.scale, o.preset, o.crf};
    if (!openSideFiles(error) || !openMovie(o.output, settings, error)) return false;
    recording = true;
    vp.keepFrames = false;
    vp.onFrame = presented;
    vp.onAdvance = timePassed;
    vp.setAudioSink(receiveSound, nullptr);
    int width, height;
    movieFrameSize(settings, width, height);
    startProgress(o, facts, width, height);
    return true;
}

// Only sets the flag; timePassed acts on it at the next frame boundary.
void interruptRecording() { interrupted = 1; }

void playOutToWrap() {
    if (!recording) return;
    // Forces the wrap count and waits for its result.
    learnWrap(0, true);
    if (wrapAt == UINT64_MAX) return;
    // Up to the boundary after the wrap: time passing writes the frames.
    const uint64_t frame = platform->unitsPerFrame();
    // Converts the wrap to platform units and rounds up to a frame boundary. For example, sample
    // 1001 at 3 units per sample frame is 3003, which becomes 3200 with 200-unit frames.
    const uint64_t target = (wrapAt * platform->unitsPerSampleFrame() + frame - 1) / frame * frame;
    if (target > platform->now()) platform->advance(target - platform->now());
}

bool finishRecording() {
    if (!recording) return true;
    recording = false;
    // The hooks are removed first, so no frame or sound arrives while the files close.
    platform->onAdvance = nullptr;
    platform->onFrame = nullptr;
    platform->setAudioSink(nullptr, nullptr);

    // With no frame written, the movie is discarded instead of closed.
    if (nextFrame == 0)
        discardMovie();
    else if (!closeMovie())
        failed("the movie");
    if (wav.isOpen() && !wav.close()) failed("the WAV file");
    if (logFile && std::fclose(logFile) != 0) failed("the log");
    logFile = nullptr;
    endProgress(nextFrame, platform->fps(), writeFailed ? failedOutput : nullptr);
    return !writeFailed;
}

}  // namespace capture
