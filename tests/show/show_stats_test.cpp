// --stats: the live program prints how its frames met the display at its
// end, scene by scene, only when asked to.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/show_fixture.h"

namespace {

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
