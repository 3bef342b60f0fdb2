// Start-up, failures, the exit-time release order, the end wait and the
// input pump, each run in a child process since they end in exit().
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/music_clock.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "sound/song_player_internal.h"
#include "support/show_fixture.h"

namespace {

const std::vector<std::string> kAllReleased = {"releasePix",      "releaseShow",     "releaseDuck",
                                               "releasePlayani",  "releaseScroller", "releaseIntro",
                                               "releaseShell",    "SDL_Quit"};

std::vector<std::string> lastOf(const std::vector<std::string>& all, size_t n) {
    return std::vector<std::string>(all.end() - long(n), all.end());
}

// A working directory holding the show's generated assets.
struct AssetDir : ScratchDir {
    AssetDir() {
        std::string cmd = std::string("cp -r '") + ASSET_DIR + "/.' '" + path() + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot copy the assets";
    }
    void remove(const std::string& name) const { unlink(file(name).c_str()); }
};

// Runs the whole program in a child on a virtual platform; `configure`
// scripts the song position and input before start-up.
ChildResult runShow(const std::function<void(VirtualPlatform&)>& configure = {},
                    const std::function<void()>& beforeStart = {}) {
    return runChild([&] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* vp = new VirtualPlatform(70);
        vp->keepFrames = false;
        if (configure) configure(*vp);
        setPlatform(vp);
        songplayer::setOutput(songplayer::Output::Offline);
        if (beforeStart) beforeStart();
        std::exit(showMain());
    });
}

// The song "wrapped round" past the last order, then to order 4.
void lateSongThenWrap(VirtualPlatform& vp, Uint32 wrapAtMs) {
    vp.scriptPosition([wrapAtMs](Uint32 ms) { return std::make_pair(ms < wrapAtMs ? 80 : 4, 0); });
}

