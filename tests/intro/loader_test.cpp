#include <gtest/gtest.h>

#include "support/intro_fixture.h"

namespace introtest {
namespace {

std::vector<SDL_Surface*> handlesInLoadOrder() {
    using namespace intro;
    std::vector<SDL_Surface*> handles = {shipPicture, dividerPicture};
    for (SDL_Surface* p : logoPictures) handles.push_back(p);
    handles.push_back(portraitPicture);
    for (SDL_Surface* p : crewPictures) handles.push_back(p);
    return handles;
}

TEST(IntroLoader, LoadsAllFourteenAndOnlyTheShipHasAColourKey) {
    ScratchDir dir;
    ASSERT_TRUE(writeIntroPictures(dir));
    ASSERT_EQ(initIntro(), 0);
    std::vector<SDL_Surface*> handles = handlesInLoadOrder();
    for (SDL_Surface* p : handles) ASSERT_NE(p, nullptr);
    EXPECT_TRUE(intro::shipPicture->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(intro::shipPicture->format->colorkey, 255u);
    for (size_t i = 1; i < handles.size(); ++i) EXPECT_FALSE(handles[i]->flags & SDL_SRCCOLORKEY) << i;
    EXPECT_EQ(intro::crewPictures[5]->format->palette->colors[0].b, slideTag(6)) << "oln00005.bmp";

    releaseIntro();
    for (SDL_Surface* p : handlesInLoadOrder()) EXPECT_EQ(p, nullptr);
    releaseIntro();  // nothing left to free
}

class MissingPicture : public ::testing::TestWithParam<std::pair<const char*, int>> {};

// The loader stops at the missing picture: those before it stay loaded for
// the release routine, which is registered before anything is loaded.
TEST_P(MissingPicture, LoaderFailsThereAndReleaseRunsAtExit) {
    auto [name, position] = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(writeIntroPictures(dir, name));
    ChildResult child = runChild([position = position] {
        if (initIntro() != -1) std::exit(3);
        std::vector<SDL_Surface*> handles = handlesInLoadOrder();
        for (int i = 0; i < int(handles.size()); ++i)
            if ((handles[i] != nullptr) != (i < position)) std::exit(4);
    });
    EXPECT_EQ(child.exitStatus, 0);
    // The first entry: a test binary that ran other tests first registered more, which run after.
    ASSERT_FALSE(child.released.empty());
    EXPECT_EQ(child.released.front(), "releaseIntro");
}

INSTANTIATE_TEST_SUITE_P(IntroPictures, MissingPicture,
                         ::testing::Values(std::make_pair("ship.bmp", 0), std::make_pair("vex00001.bmp", 3),
                                           std::make_pair("oln00007.bmp", 13)));

}  // namespace
}  // namespace introtest
