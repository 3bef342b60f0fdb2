// The show's picture starts with its sound: starting the song waits until
// the device plays it, and gives up on a device that does not play within
// the time-out, which leaves the song to play silently in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "ground/music_clock.h"
#include "sound/song_player.h"
#include "sound/song_player_internal.h"
#include "support/show_fixture.h"
#include "support/test_songs.h"
#include "xm/xm_writer.h"

namespace {

using std::chrono::steady_clock;

class SongStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        xm::Module m;
        m.channels = 1;
        m.orders = {0};
        xm::Pattern pattern(64, 1);
        pattern.at(0, 0) = xm::Cell{49, 1, 0, 0, 0};
        m.patterns.push_back(pattern);
        m.instruments.push_back(squareWave(32, 8000));
        ASSERT_TRUE(xm::writeFile(m, dir.file("song.xm")));
        ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    }
    void TearDown() override {
        freeSong();
        FSOUND_Close();
        songoutput::driveDeviceFromCaller(false);
    }
    ScratchDir dir;
};

TEST_F(SongStart, WaitsUntilTheDevicePlaysTheSong) {
    ASSERT_EQ(songplayer::activeOutput(), songplayer::Output::Automatic);
    ASSERT_TRUE(startSong(dir.file("song.xm").c_str()));
    EXPECT_GE(songplayer::heardMs(), 0);
    EXPECT_EQ(songplayer::activeOutput(), songplayer::Output::Automatic);
}

TEST_F(SongStart, GivesUpOnADeviceThatDoesNotPlay) {
    FSOUND_Close();
    songoutput::driveDeviceFromCaller(true);  // no callbacks come
    ASSERT_TRUE(FSOUND_Init(44100, 64, 0));
    const auto before = steady_clock::now();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(startSong(dir.file("song.xm").c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    const double waited = std::chrono::duration<double>(steady_clock::now() - before).count();
    EXPECT_GE(waited, 4.0);
    EXPECT_LT(waited, 30.0);
    EXPECT_EQ(songplayer::activeOutput(), songplayer::Output::Silent);
    EXPECT_EQ(err, "glimmerhorn: the audio device does not play; the song plays silently in real time\n");
}

}  // namespace