TEST(ShellStartup, MissingEndPictureFailsBeforeAnyLoader) {
    AssetDir dir;
    dir.remove("endansi.bmp");
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind("could not load endansi.bmp: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.released, (std::vector<std::string>{"releaseShell", "SDL_Quit"}));
}

struct LoaderFailure {
    const char* missingFile;  // the last asset its loader reads
    const char* message;
    size_t releasedRoutines;  // the failing loader's and all before it, plus shell and SDL
};

class ShellLoaderFailure : public ::testing::TestWithParam<LoaderFailure> {};

TEST_P(ShellLoaderFailure, ReportsOnStandardErrorAndReleasesWhatWasRegistered) {
    AssetDir dir;
    dir.remove(GetParam().missingFile);
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind(GetParam().message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    EXPECT_EQ(r.out, "") << "the sound system is never started";
    EXPECT_EQ(r.released, lastOf(kAllReleased, GetParam().releasedRoutines));
}

INSTANTIATE_TEST_SUITE_P(EachLoader, ShellLoaderFailure,
                         ::testing::Values(LoaderFailure{"oln00007.bmp", "could not init intro: ", 3},
                                           LoaderFailure{"font.bmp", "could not init scroller: ", 4},
                                           LoaderFailure{"ani.pal", "could not init playani: ", 5},
                                           LoaderFailure{"duckc.bmp", "could not init duck: ", 6},
                                           LoaderFailure{"vuzirev.bmp", "could not init show: ", 7},
                                           LoaderFailure{"pelmo.bmp", "could not init pix: ", 8}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.message).substr(15);
                             return name.substr(0, name.find(':'));
                         });

TEST(ShellStartup, VideoInitFailureWritesOneLineAndRegistersNothing) {
    ChildResult r = runChild([] {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        std::exit(showMain());
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind("Unable to init SDL: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.released.empty());
}

struct SoundFailure {
    const char* name;
    float version;
    bool initTwice;
    const char* removeFile;
    const char* stdoutLine;
};

class ShellSoundFailure : public ::testing::TestWithParam<SoundFailure> {};

TEST_P(ShellSoundFailure, WritesOnStandardOutputAndExitsWithOne) {
    const SoundFailure& c = GetParam();
    AssetDir dir;
    if (c.removeFile) dir.remove(c.removeFile);
    ChildResult r = runShow({}, [&] {
        songplayer::setReportedVersion(c.version);
        if (c.initTwice) FSOUND_Init(44100, 64, 0);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, c.stdoutLine);
    EXPECT_EQ(r.err.find("could not"), std::string::npos) << r.err;
    EXPECT_EQ(r.released, kAllReleased);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellSoundFailure,
    ::testing::Values(
        SoundFailure{"olderVersion", 3.60f, false, nullptr,
                     "Error : You are using the wrong DLL version!  You should be using FMOD 3.61\n"},
        SoundFailure{"initFails", 3.61f, true, nullptr,
                     "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.\n"},
        SoundFailure{"songMissing", 3.61f, false, "intro.xm", "File not found\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellStartup, CorruptSongIsAnUnknownFormat) {
    AssetDir dir;
    dir.write("intro.xm", std::vector<Uint8>(4000, 0x5a));
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "Unknown file format\n");
}

TEST(ShellStartup, NewerVersionStarts) {
    AssetDir dir;
    ChildResult r = runShow([](VirtualPlatform& vp) { lateSongThenWrap(vp, 1000); },
                            [] { songplayer::setReportedVersion(3.62f); });
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
}

TEST(ShellEnd, NormalEndExitsZeroAndReleasesEverythingInOrder) {
    AssetDir dir;
    ChildResult r = runShow([](VirtualPlatform& vp) { lateSongThenWrap(vp, 3000); });
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.released, kAllReleased);
}

struct QuitCase {
    const char* name;
    std::function<void(VirtualPlatform&)> queue;
};

class ShellQuit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(ShellQuit, DuringTheEndPictureExitsZero) {
    AssetDir dir;
    ChildResult r = runShow([&](VirtualPlatform& vp) {
        vp.scriptPosition([](Uint32) { return std::make_pair(80, 0); });  // never wraps
        GetParam().queue(vp);
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.released, kAllReleased);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShellQuit,
    ::testing::Values(QuitCase{"escape", [](VirtualPlatform& vp) { vp.queueKey(SDLK_ESCAPE, 2000); }},
                      QuitCase{"q", [](VirtualPlatform& vp) { vp.queueKey(SDLK_q, 2000); }},
                      QuitCase{"shiftQ", [](VirtualPlatform& vp) { vp.queueKey(SDLK_q, 2000, true, KMOD_LSHIFT); }},
                      QuitCase{"windowClose", [](VirtualPlatform& vp) { vp.queueQuit(2000); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundErrorText, CoversTheTableAndEverythingElse) {
    EXPECT_STREQ(soundErrorText(0), "No errors");
    EXPECT_STREQ(soundErrorText(9), "File not found");
    EXPECT_STREQ(soundErrorText(12), "Not enough memory ");
    EXPECT_STREQ(soundErrorText(18), "Required Mediaplayer codec is not installed");
    EXPECT_STREQ(soundErrorText(19), "Unknown error");
    EXPECT_STREQ(soundErrorText(-1), "Unknown error");
}

TEST(Random, FollowsTheClassicGenerator) {
    show::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(show::rand(), value);
    show::srand(0xffffffffu);
    for (int i = 0; i < 1000; ++i) {
        int v = show::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

// pumpEvents: the child counts the calls it survives.
ChildResult pumpCalls(const std::function<void(VirtualPlatform&)>& queue, int calls) {
    return runChild([&] {
        VirtualPlatform vp;
        queue(vp);
        setPlatform(&vp);
        for (int i = 0; i < calls; ++i) {
            pumpEvents();
            std::printf("%d\n", i + 1);
        }
    });
}

TEST(PumpEvents, TakesOneEventPerCallAndIgnoresOtherEvents) {
    ChildResult r = pumpCalls(
        [](VirtualPlatform& vp) {
            vp.queueKey(SDLK_ESCAPE, 0, false);  // a release does nothing
            vp.queueKey(SDLK_q, 0, false);
            vp.queueKey(SDLK_a, 0);
            vp.queueKey(SDLK_ESCAPE, 0);
        },
        10);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "1\n2\n3\n") << "the Escape press is the fourth event";
}

TEST(PumpEvents, WithoutEventsReturns) {
    ChildResult r = pumpCalls([](VirtualPlatform&) {}, 3);
    EXPECT_EQ(r.out, "1\n2\n3\n");
}

class MusicClock : public ShowTest {};

TEST_F(MusicClock, WaitForOrderReturnsAtOnceWhenReached) {
    vp.setPosition(7, 3);
    waitForOrder(7);
    waitForOrder(2);
    EXPECT_EQ(vp.pollCount(), 0u);
    EXPECT_EQ(currentOrder(), 7);
    EXPECT_EQ(currentRow(), 3);
}

TEST_F(MusicClock, WaitForOrderWaitsUntilReached) {
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(int(ms / 100), 0); });
    waitForOrder(5);
    EXPECT_EQ(currentOrder(), 5);
    EXPECT_EQ(vp.ticks(), 500u);
}

TEST(MusicClockWrap, WaitForOrderKeepsWaitingAcrossAWrapBelowIt) {
    ChildResult r = runChild([] {
        VirtualPlatform vp;
        // Orders 8, 9, then wrapped round to 3 for good; a quit comes late.
        vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 1000 ? 8 : ms < 2000 ? 9 : 3, 0); });
        vp.queueKey(SDLK_ESCAPE, 5000);
        setPlatform(&vp);
        waitForOrder(10);
        std::printf("returned\n");
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
}

}  // namespace
