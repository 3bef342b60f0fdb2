#include "sound/song_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sound/song_player_internal.h"
#include "support/show_fixture.h"
#include "support/test_songs.h"
#include "xm/xm_writer.h"

namespace {

// Speed 6 at 125 bpm: 882 frames a tick at 44100 Hz, so rows and patterns
// start on whole frames.
constexpr uint64_t kFramesPerRow = 6 * 882;
constexpr int kRows = 16;
constexpr uint64_t kFramesPerOrder = kRows * kFramesPerRow;
constexpr int kRestartOrder = 1;

// Three orders of 16 rows, each starting a looping square wave at its own
// pitch; after the last order the song goes back to order 1.
void writeSong(const std::string& path) {
    xm::Module m;
    m.channels = 2;
    m.speed = 6;
    m.bpm = 125;
    m.restartPosition = kRestartOrder;
    m.orders = {0, 1, 2};
    for (int p = 0; p < 3; ++p) {
        xm::Pattern pattern(kRows, 2);
        pattern.at(0, 0) = xm::Cell{uint8_t(49 + 4 * p), 1, 0, 0, 0};
        pattern.at(8, 1) = xm::Cell{uint8_t(37 + 3 * p), 1, 0, 0, 0};
        m.patterns.push_back(pattern);
    }
    m.instruments.push_back(squareWave(32, 8000));
    ASSERT_TRUE(xm::writeFile(m, path));
}

class SongPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        FSOUND_Close();
        songplayer::setOutput(songplayer::Output::Automatic);
        songplayer::setStartOrder(0);
        songoutput::setClock(nullptr);
        songoutput::driveDeviceFromCaller(false);
    }

    // Starts the sound system with the given output and plays the test song.
    FMUSIC_MODULE* playSong(songplayer::Output output) {
        songplayer::setOutput(output);
        EXPECT_TRUE(FSOUND_Init(44100, 64, 0));
        writeSong(dir.file("song.xm"));
        FMUSIC_MODULE* song = FMUSIC_LoadSong(dir.file("song.xm").c_str());
        EXPECT_NE(song, nullptr) << FSOUND_GetError();
        EXPECT_TRUE(FMUSIC_PlaySong(song));
        return song;
    }

    // Waits, at most a generous while, for the heard position to leave the start.
    static bool positionMoves(FMUSIC_MODULE* song) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (FMUSIC_GetOrder(song) != 0 || FMUSIC_GetRow(song) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    ScratchDir dir;
};

struct Heard {
    uint64_t frames;
    int order, row;
};

TEST_F(SongPlayerTest, OfflinePositionIsThatOfTheLastRenderedFrame) {
    FMUSIC_MODULE* song = playSong(songplayer::Output::Offline);
    ASSERT_EQ(songplayer::activeOutput(), songplayer::Output::Offline);
    const uint64_t wrapped = 3 * kFramesPerOrder;
    const Heard cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {kFramesPerRow, 0, 0},
        {kFramesPerRow + 1, 0, 1},
        {5 * kFramesPerRow + 77, 0, 5},
        {kFramesPerOrder, 0, 15},
        {kFramesPerOrder + 1, 1, 0},
        {2 * kFramesPerOrder + 9 * kFramesPerRow + 1, 2, 9},
        {wrapped, 2, 15},
        {wrapped + 1, kRestartOrder, 0},
        {wrapped + kFramesPerOrder + kFramesPerRow + 1, 2, 1},
        {wrapped + 2 * kFramesPerOrder + 1, kRestartOrder, 0},
    };
    for (const Heard& c : cases) {
        songplayer::renderOffline(c.frames, nullptr, nullptr);
        EXPECT_EQ(songplayer::renderedFrames(), c.frames);
        EXPECT_EQ(FMUSIC_GetOrder(song), c.order) << "after " << c.frames << " frames";
        EXPECT_EQ(FMUSIC_GetRow(song), c.row) << "after " << c.frames << " frames";
    }
}

