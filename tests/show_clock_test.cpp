// The show's clock against scripted sound timelines: whatever the output
// does, once it has been going for a second after a late start, a stall or
// a jump, motion timed on the clock and the song as heard differ by less
// than a frame; the clock never goes back; without a heard song it is the
// wall clock.
#include "platform/show_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kFrameMs = 1000.0 / 70;
constexpr double kNothingHeard = -1;

struct Timeline {
    std::string name;
    // What the sound output reports as heard at a wall time, and what the
    // listener really hears then (negative: nothing).
    std::function<double(double)> reported;
    std::function<double(double)> heard;
    // Wall times after which the clock must have settled again within a second.
    std::vector<double> events;
    double endMs;
    // A stretch of wall time in which the show does not run (a frozen page, a
    // stopped process): it reads no clock.
    double frozenFromMs = 0, frozenToMs = 0;
};

void PrintTo(const Timeline& t, std::ostream* os) { *os << t.name; }

double from(double startMs, double wallMs) { return wallMs < startMs ? kNothingHeard : wallMs - startMs; }

// Heard from 100 ms; stalls from 3 s for 10 s, then goes on.
double stalled(double w) {
    if (w < 3000) return from(100, w);
    if (w < 13000) return 2900;
    return w - 10100;
}

// Reports late by up to 8 ms, in a pattern that repeats every 7 reads.
double jittered(double w) {
    static int read = 0;
    const double late = (++read % 7) * 8.0 / 6;
    return w < 100 + late ? kNothingHeard : w - 100 - late;
}

const Timeline timelines[] = {
    {"OnTime", [](double w) { return from(100, w); }, [](double w) { return from(100, w); }, {100}, 5000},
    {"StartsLate", [](double w) { return from(1500, w); }, [](double w) { return from(1500, w); }, {1500}, 6000},
    {"StallsTenSecondsAndResumes", stalled, stalled, {100, 3000, 13000}, 17000},
    // The heard time known only in 100 ms steps, as an audio context's clock
    // that advances a large buffer at a time.
    {"ReportsInLargeSteps", [](double w) { return w < 100 ? kNothingHeard : std::floor((w - 100) / 100) * 100; },
     [](double w) { return from(100, w); }, {100}, 5000},
    {"ReportsComeLate", jittered, [](double w) { return from(100, w); }, {100}, 5000},
    // The song is heard again from its start (played afresh).
    {"PlayedAgain", [](double w) { return w < 2000 ? from(100, w) : from(2500, w); },
     [](double w) { return w < 2000 ? from(100, w) : from(2500, w); }, {100, 2500}, 6000},
    // The output runs a little fast against the wall clock.
    // The whole page frozen for 10 s, sound and all.
    {"FrozenWithItsSound", stalled, stalled, {100, 13000}, 17000, 3000, 13000},
    // The show's thread held up for 2 s while the sound plays on.
    {"SoundGoesOnWithoutThePicture", [](double w) { return from(100, w); }, [](double w) { return from(100, w); },
     {100, 5000}, 8000, 3000, 5000},
    {"DeviceClockDrifts", [](double w) { return from(100, w) * 1.002; }, [](double w) { return from(100, w) * 1.002; },
     {100}, 20000},
};

class ShowClockTimeline : public ::testing::TestWithParam<Timeline> {};

TEST_P(ShowClockTimeline, FollowsTheSongAsHeard) {
    const Timeline& t = GetParam();
    ShowClock clock;
    double last = -1e9;
    bool anchored = false;
    double offset = 0;  // show less heard once the song is first heard
    double worst = 0;
    // The show reads the clock a few times each frame.
    for (double wall = 0; wall < t.endMs; wall += kFrameMs / 3) {
        if (wall >= t.frozenFromMs && wall < t.frozenToMs) continue;
        const double show = clock.read(wall, t.reported(wall));
        ASSERT_GE(show, last) << "the clock went back at " << wall << " ms";
        last = show;
        const double heard = t.heard(wall);
        if (heard < 0) continue;
        if (!anchored || heard < 10) {
            anchored = true;
            offset = show - heard;
        }
        bool settled = true;
        for (double event : t.events) settled = settled && !(wall >= event && wall < event + 1000);
        if (!settled) continue;
        const double error = show - heard - offset;
        worst = std::max(worst, std::abs(error));
        EXPECT_LE(std::abs(error), kFrameMs) << "at " << wall << " ms of wall time";
    }
    RecordProperty("worst_ms", std::to_string(worst));
    std::printf("%s: at most %.2f ms between clock and song once settled\n", t.name.c_str(), worst);
}

INSTANTIATE_TEST_SUITE_P(Timelines, ShowClockTimeline, ::testing::ValuesIn(timelines),
                         [](const auto& info) { return info.param.name; });

TEST(ShowClock, IsTheWallClockWithoutSound) {
    ShowClock clock;
    for (double wall : {1000.0, 1001.0, 1500.0, 90000.5}) EXPECT_EQ(clock.read(wall, kNothingHeard), wall);
}

TEST(ShowClock, WaitsWhileTheSoundStallsAndGoesOnWithIt) {
    ShowClock clock;
    for (double wall = 0; wall <= 2000; wall += 5) clock.read(wall, wall);
    const double before = clock.read(2000, 2000);
    double during = before;
    for (double wall = 2000; wall <= 7000; wall += 5) during = clock.read(wall, 2000);
    // It may run on for a moment before it knows, but not for seconds.
    EXPECT_LT(during - before, 300);
    double after = during;
    for (double wall = 7000; wall <= 9000; wall += 5) after = clock.read(wall, 2000 + wall - 7000);
    EXPECT_NEAR(after - before, 2000, kFrameMs);
}

TEST(ShowClock, NeverRunsBackWhenTheWallClockDoes) {
    ShowClock clock;
    const double a = clock.read(5000, kNothingHeard);
    EXPECT_EQ(clock.read(4000, kNothingHeard), a);
    EXPECT_EQ(clock.read(4500, kNothingHeard), a + 500);
}

}  // namespace
