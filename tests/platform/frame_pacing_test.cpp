// The frame pacer against displays on simulated time: on each refresh rate
// every frame stays the same whole number of refreshes, at a rate near the
// design's 70 per second; where presents do not wait for a refresh, frames
// keep 70 Hz on the clock; a display that changes is measured again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "platform/frame_pacing.h"

namespace {

// With a refresh, a present waits for the next one, and its picture shows
// from that refresh on; or, with a swap queue, it returns at once while
// fewer than `queue` pictures wait to be shown, else when the first of them
// shows, and each refresh shows the next waiting picture. Without a
// refresh, a picture shows at once and its present costs the next of
// presentMs (in turn).
class FakeDisplay : public PresentTarget {
public:
    struct Present {
        int frame;
        double atMs;  // when the picture shows
        long refresh;
    };

    FakeDisplay(double refreshHz, std::vector<double> presentMs, int queue = 0)
        : presentMs_(std::move(presentMs)), queue_(queue) {
        setRefresh(refreshHz);
    }
    void setRefresh(double hz) { refreshMs_ = hz > 0 ? 1000 / hz : 0; }

    double nowMs() override { return now; }
    void sleepMs(double ms) override { now += sleepsInWholeMs ? std::floor(ms) : ms; }
    void presentAgain() override { present(shown_); }

    void present(int frame) {
        shown_ = frame;
        if (presents.size() < unsettledMs.size()) now += unsettledMs[presents.size()];
        if (refreshMs_ == 0) {
            presents.push_back({frame, now, -1});
            now += presentMs_[presents.size() % presentMs_.size()];
            return;
        }
        if (queue_ == 0) {
            const long at = refreshAfter(now);
            now = timeOf(at);
            presents.push_back({frame, now, at});
            return;
        }
        while (!waiting_.empty() && timeOf(waiting_.front()) <= now) waiting_.pop_front();
        if (int(waiting_.size()) >= queue_) {
            now = timeOf(waiting_.front());
            waiting_.pop_front();
        }
        long at = refreshAfter(now);
        if (!waiting_.empty()) at = std::max(at, waiting_.back() + 1);
        waiting_.push_back(at);
        presents.push_back({frame, timeOf(at), at});
    }

    double now = 0;
    // Sleeps that end early, counted in whole milliseconds rounded down (as
    // on Windows).
    bool sleepsInWholeMs = false;
    std::vector<Present> presents;
    // Extra time taken by the first presents, as while a window is placed.
    std::vector<double> unsettledMs;

private:
    static constexpr double kPhaseMs = 3.7;
    long refreshAfter(double t) const { return long(std::floor((t - kPhaseMs) / refreshMs_ + 1e-9)) + 1; }
    double timeOf(long refresh) const { return kPhaseMs + double(refresh) * refreshMs_; }
    double refreshMs_ = 0;
    std::vector<double> presentMs_;
    int queue_;
    std::deque<long> waiting_;
    int shown_ = -1;
};

constexpr double kDrawMs = 2;

// The show: draws each frame for kDrawMs, then has it shown.
void runShow(FakeDisplay& display, FramePacer& pacer, double untilMs, int& frame) {
    while (display.now < untilMs) {
        display.now += kDrawMs;
        const int f = frame++;
        pacer.showFrame([&] { display.present(f); });
    }
}

// For each frame from `fromFrame` on: where it was first presented.
std::vector<FakeDisplay::Present> firstPresents(const FakeDisplay& display, int fromFrame) {
    std::vector<FakeDisplay::Present> firsts;
    for (const FakeDisplay::Present& p : display.presents)
        if (p.frame >= fromFrame && (firsts.empty() || firsts.back().frame != p.frame)) firsts.push_back(p);
    return firsts;
}

double fps(const std::vector<FakeDisplay::Present>& firsts) {
    return 1000 * double(firsts.size() - 1) / (firsts.back().atMs - firsts.front().atMs);
}

struct RefreshCase {
    const char* name;
    double refreshHz;  // 0: presents do not wait
    std::vector<double> presentMs;
    double fps;
    int holds;
    int queue = 0;
};

void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

const RefreshCase refreshCases[] = {
    {"Refresh60", 60, {0}, 60, 1},
    {"Refresh75", 75, {0}, 75, 1},
    {"Refresh120", 120, {0}, 60, 2},
    {"Refresh144", 144, {0}, 72, 2},
    {"Refresh165", 165, {0}, 82.5, 2},
    {"Refresh240", 240, {0}, 80, 3},
    {"Refresh60SwapQueue", 60, {0}, 60, 1, 2},
    {"Refresh144SwapQueue", 144, {0}, 72, 2, 2},
    {"Refresh240SwapQueue", 240, {0}, 80, 3, 3},
    {"NoRefresh", 0, {0.2}, 70, 0},
    // Presents as slow as some refreshes, that still never wait for one.
    {"NoRefreshSlowPresents", 0, {3}, 70, 0},
    {"NoRefreshUnevenPresents", 0, {4.1, 2.6, 7.9, 3.3, 5.2, 2.9, 6.4}, 70, 0},
};

class PacingOnADisplay : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(PacingOnADisplay, KeepsNearSeventyWithEqualWholeRefreshHolds) {
    const RefreshCase& c = GetParam();
    FakeDisplay display(c.refreshHz, c.presentMs, c.queue);
    FramePacer pacer(display);
    pacer.measure();
    ASSERT_EQ(pacer.synced(), c.refreshHz > 0);
    if (pacer.synced()) {
        EXPECT_NEAR(pacer.refreshHz(), c.refreshHz, c.refreshHz * 0.001);
        EXPECT_EQ(pacer.refreshesPerFrame(), c.holds);
    }

