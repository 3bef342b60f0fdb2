// The music clock and the input pump: waiting for a song order, and the
// quit keys taken one event per call, each quit run in a child process
// since it ends in exit().
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "support/show_fixture.h"

namespace {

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
