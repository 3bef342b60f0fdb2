// The whole show on simulated time, through the pacing tool as a user runs
// it: every scene gets its turn and no picture stays still for long before
// the end picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "show/scene_table.h"
#include "support/files.h"
#include "support/show_fixture.h"

namespace {

const std::string kPacing = std::string(ASSET_DIR) + "/glimmerhorn-pacing";

struct PacingRun {
    int status = -1;
    std::string out;
};

PacingRun pacing(const ScratchDir& dir, const std::string& args) {
    const std::string outFile = dir.file("pacing.out");
    const std::string command = "'" + kPacing + "' --assets '" ASSET_DIR "' " + args + " > '" + outFile + "'";
    int raw = std::system(command.c_str());
    PacingRun r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = slurp(outFile);
    return r;
}

}  // namespace

TEST(Pacing, WholeShowHoldsNoPictureLongerThanSixSecondsBeforeTheEnd) {
    ScratchDir dir;
    PacingRun r = pacing(dir, "--fps 10 --seed 1");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const SceneRow& row : sceneTable()) {
        const std::string scene = row.name;
        EXPECT_NE(r.out.find("\n" + scene + " "), std::string::npos) << scene << " did not run\n" << r.out;
    }

    const std::string summary = "longest still before it ";
    const size_t at = r.out.find(summary);
    ASSERT_NE(at, std::string::npos) << r.out;
    const double longest = std::atof(r.out.c_str() + at + summary.size());
    EXPECT_GT(longest, 0.5) << "the picture pair holds each picture for a whole order\n" << r.out;
    EXPECT_LE(longest, 6.0) << r.out;
}