// Every rendered sample, in the order the sink saw it.
std::vector<int16_t> samplesSeen;
void collect(const int16_t* stereo, size_t frames, void*) { samplesSeen.insert(samplesSeen.end(), stereo, stereo + 2 * frames); }

TEST_F(SongPlayerTest, OfflineRenderIsTheSameWhateverTheStepsAndOnReplay) {
    constexpr uint64_t kTotal = kFramesPerOrder + 1000;
    FMUSIC_MODULE* song = playSong(songplayer::Output::Offline);
    songplayer::renderOffline(kTotal, collect, nullptr);
    const std::vector<int16_t> reference = samplesSeen;
    ASSERT_EQ(reference.size(), 2 * kTotal);
    ASSERT_NE(std::count(reference.begin(), reference.end(), 0), ptrdiff_t(reference.size())) << "silent render";

    const std::vector<std::function<void()>> runs = {
        [&] {  // the same song again, in odd steps, some going nowhere
            ASSERT_TRUE(FMUSIC_PlaySong(song));
            EXPECT_EQ(songplayer::renderedFrames(), 0u);
            for (uint64_t frames = 0; frames < kTotal; frames += 997) songplayer::renderOffline(frames, collect, nullptr);
            songplayer::renderOffline(kTotal - 5000, collect, nullptr);
            songplayer::renderOffline(kTotal, collect, nullptr);
        },
        [&] {  // the whole sound system anew
            FSOUND_Close();
            playSong(songplayer::Output::Offline);
            songplayer::renderOffline(kTotal, collect, nullptr);
        },
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        samplesSeen.clear();
        runs[i]();
        EXPECT_TRUE(samplesSeen == reference) << "run " << i;
    }
}

TEST_F(SongPlayerTest, ErrorCodes) {
    struct Case {
        const char* what;
        std::function<bool()> call;  // false when the call failed
        int error;
    };
    const Case cases[] = {
        {"load before init", [] { return FMUSIC_LoadSong("song.xm") != nullptr; }, FMOD_ERR_UNINITIALIZED},
        {"play before init", [] { return FMUSIC_PlaySong(nullptr); }, FMOD_ERR_UNINITIALIZED},
        {"order before init", [] { return FMUSIC_GetOrder(nullptr) != -1; }, FMOD_ERR_UNINITIALIZED},
        {"init twice", [] { return FSOUND_Init(44100, 64, 0) && FSOUND_Init(44100, 64, 0); }, FMOD_ERR_BUSY},
        {"missing file", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_LoadSong("nowhere.xm"); }, FMOD_ERR_FILE_NOTFOUND},
        {"not a song", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_LoadSong("junk.xm"); }, FMOD_ERR_FILE_FORMAT},
        {"unreadable", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_LoadSong("folder"); }, FMOD_ERR_FILE_BAD},
        {"load null", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_LoadSong(nullptr); }, FMOD_ERR_INVALID_PARAM},
        {"play null", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_PlaySong(nullptr); }, FMOD_ERR_INVALID_PARAM},
        {"row of null", [] { return FSOUND_Init(44100, 64, 0) && FMUSIC_GetRow(nullptr) != -1; }, FMOD_ERR_INVALID_PARAM},
        {"free twice",
         [] {
             FSOUND_Init(44100, 64, 0);
             FMUSIC_MODULE* song = FMUSIC_LoadSong("song.xm");
             return FMUSIC_FreeSong(song) && FMUSIC_FreeSong(song);
         },
         FMOD_ERR_INVALID_PARAM},
    };
    songplayer::setOutput(songplayer::Output::Offline);
    writeSong("song.xm");
    dir.write("junk.xm", std::vector<Uint8>(2000, 'x'));
    ASSERT_TRUE(std::filesystem::create_directory("folder"));
    for (const Case& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(FSOUND_GetError(), c.error) << c.what;
        FSOUND_Close();
    }
}