    // Long enough for two chances to measure again (five seconds apart at
    // the most): an unchanged display must not be measured again, which
    // would hold the picture while it measures.
    int frame = 0;
    runShow(display, pacer, display.now + 12000, frame);
    const std::vector<FakeDisplay::Present> firsts = firstPresents(display, 10);
    EXPECT_NEAR(fps(firsts), c.fps, c.fps * 0.005);
    EXPECT_GE(fps(firsts), 60 - 1e-9);
    EXPECT_LE(fps(firsts), 83 + 1e-9);
    for (size_t i = 1; i < firsts.size(); ++i) {
        if (c.refreshHz > 0)
            ASSERT_EQ(firsts[i].refresh - firsts[i - 1].refresh, c.holds) << "frame " << firsts[i - 1].frame;
        else
            ASSERT_NEAR(firsts[i].atMs - firsts[i - 1].atMs, 1000 / kDesignFps, 1e-6) << "frame " << firsts[i - 1].frame;
    }
    EXPECT_EQ(pacer.measurements(), 1) << "an unchanged display was measured again";
}

INSTANTIATE_TEST_SUITE_P(Table, PacingOnADisplay, ::testing::ValuesIn(refreshCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sleeps that end up to a millisecond early, and frames that follow one
// another at once (a palette change right after a drawn frame): no frame
// comes before its turn, and the rate stays 70.
TEST(PacingOnTheClock, SleepsThatEndEarlyShowNoExtraFrames) {
    FakeDisplay display(0, {0.2});
    display.sleepsInWholeMs = true;
    FramePacer pacer(display);
    pacer.measure();
    ASSERT_FALSE(pacer.synced());
    for (int frame = 0; display.now < 3000; ++frame) {
        display.now += frame % 2 ? 0.3 : 2;
        pacer.showFrame([&] { display.present(frame); });
    }
    const std::vector<FakeDisplay::Present> firsts = firstPresents(display, 10);
    EXPECT_NEAR(fps(firsts), kDesignFps, kDesignFps * 0.01);
    for (size_t i = 1; i < firsts.size(); ++i)
        ASSERT_GT(firsts[i].atMs - firsts[i - 1].atMs, 1000 / kDesignFps - 1) << "frame " << firsts[i].frame;
}

// The clock's schedule alone: when each frame asked for is due.
TEST(ClockSchedule, KeepsItsTurnsAndStartsAfreshAfterAStall) {
    constexpr double kFrame = 1000 / kDesignFps;
    constexpr double kRestart = -1;  // in place of a time: restart()
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> askedAndDue;  // ms
    } cases[] = {
        {"the first frame at once, the next a frame later", {{100, 100}, {102, 100 + kFrame}, {116, 100 + 2 * kFrame}}},
        {"a frame late by less than a frame keeps the schedule", {{0, 0}, {20, kFrame}, {21, 2 * kFrame}}},
        {"a stall starts afresh", {{0, 0}, {40, 40}, {41, 40 + kFrame}}},
        {"a clock that started again starts afresh", {{1000, 1000}, {5, 5}}},
        // Woken a millisecond early for the second frame, the third follows at once.
        {"a sleep that ended early keeps the schedule", {{0, 0}, {0.5, kFrame}, {kFrame - 1, 2 * kFrame}}},
        {"far too early starts afresh", {{0, 0}, {0.5, kFrame}, {kFrame - 4, kFrame - 4}}},
        {"a restart starts afresh", {{0, 0}, {kRestart, 0}, {5, 5}, {6, 5 + kFrame}}},
    };
    for (const auto& c : cases) {
        ClockSchedule schedule;
        for (const auto& [asked, due] : c.askedAndDue) {
            if (asked == kRestart) {
                schedule.restart();
                continue;
            }
            EXPECT_NEAR(schedule.frameDue(asked), due, 1e-9) << c.name << ", asked at " << asked;
        }
    }
}

struct ChangeCase {
    const char* name;
    double fromHz, toHz;
    int holds;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const ChangeCase changeCases[] = {
    {"From144To60", 144, 60, 1},
    {"From60To144", 60, 144, 2},
    {"From60To120", 60, 120, 2},
    // Presents that stop waiting: frames go back to the clock.
    {"From144ToNone", 144, 0, 0},
};

class PacingWhenTheDisplayChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(PacingWhenTheDisplayChanges, MeasuresAgainAndHoldsForTheNewRefresh) {
    const ChangeCase& c = GetParam();
    FakeDisplay display(c.fromHz, {0});
    FramePacer pacer(display);
    pacer.measure();
    int frame = 0;
    runShow(display, pacer, 1000, frame);
    display.setRefresh(c.toHz);
    // Measuring again waits five seconds from the first measurement.
    runShow(display, pacer, 7000, frame);
    const int settled = frame;
    runShow(display, pacer, 8000, frame);

    EXPECT_EQ(pacer.measurements(), 2);
    EXPECT_NEAR(pacer.refreshHz(), c.toHz, c.toHz * 0.001);
    const std::vector<FakeDisplay::Present> firsts = firstPresents(display, settled);
    for (size_t i = 1; i < firsts.size(); ++i) {
        if (c.toHz > 0)
            ASSERT_EQ(firsts[i].refresh - firsts[i - 1].refresh, c.holds) << "frame " << firsts[i - 1].frame;
        else
            ASSERT_NEAR(firsts[i].atMs - firsts[i - 1].atMs, 1000 / kDesignFps, 1e-6) << "frame " << firsts[i - 1].frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PacingWhenTheDisplayChanges, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PacingOnAnUnsettledDisplay, MeasuresOnceItSettles) {
    FakeDisplay display(144, {0});
    for (int i = 0; i < 40; ++i) display.unsettledMs.push_back(std::fmod(i * 37.3, 41.0));
    FramePacer pacer(display);
    pacer.measure();
    EXPECT_NEAR(pacer.refreshHz(), 144, 0.144);
    EXPECT_EQ(pacer.refreshesPerFrame(), 2);
}

// Gaps between refreshes as a page's animation frames report them: a
// steady refresh shows through a few refreshes the page missed while busy;
// uneven gaps, a throttled page's and impossible ones show none.
TEST(SteadyRefresh, FromTheGapsBetweenRefreshes) {
    const auto repeated = [](std::vector<double> pattern, double missedMs = 0) {
        std::vector<double> gaps;
        for (size_t i = 0; gaps.size() < 20; ++i) gaps.push_back(pattern[i % pattern.size()]);
        if (missedMs > 0) gaps[3] = gaps[11] = missedMs;
        return gaps;
    };
    const struct {
        const char* name;
        std::vector<double> gapsMs;
        double hz;  // 0: none
        int holds;
    } cases[] = {
        {"60 Hz", repeated({16.6, 16.8, 16.7}), 60, 1},
        {"60 Hz, two refreshes missed", repeated({16.6, 16.8, 16.7}, 33.4), 60, 1},
        {"75 Hz", repeated({13.2, 13.4}), 75, 1},
        {"120 Hz", repeated({8.3, 8.4, 8.3}), 120, 2},
        {"144 Hz", repeated({6.9, 7.0, 6.93}), 144, 2},
        {"240 Hz", repeated({4.15, 4.2, 4.2}), 239, 3},
        {"uneven", repeated({9, 25, 16, 31, 12}), 0, 0},
        {"throttled to 10 Hz", repeated({100}), 0, 0},
        {"faster than any display", repeated({0.5}), 0, 0},
        {"none", {}, 0, 0},
    };
    for (const auto& c : cases) {
        const double refreshMs = steadyRefreshMs(c.gapsMs);
        if (c.hz == 0) {
            EXPECT_EQ(refreshMs, 0) << c.name;
            continue;
        }
        ASSERT_GT(refreshMs, 0) << c.name;
        EXPECT_NEAR(1000 / refreshMs, c.hz, c.hz * 0.005) << c.name;
        EXPECT_EQ(refreshesPerFrame(1000 / refreshMs), c.holds) << c.name;
    }
}

TEST(RefreshesPerFrame, BringTheRateNearestToSeventy) {
    const struct {
        double hz;
        int k;
    } cases[] = {{30, 1}, {60, 1}, {75, 1}, {100, 2}, {120, 2}, {144, 2}, {165, 2}, {240, 3}, {239.9, 3}, {240.1, 3}, {360, 5}};
    for (const auto& c : cases) EXPECT_EQ(refreshesPerFrame(c.hz), c.k) << c.hz << " Hz";
}

}  // namespace
