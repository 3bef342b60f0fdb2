#include <gtest/gtest.h>

#include "support/intro_fixture.h"
#include "show/shell.h"

namespace introtest {
namespace {

// The intro's loader runs first: a missing intro picture ends the start
// with its message before any other loader or the sound system, and the
// intro's release routine runs before the shell's.
TEST(IntroInShell, MissingPictureStopsTheStartWithTheIntroMessage) {
    ScratchDir dir;
    ASSERT_TRUE(writeIntroPictures(dir, "dobix.bmp"));
    ASSERT_TRUE(savePicture(dir.file("endansi.bmp"), 320, 200, [](int, int) { return Uint8(3); }, distinctColour));
    ChildResult child = runChild([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        VirtualPlatform vp;
        useVirtualPlatform(&vp);
        showMain();
    });
    EXPECT_EQ(child.exitStatus, 1);
    EXPECT_EQ(child.err.rfind("could not init intro: ", 0), 0u) << child.err;
    EXPECT_EQ(child.err.back(), '\n');
    EXPECT_EQ(child.out, "");
    // The first three: a test binary that ran other tests first registered more, which run after.
    ASSERT_GE(child.released.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(child.released.begin(), child.released.begin() + 3),
              (std::vector<std::string>{"releaseIntro", "releaseShell", "SDL_Quit"}));
}

}  // namespace
}  // namespace introtest