TEST_F(SongPlayerTest, CloseEndsTheSessionAndInitStartsAnother) {
    playSong(songplayer::Output::Offline);
    songplayer::renderOffline(1000, nullptr, nullptr);
    FSOUND_Close();
    EXPECT_EQ(songplayer::renderedFrames(), 0u);
    FMUSIC_GetOrder(nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    FMUSIC_MODULE* song = playSong(songplayer::Output::Offline);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_NONE);
    songplayer::renderOffline(kFramesPerRow + 1, nullptr, nullptr);
    EXPECT_EQ(FMUSIC_GetRow(song), 1);
}

TEST_F(SongPlayerTest, SilentOutputFollowsRealTime) {
    FMUSIC_MODULE* song = playSong(songplayer::Output::Silent);
    EXPECT_EQ(songplayer::activeOutput(), songplayer::Output::Silent);
    EXPECT_TRUE(positionMoves(song));
}

TEST_F(SongPlayerTest, DeviceOutputFollowsTheDevice) {
    FMUSIC_MODULE* song = playSong(songplayer::Output::Automatic);
    ASSERT_EQ(songplayer::activeOutput(), songplayer::Output::Automatic) << "the dummy driver should open";
    EXPECT_TRUE(positionMoves(song));
}

// The device's timeline, driven by the test: callbacks at chosen moments
// handing over chosen numbers of frames, and position queries in between.
// Times are in frames of device time since the song was started.
int64_t deviceNowNs = 0;
int64_t deviceClock() { return deviceNowNs; }
int64_t nanosecondsOf(int64_t frames) { return frames * 1000000000 / 44100; }

struct DeviceStep {
    enum Kind { Query, Callbacks, Restart } kind;
    int64_t at;
    int64_t heard = -1;  // Query: the frame the listener hears then; -1 before the first one
    int count = 0;       // Callbacks: how many, one every kBufferFrames from `at`
};
constexpr int64_t kBufferFrames = 2048;
constexpr int64_t kFirstCallback = 50000;

// The song as a listener hears it from `startOrder`: orders 0, 1, 2, then
// back to the restart order.
std::pair<int, int> songAt(int startOrder, int64_t frame) {
    int order = startOrder;
    for (int64_t played = frame / int64_t(kFramesPerOrder); played > 0; --played) order = order == 2 ? kRestartOrder : order + 1;
    return {order, int(frame % int64_t(kFramesPerOrder) / int64_t(kFramesPerRow))};
}

