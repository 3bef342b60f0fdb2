// The real platform's idling: a loop that only polls sleeps between polls,
// a frame drawn with a poll per row does not.
#include <gtest/gtest.h>
#include <SDL.h>

#include "platform/platform.h"

namespace {

// A loop that only polls, as while a picture is held, sleeps about a
// millisecond per poll once it has polled a while without presenting; a
// frame drawn with a poll after each of its 200 rows is not slowed.
class RealPlatformIdle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        display = SDL_SetVideoMode(320, 200, 8, 0);
        ASSERT_NE(display, nullptr);
        setPlatform(nullptr);
        platform().attachDisplay(display);
    }
    void TearDown() override { SDL_Quit(); }
    SDL_Surface* display = nullptr;
    SDL_Event event;
};

TEST_F(RealPlatformIdle, HeldPictureSleepsBetweenPolls) {
    updateRect(display, 0, 0, 8, 8);
    Uint32 start = getTicks();
    for (int i = 0; i < 1000 + 100; ++i) pollEvent(&event);
    EXPECT_GE(getTicks() - start, 100u);
}

TEST_F(RealPlatformIdle, FrameWithAPollPerRowIsNotSlowed) {
    Uint32 start = getTicks();
    for (int frame = 0; frame < 20; ++frame) {
        for (int row = 0; row < 200; ++row) pollEvent(&event);
        updateRect(display, 0, 0, 8, 8);
    }
    // Sleeping at every one of these 4000 polls would take 4 s.
    EXPECT_LT(getTicks() - start, 2000u);
}

}  // namespace
