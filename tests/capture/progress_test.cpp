// The capture's progress bar: the share done and the time left count the
// part of the song the options ask for, from the start order on, not from
// the song's beginning.
#include <gtest/gtest.h>

#include <string>

#include "capture/progress.h"

namespace {

TEST(CaptureProgress, CountsFromTheStartOrder) {
    capture::Options options;
    options.fps = 10;
    options.startOrder = 73;
    options.stopOrder = 79;
    capture::SongFacts facts;
    facts.orderCount = 85;
    facts.startSeconds = 300;  // the song at order 73
    facts.endSeconds = 340;    // and at order 79: 40 s to capture
    const struct {
        int order;
        uint64_t frames;
        double wallSeconds;
        const char* text;
    } cases[] = {
        {73, 0, 0.5, "order 73/79 [..............................]   0%      0 fps  0:00 left"},
        // 10 s of the 40 done in 5 s: a quarter, 15 s to go at this pace.
        {75, 100, 5, "order 75/79 [#######.......................]  25%     20 fps  0:15 left"},
        {77, 300, 30, "order 77/79 [######################........]  75%     10 fps  0:10 left"},
        {79, 400, 40, "order 79/79 [##############################] 100%     10 fps  0:00 left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capture::progressText(options, facts, c.order, c.frames, c.wallSeconds), c.text) << c.frames;
}

TEST(CaptureProgress, AWholeShowCountsToTheLastOrder) {
    capture::Options options;
    options.fps = 60;
    capture::SongFacts facts;
    facts.orderCount = 85;
    facts.endSeconds = 360;
    EXPECT_EQ(capture::progressText(options, facts, 40, 60 * 180, 60),
              "order 40/84 [###############...............]  50%    180 fps  1:00 left");
}

}  // namespace