class DeviceTimeline : public SongPlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(DeviceTimeline, ReportsWhatTheListenerHearsAtEachStep) {
    const int startOrder = GetParam();
    // Each buffer sounds once the one before it has played out: between
    // callbacks that come on time the listener is one buffer behind the
    // frames handed over.
    const int64_t k = kFirstCallback, b = kBufferFrames, kStall = 200000;
    const DeviceStep steps[] = {
        {DeviceStep::Query, 0},
        {DeviceStep::Query, k},  // the device has not asked for anything yet
        {DeviceStep::Callbacks, k, -1, 1},
        {DeviceStep::Query, k},
        {DeviceStep::Query, k + b - 1},
        {DeviceStep::Query, k + b + 50, 50},  // the first buffer sounds
        {DeviceStep::Callbacks, k + b, -1, 5},  // frames up to 6 b - 1 handed over
        {DeviceStep::Query, k + 5 * b + 1392, 4 * b + 1392},  // row 1, a buffer short of row 2
        // The device stalls for seconds: what it was handed runs out and the
        // position holds there, and does not run ahead once it comes back.
        {DeviceStep::Query, k + 5 * b + kStall, 6 * b - 1},
        // Its callback's time says the listener is further back than before.
        {DeviceStep::Callbacks, k + 5 * b + kStall, -1, 1},
        {DeviceStep::Query, k + 5 * b + kStall + 100, 6 * b - 1},
        {DeviceStep::Callbacks, k + 6 * b + kStall, -1, 40},
        {DeviceStep::Query, k + 45 * b + kStall + 1000, 45 * b + 1000},  // into the next order
        // Played again from the start: nothing of the first play is heard.
        {DeviceStep::Restart, 500000},
        {DeviceStep::Query, 500000},
        {DeviceStep::Callbacks, 501000, -1, 4},
        {DeviceStep::Query, 501000 + 3 * b + 1500, 2 * b + 1500},
    };
    songoutput::setClock(deviceClock);
    songoutput::driveDeviceFromCaller(true);
    songplayer::setStartOrder(startOrder);
    deviceNowNs = 0;
    FMUSIC_MODULE* song = playSong(songplayer::Output::Automatic);
    ASSERT_EQ(songplayer::activeOutput(), songplayer::Output::Automatic);
    int64_t playedAt = 0;
    std::vector<uint8_t> buffer(size_t(4 * kBufferFrames));
    for (const DeviceStep& step : steps) {
        switch (step.kind) {
            case DeviceStep::Restart:
                deviceNowNs = nanosecondsOf(step.at);
                playedAt = step.at;
                ASSERT_TRUE(FMUSIC_PlaySong(song));
                break;
            case DeviceStep::Callbacks:
                for (int i = 0; i < step.count; ++i) {
                    deviceNowNs = nanosecondsOf(step.at + i * kBufferFrames);
                    songoutput::deviceCallback(buffer.data(), int(buffer.size()));
                }
                break;
            case DeviceStep::Query: {
                // Half a frame on, so that whole frames of time have passed since each callback.
                deviceNowNs = nanosecondsOf(step.at) + nanosecondsOf(1) / 2;
                const auto expected = songAt(startOrder, std::max<int64_t>(step.heard, 0));
                // The position may trail what is heard by a few milliseconds:
                // past the first row, every query lies well inside a row.
                ASSERT_TRUE(step.heard < int64_t(kFramesPerRow) || step.heard % int64_t(kFramesPerRow) >= 300);
                EXPECT_EQ(FMUSIC_GetOrder(song), expected.first) << "at frame " << step.at - playedAt << " of the play";
                EXPECT_EQ(FMUSIC_GetRow(song), expected.second) << "at frame " << step.at - playedAt << " of the play";
                EXPECT_NEAR(songplayer::heardMs(), step.heard < 0 ? -1 : double(step.heard) * 1000 / 44100, 1e-6)
                    << "at frame " << step.at - playedAt << " of the play";
                break;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StartOrders, DeviceTimeline, ::testing::Values(0, 2),
                         [](const auto& info) { return "order" + std::to_string(info.param); });

TEST_F(SongPlayerTest, WithoutADeviceTheSongPlaysSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    FMUSIC_MODULE* song = playSong(songplayer::Output::Automatic);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(songplayer::activeOutput(), songplayer::Output::Silent);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);
    EXPECT_EQ(err.find("glimmerhorn: no audio device ("), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(positionMoves(song));
}

TEST_F(SongPlayerTest, ADeviceThatDoesNotPlayGivesWayToTheSilentClock) {
    songoutput::driveDeviceFromCaller(true);
    FMUSIC_MODULE* song = playSong(songplayer::Output::Automatic);
    EXPECT_EQ(songplayer::heardMs(), -1);
    testing::internal::CaptureStderr();
    songplayer::playSilently();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "glimmerhorn: the audio device does not play; the song plays silently in real time\n");
    EXPECT_EQ(songplayer::activeOutput(), songplayer::Output::Silent);
    EXPECT_EQ(songplayer::heardMs(), -1);
    EXPECT_TRUE(positionMoves(song));
    // Should the device wake after all, it plays silence.
    std::vector<uint8_t> buffer(4096, 0x55);
    songoutput::deviceCallback(buffer.data(), int(buffer.size()));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 4096);
}

}  // namespace
