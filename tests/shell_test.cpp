// Start-up, failures, the exit-time release order, the end wait and the
// input pump, each run in a child process since they end in exit().
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/random.h"
#include "show/shell.h"
#include "sound/sound_errors.h"
#include "sound/song_player_internal.h"
#include "support/call_hooks.h"
#include "support/released.h"
#include "support/show_fixture.h"

namespace {

std::vector<std::string> lastOf(const std::vector<std::string>& all, size_t n) {
    return std::vector<std::string>(all.end() - long(n), all.end());
}

// A working directory holding the show's generated assets.
struct AssetDir : ScratchDir {
    AssetDir() {
        std::error_code error;
        std::filesystem::copy(ASSET_DIR, path(), std::filesystem::copy_options::recursive, error);
        if (error) ADD_FAILURE() << "cannot copy the assets: " << error.message();
    }
    void remove(const std::string& name) const { unlink(file(name).c_str()); }
};

// Runs the whole program in a child on a virtual platform; `configure`
// scripts the song position and input before start-up.
// `afterReturn` runs only when showMain returns.
ChildResult runShow(const std::function<void(VirtualPlatform&)>& configure = {},
                    const std::function<void()>& beforeStart = {},
                    const std::function<void()>& afterReturn = {}) {
    return runChild([&] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* vp = new VirtualPlatform(70);
        vp->keepFrames = false;
        if (configure) configure(*vp);
        useVirtualPlatform(vp);
        if (beforeStart) beforeStart();
        int status = showMain();
        if (afterReturn) afterReturn();
        std::exit(status);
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
void PrintTo(const LoaderFailure& c, std::ostream* os) { *os << c.missingFile; }

class ShellLoaderFailure : public ::testing::TestWithParam<LoaderFailure> {};

TEST_P(ShellLoaderFailure, ReportsOnStandardErrorAndReleasesWhatWasRegistered) {
    AssetDir dir;
    dir.remove(GetParam().missingFile);
    ChildResult r = runShow({}, [] { onSoundCall = [](const char* call) { std::printf("%s\n", call); }; });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind(GetParam().message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    EXPECT_EQ(r.out, "") << "the sound system is never started";
    EXPECT_EQ(r.released, lastOf(kAllReleasedWithoutSong, GetParam().releasedRoutines));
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
void PrintTo(const SoundFailure& c, std::ostream* os) { *os << c.name; }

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
    EXPECT_EQ(r.released, kAllReleasedWithoutSong);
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

// The schedule with every scene stood in for: each writes its name and base
// order and leaves the song at the order given for it, so the table says
// where each scene returns and which calls follow.
struct ScheduleCase {
    const char* name;
    int startOrder;
    std::map<std::string, int> returnsAt;
    const char* calls;
};

class ShellSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ShellSchedule, CallsEachSceneBelowItsGateWithItsBaseOrder) {
    const ScheduleCase& c = GetParam();
    AssetDir dir;
    ChildResult r = runShow([&](VirtualPlatform& vp) {
        vp.setPosition(c.startOrder, 0);
        vp.queueKey(SDLK_ESCAPE, 60000);  // ends a run whose song never wraps
        sceneStandIn = [&c, &vp](const char* scene, int baseOrder) {
            if (std::string(scene) == "introScene")
                std::printf("%s\n", scene);
            else
                std::printf("%s %d\n", scene, baseOrder);
            // The closing scene leaves the song wrapped round, which ends the wait.
            auto at = c.returnsAt.find(scene);
            vp.setPosition(at == c.returnsAt.end() ? 4 : at->second, 0);
        };
    });
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, c.calls);
}

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

const char* const kEveryScene =
    "introScene\nstarfieldScene 19\nbouncerScene 40\ngreetingsScene 50\nduckScene 59\n"
    "picturePairScene 63\nnoiseScene 65\nmosaicScene 69\njuliaScene 73\n";

INSTANTIATE_TEST_SUITE_P(
    Jumps, ShellSchedule,
    ::testing::Values(
        ScheduleCase{"everySceneOnTime",
                     0,
                     {{"introScene", 18}, {"starfieldScene", 40}, {"bouncerScene", 50}, {"greetingsScene", 59},
                      {"duckScene", 63}, {"picturePairScene", 65}, {"noiseScene", 68}, {"mosaicScene", 70}},
                     kEveryScene},
        ScheduleCase{"oneBelowEachGate",
                     18,
                     {{"introScene", 39}, {"starfieldScene", 49}, {"bouncerScene", 58}, {"greetingsScene", 62},
                      {"duckScene", 64}, {"picturePairScene", 68}, {"noiseScene", 72}, {"mosaicScene", 72}},
                     kEveryScene},
        ScheduleCase{"onTheGatesOfTheIntroBouncerDuckAndNoise",
                     19,
                     {{"starfieldScene", 50}, {"greetingsScene", 63}, {"picturePairScene", 69}, {"mosaicScene", 73}},
                     "starfieldScene 19\ngreetingsScene 50\npicturePairScene 63\nmosaicScene 69\njuliaScene 73\n"},
        ScheduleCase{"onTheGatesOfTheStarfieldGreetingsPairAndMosaic",
                     0,
                     {{"introScene", 40}, {"bouncerScene", 59}, {"duckScene", 65}, {"noiseScene", 73}},
                     "introScene\nbouncerScene 40\nduckScene 59\nnoiseScene 65\njuliaScene 73\n"},
        ScheduleCase{"pastTheGateAfterNext", 0, {{"introScene", 60}, {"duckScene", 80}},
                     "introScene\nduckScene 59\njuliaScene 73\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The end wait: the order is looked at first, then a pump and 100 ms of
// sleep per turn while it is above 10. The order after the closing scene is
// `order` for `msUntilTen` ms, then 10; an Escape comes long after.
struct EndWaitCase {
    const char* name;
    int order;
    Uint32 msUntilTen;
    const char* out;
};

class ShellEndWait : public ::testing::TestWithParam<EndWaitCase> {};

TEST_P(ShellEndWait, PumpsEvery100MsWhileTheOrderIsAbove10) {
    const EndWaitCase& c = GetParam();
    AssetDir dir;
    VirtualPlatform* platform = nullptr;
    uint64_t pollsBefore = 0;
    ChildResult r = runShow(
        [&](VirtualPlatform& vp) {
            platform = &vp;
            vp.setPosition(80, 0);
            vp.queueKey(SDLK_ESCAPE, 60000);
            sceneStandIn = [&](const char*, int) {
                pollsBefore = vp.pollCount();
                const Uint32 ten = vp.ticks() + c.msUntilTen;
                const int order = c.order;
                vp.scriptPosition([ten, order](Uint32 ms) { return std::make_pair(ms < ten ? order : 10, 0); });
            };
        },
        {}, [&] { std::printf("returned after %d pumps\n", int(platform->pollCount() - pollsBefore)); });
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
}

void PrintTo(const EndWaitCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Orders, ShellEndWait,
    ::testing::Values(EndWaitCase{"order10EndsWithoutAPump", 10, 0, "returned after 0 pumps\n"},
                      // Turns at about 0, 100, ..., 1000 ms find order 11; the one at 1100 ms finds 10.
                      EndWaitCase{"order11WaitsInTurnsOf100Ms", 11, 1050, "returned after 11 pumps\n"},
                      EndWaitCase{"order11NeverFallingWaitsForTheQuit", 11, 100000, ""}),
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

// Quitting: every quit input during every kind of wait. The song is held at
// one order, which keeps the show in one wait for good; the quit comes at
// kQuitAtMs. The child says where and when it ended, and gives up at once,
// with status 3, if the show is still running a second after the quit.
struct QuitCase {
    const char* name;
    std::function<void(VirtualPlatform&, Uint32 atMs)> queue;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

struct QuitWait {
    const char* name;
    int order;
    const char* scene;  // the routine running when the quit comes
};
void PrintTo(const QuitWait& w, std::ostream* os) { *os << w.name; }

constexpr Uint32 kQuitAtMs = 1500;
// The longest a quit may wait to be seen: one turn of the end wait (100 ms) and a frame.
constexpr Uint32 kQuitSeenWithinMs = 115;

VirtualPlatform* quittingShow = nullptr;
void sayWhereTheShowEnded() { std::printf("%s %u\n", runningSceneName(), unsigned(quittingShow->nowMs())); }

class ShellQuit : public ::testing::TestWithParam<std::tuple<QuitWait, QuitCase>> {};

TEST_P(ShellQuit, EndsTheShowAtOnceWhateverItWaitsFor) {
    const auto& [wait, quit] = GetParam();
    AssetDir dir;
    ChildResult r = runShow(
        [&](VirtualPlatform& vp) {
            vp.setPosition(wait.order, 0);
            quit.queue(vp, kQuitAtMs);
            quittingShow = &vp;
            vp.onAdvance = [&vp](uint64_t) {
                if (vp.nowMs() < kQuitAtMs + 1000) return;
                std::printf("still running in %s\n", runningSceneName());
                std::fflush(stdout);
                _exit(3);
            };
        },
        [] {
            // Past a hang that never moves the clock, the child ends too.
            rlimit cpu{30, 31};
            setrlimit(RLIMIT_CPU, &cpu);
            // Registered before the show's own routines, so it runs after them.
            std::atexit(sayWhereTheShowEnded);
        });
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(r.released, kAllReleased);
    unsigned endedAt = 0;
    char scene[64] = "";
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%63s %u", scene, &endedAt), 2) << r.out;
    EXPECT_STREQ(scene, wait.scene);
    EXPECT_GE(endedAt, kQuitAtMs);
    EXPECT_LE(endedAt, kQuitAtMs + kQuitSeenWithinMs);
}

INSTANTIATE_TEST_SUITE_P(
    WaitsAndKeys, ShellQuit,
    ::testing::Combine(
        ::testing::Values(QuitWait{"sceneLoop", 19, "starfieldScene"},  // stars alone, a frame a turn
                          QuitWait{"waitForOrder", 8, "introScene"},    // the portrait, held for order 9
                          QuitWait{"delays", 59, "duckScene"},          // a step, a pump and 30 ms asleep
                          QuitWait{"endPicture", 80, "showMain"}),      // a pump and 100 ms asleep
        ::testing::Values(
            QuitCase{"escape", [](VirtualPlatform& vp, Uint32 at) { vp.queueKey(SDLK_ESCAPE, at); }},
            QuitCase{"q", [](VirtualPlatform& vp, Uint32 at) { vp.queueKey(SDLK_q, at); }},
            QuitCase{"shiftQ", [](VirtualPlatform& vp, Uint32 at) { vp.queueKey(SDLK_q, at, true, KMOD_LSHIFT); }},
            QuitCase{"windowClose", [](VirtualPlatform& vp, Uint32 at) { vp.queueQuit(at); }})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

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
        useVirtualPlatform(&vp);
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
        useVirtualPlatform(&vp);
        waitForOrder(10);
        std::printf("returned\n");
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
}

}  // namespace
