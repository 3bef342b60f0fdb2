#include "capture/recorder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "capture/movie_geometry.h"
#include "capture/movie_writer.h"
#include "capture/progress.h"
#include "capture/side_files.h"
#include "ground/music_clock.h"
#include "ground/screen.h"
#include "platform/frame_stats.h"
#include "show/scene_table.h"
#include "show/shell.h"

namespace capture {

namespace {

VirtualPlatform* platform = nullptr;
Options options;
SongFacts facts;
bool recording = false;
Ending ending = Ending::Complete;

// The song's wrap, in samples from the start; the movie ends there.
uint64_t wrapAt = UINT64_MAX;
bool wrapKnown = false, wrapped = false;
uint64_t graceEnd = 0;

// The display as last presented, and whether it differs from the last frame written.
std::vector<Uint8> shownPixels(kScreenWidth * kScreenHeight, 0);
std::array<SDL_Color, 256> shownPalette{};
bool shownChanged = true;
uint64_t nextFrame = 0;
FrameMoment nextFrameMoment;
// The show's presents scene by scene, as --stats counts the live show's.
FrameStats stats;

// Sound from the song player, from sample soundConsumed on.
std::vector<int16_t> sound;
uint64_t soundReceived = 0, soundConsumed = 0;

SideFiles sides;
volatile std::sig_atomic_t interrupted = 0;
bool writeFailed = false;
const char* failedOutput = nullptr;

bool movieFailed = false;

void failed(const char* output) {
    if (!writeFailed) failedOutput = output;
    writeFailed = true;
}

void failedMovie() {
    movieFailed = true;
    failed("the movie");
}

void receiveSound(const int16_t* samples, size_t frames, void*) {
    const uint64_t first = soundReceived;
    soundReceived += frames;
    // Samples whose time has already been written out (as silence) are dropped.
    if (soundReceived <= soundConsumed) return;
    const size_t skip = first < soundConsumed ? size_t(soundConsumed - first) : 0;
    sound.insert(sound.end(), samples + 2 * skip, samples + 2 * frames);
}

void presented(const CapturedFrame& frame) {
    // On simulated time no frame comes late.
    stats.frame(sceneNow(), double(frame.timeUnits) / double(platform->unitsPerMs()),
                std::numeric_limits<double>::infinity(), false);
    if (!shownChanged)
        shownChanged = frame.pixels != shownPixels ||
                       std::memcmp(frame.palette.data(), shownPalette.data(), sizeof shownPalette) != 0;
    shownPixels = frame.pixels;
    shownPalette = frame.palette;
}

uint64_t sampleAtFrame(uint64_t n) { return n * platform->unitsPerFrame() / platform->unitsPerSampleFrame(); }

// The wrap is counted on another thread; it is waited for only when the
// song's own length is nearly played. A capture that ends at a stop order
// starts counting only then, which it seldom reaches.
void learnWrap(uint64_t firstSample, bool now = false) {
    if (wrapKnown) return;
    const double estimate = (facts.songSeconds - facts.startSeconds - 2.0) * 44100;
    now = now || double(firstSample) >= estimate;
    if (now) startWrapCount(facts, false);
    if (!facts.wrapSample.valid()) return;
    if (!now && facts.wrapSample.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    wrapKnown = true;
    if (uint64_t count = facts.wrapSample.get()) wrapAt = count;
}

void writeFrame() {
    const uint64_t n = nextFrame;
    learnWrap(sampleAtFrame(n));
    if (sampleAtFrame(n) >= wrapAt) {
        wrapped = true;
        return;
    }
    const uint64_t end = std::min(sampleAtFrame(n + 1), wrapAt);
    if (end == wrapAt) wrapped = true;
    const size_t samples = size_t(end - sampleAtFrame(n));
    if (sound.size() < 2 * samples) sound.resize(2 * samples, 0);
    soundConsumed += samples;

    if (!writeMovieSound(sound.data(), samples)) failedMovie();
    if (const char* side = sides.writeSound(sound.data(), samples)) failed(side);
    sound.erase(sound.begin(), sound.begin() + 2 * std::ptrdiff_t(samples));

    if (!writeMovieFrame(shownPixels.data(), shownPalette.data(), !shownChanged)) failedMovie();
    shownChanged = false;
    nextFrameMoment.ms = n * platform->unitsPerFrame() / platform->unitsPerMs();
    if (const char* side = sides.writeFrame(n, shownPixels.data(), shownPalette.data(), nextFrameMoment)) failed(side);
    ++nextFrame;
}

FrameMoment momentNow() {
    FrameMoment m = nextFrameMoment;
    songPosition(m.order, m.row);
    m.scene = runningSceneName();
    return m;
}

// Ends the capture part way: the files are completed and the show is left
// for main, which decides the exit.
[[noreturn]] void stop(Ending why) {
    const Ending finished = finishRecording();
    throw CaptureStopped{why == Ending::Interrupted ? why : finished};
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
    platform->onAdvance = nullptr;
    throw CaptureStopped{Ending::ShowDidNotEnd};
}

void timePassed(uint64_t now) {
    const uint64_t frame = platform->unitsPerFrame();
    if (now % frame != 0) return;
    while ((nextFrame + 1) * frame <= now && !wrapped) writeFrame();
    if (wrapped) {
        if (finishRecording() == Ending::OutputFailed) throw CaptureStopped{Ending::OutputFailed};
        graceEnd = now + platform->unitsPerSecond();
        platform->onAdvance = watchAfterWrap;
        return;
    }
    nextFrameMoment = momentNow();
    showProgress(nextFrameMoment.order, nextFrame);
    if (interrupted) stop(Ending::Interrupted);
    if (writeFailed || (options.stopOrder >= 0 && nextFrameMoment.order >= options.stopOrder)) stop(Ending::Complete);
}

}  // namespace

bool startRecording(VirtualPlatform& vp, const Options& o, const SongFacts& f, std::string& error) {
    platform = &vp;
    options = o;
    facts = f;
    nextFrameMoment.order = o.startOrder;
    MovieSettings settings{o.fps, o.aspect, o.scale, o.preset, o.crf};
    if (!sides.open(o, error) || !openMovie(o.output, settings, error)) return false;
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

void interruptRecording() { interrupted = 1; }

void playOutToWrap() {
    if (!recording) return;
    learnWrap(0, true);
    if (wrapAt == UINT64_MAX) return;
    // Up to the boundary after the wrap: time passing writes the frames.
    const uint64_t frame = platform->unitsPerFrame();
    const uint64_t target = (wrapAt * platform->unitsPerSampleFrame() + frame - 1) / frame * frame;
    if (target > platform->now()) platform->advance(target - platform->now());
}

Ending finishRecording() {
    if (!recording) return ending;
    recording = false;
    platform->onAdvance = nullptr;
    platform->onFrame = nullptr;
    platform->setAudioSink(nullptr, nullptr);

    // A movie without frames, or one whose writing failed part way, cannot
    // be played: it is removed.
    if (nextFrame == 0 || movieFailed) {
        discardMovie();
    } else if (!closeMovie()) {
        failedMovie();
        discardMovie();
    }
    if (const char* side = sides.close()) failed(side);
    endProgress(nextFrame, platform->fps(), writeFailed ? failedOutput : nullptr, stats);
    if (writeFailed) ending = Ending::OutputFailed;
    return ending;
}

}  // namespace capture
