// --stats: the frames counted scene by scene, their rate, spread and late
// ones; the scene each frame is counted under; and the live program, which
// prints them at its end only when asked to.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/frame_stats.h"
#include "show/show_stats.h"
#include "support/files.h"
#include "support/show_fixture.h"

namespace {

TEST(FrameStats, CountsFramesRateSpreadAndLateOnesPerScene) {
    FrameStats stats;
    const double lateAfter = 21;
    double t = 1000;
    // 200 frames 14 ms apart, one of them 30 ms after the one before.
    for (int i = 0; i < 200; ++i) stats.frame("starfield", t += (i == 50 ? 30 : 14), lateAfter, false);
    // A scene that waits 80 ms between its frames, and then holds a picture.
    for (int i = 0; i < 10; ++i) stats.frame("greetings", t += 80, lateAfter, true);
    stats.frame("greetings", t += 2000, lateAfter, false);

    ASSERT_EQ(stats.scenes().size(), 2u);
    const SceneFrames& stars = stats.scenes()[0];
    EXPECT_EQ(stars.frames, 200);
    EXPECT_EQ(stars.late, 1);
    // The first frame has no time of its own: 198 frames of 14 ms and one of 30.
    EXPECT_NEAR(stars.meanFps(), 1000 * 199 / (198 * 14.0 + 30), 1e-9);
    EXPECT_DOUBLE_EQ(stars.percentileMs(99), 14);
    EXPECT_DOUBLE_EQ(stars.percentileMs(100), 30);

    const SceneFrames& greetings = stats.scenes()[1];
    EXPECT_EQ(greetings.frames, 11);
    EXPECT_EQ(greetings.late, 0) << "frames the show waited for are not late";
    EXPECT_DOUBLE_EQ(greetings.meanFps(), 12.5) << "a held picture is no frame time";

    const std::string report = stats.report(144, 2, 2);
    EXPECT_EQ(report.rfind("display refresh 144.0 Hz; each frame held 2 refreshes: 72.0 frames per second; the "
                           "display was measured 2 times\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("\nstarfield          200      71.0          14.0      1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\ngreetings           11      12.5          80.0      0\n"), std::string::npos) << report;
}

TEST(FrameStats, SceneOfEachFrame) {
    const struct {
        const char* running;
        int order;
        const char* scene;
    } cases[] = {
        {nullptr, -1, "start-up"},       {"introScene", 3, "intro"},      {"starfieldScene", 19, "starfield"},
        {"picturePairScene", 63, "picture pair"}, {"juliaScene", 76, "Julia"}, {"juliaScene", 77, "Lissajous"},
        {"showMain", 80, "end picture"},
    };
    for (const auto& c : cases) EXPECT_EQ(sceneOfFrame(c.running, c.order), c.scene) << c.scene;
}

// The show from its last order on SDL's dummy driver: the end picture until
// the song wraps round, about four seconds later, and the show ends by itself.
// (A quit signal after a fixed wait could come before the end picture shows
// on a loaded machine.)
std::string endedShowOutput(const std::string& args) {
    ScratchDir dir;
    const std::string command = std::string("cd '") + ASSET_DIR +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./glimmerhorn --start-order 81 " +
                                args + " > '" + dir.file("out.txt") + "' 2> /dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    return slurp(dir.file("out.txt"));
}

TEST(LiveProgramStats, PrintedAtTheEndOnlyWhenAskedFor) {
    EXPECT_EQ(endedShowOutput(""), "");
    const std::string out = endedShowOutput("--stats");
    EXPECT_EQ(out.rfind("display refresh not measured (presents do not wait for it); frames paced on the clock at 70 "
                        "per second\nscene ",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("\nend picture          1 "), std::string::npos) << out;
}

}  // namespace
