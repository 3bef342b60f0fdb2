// A platform with simulated time, a scripted or offline-rendered song
// position, scripted input and every presented frame captured. The same run
// gives the same frames, byte for byte.
//
// Time moves only when the show does something that takes time: a present
// moves it to the next frame boundary, a delay by its length, and a poll
// with no present since the previous poll by a small fixed step, so that
// loops that only poll still make progress. Time passes frame boundary by
// frame boundary: a step never jumps over one.
//
// A palette change shows together with the drawing presented after it, if
// that comes within a frame's time. Otherwise it shows on its own at the
// first frame boundary a frame's time after it; so does a palette change
// that is followed by another one, a delay, or a poll and a look at the
// clock (a fade's passes), before anything is drawn: at the next boundary.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/display_rules.h"
#include "platform/displayed_picture.h"
#include "sound/song_player.h"

struct CapturedFrame {
    uint64_t number = 0;       // 0 for the first present
    uint64_t timeUnits = 0;    // simulated time at which it shows
    Uint32 ms = 0;             // the same, in whole milliseconds
    std::vector<Uint8> pixels;  // 320 x 200 indices as displayed
    std::array<SDL_Color, 256> palette{};
    SDL_Rect area{};           // the area this present brought to the display
};

class VirtualPlatform;
// Puts the show on `vp`, with the song mixed offline in step with its
// simulated time; null puts it back on the real platform and output.
void useVirtualPlatform(VirtualPlatform* vp);

class VirtualPlatform : public DisplayRules {
public:
    explicit VirtualPlatform(int fps = 70);

    // Simulated time is counted in units of 1 / (44100 * fps * 10) s, so
    // milliseconds, audio sample frames and video frames are all whole units.
    uint64_t unitsPerSecond() const { return 441000ull * fps_; }
    uint64_t unitsPerMs() const { return 441ull * fps_; }
    // The simulated clock in whole milliseconds; unlike ticks(), a look at
    // it shows no pending palette.
    Uint32 nowMs() const { return Uint32(now_ / unitsPerMs()); }
    uint64_t unitsPerFrame() const { return 441000ull; }
    uint64_t unitsPerSampleFrame() const { return 10ull * fps_; }
    uint64_t now() const { return now_; }
    int fps() const { return fps_; }
    void advance(uint64_t units);
    void setPollStepMs(double ms);

    // Song position: a script of simulated milliseconds, or (without one) the
    // song player's offline output, rendered up to the present moment.
    using PositionScript = std::function<std::pair<int, int>(Uint32 ms)>;
    void scriptPosition(PositionScript script) { script_ = std::move(script); }
    void setPosition(int order, int row);
    void setAudioSink(songplayer::AudioSink sink, void* user) { sink_ = sink; sinkUser_ = user; }
    void renderSongToNow();

    // Input: events become visible to polls once their time has come.
    void queueEvent(const SDL_Event& event, Uint32 atMs = 0);
    void queueKey(SDLKey key, Uint32 atMs = 0, bool pressed = true, SDLMod mod = KMOD_NONE);
    void queueQuit(Uint32 atMs = 0);

    // Frames: handed to onFrame as they are presented, and kept in `frames`
    // unless keepFrames is off.
    std::function<void(const CapturedFrame&)> onFrame;
    bool keepFrames = true;
    std::vector<CapturedFrame> frames;
    // Called after every step of time, once the song is rendered up to it.
    std::function<void(uint64_t now)> onAdvance;
    uint64_t pollCount() const { return polls_; }

    void updateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override;
    int songOrder(FMUSIC_MODULE* song) override;
    int songRow(FMUSIC_MODULE* song) override;
    SDL_Surface* attachDisplay(SDL_Surface* display) override;
    unsigned int randomSeed() override { return seed_; }
    void setRandomSeed(unsigned int seed) { seed_ = seed; }

protected:
    Uint32 clockTicks() override { return nowMs(); }
    void sleepFor(Uint32 ms) override { advance(uint64_t(ms) * unitsPerMs()); }
    int nextEvent(SDL_Event* event) override;
    bool isDisplay(SDL_Surface* surface) const override { return surface == display_; }
    int setDisplayColours(SDL_Surface* surface, SDL_Color* colours, int first, int count) override;
    void presentPalette() override;
    double paletteClock() override { return double(now_); }

private:
    void present(SDL_Surface* screen, SDL_Rect area);
    void show(SDL_Surface* screen, SDL_Rect area);

    int fps_;
    unsigned int seed_ = 1;
    uint64_t now_ = 0;
    uint64_t pollStep_;
    bool presentedSincePoll_ = false;
    bool presenting_ = false;
    SDL_Surface* display_ = nullptr;
    uint64_t presents_ = 0, polls_ = 0;
    DisplayedPicture displayed_;
    PositionScript script_;
    songplayer::AudioSink sink_ = nullptr;
    void* sinkUser_ = nullptr;
    std::deque<std::pair<Uint32, SDL_Event>> events_;
};
