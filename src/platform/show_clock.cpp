#include "platform/show_clock.h"

#include <algorithm>

#include "sound/song_output.h"

namespace {

// Small differences (report jitter, the device's clock against the wall's)
// are taken up gradually over about this long, so that motion stays smooth.
constexpr double kEasingMs = 500;
// The picture keeps at most this far ahead of the song it follows, and
// jumps forward when it finds itself further behind.
constexpr double kMostAheadMs = 10;
constexpr double kMostBehindMs = 30;
// A report that moves further than this at once is the song going on
// without the picture (a busy or frozen page), not a report's step.
constexpr double kLargestStepMs = 1000;

}  // namespace

double ShowClock::RecentMost::add(double wallMs, double value) {
    while (!seen_.empty() && seen_.back().value <= value) seen_.pop_back();
    seen_.push_back({wallMs, value});
    while (seen_.front().wallMs < wallMs - spanMs_) seen_.pop_front();
    return seen_.front().value;
}

void ShowClock::startFollowing(double showMs, double songMs) {
    following_ = true;
    offsetMs_ = showMs - songMs;
}

double ShowClock::read(double wallMs, double heardMs) {
    if (!started_) {
        started_ = true;
        showMs_ = lastWallMs_ = wallMs;
    }
    const double elapsed = std::max(0.0, wallMs - lastWallMs_);
    lastWallMs_ = wallMs;
    const double onWall = showMs_ + elapsed;
    // A song played again from its start is a new song to follow.
    if (heardMs < 0 || heardMs < lastHeardMs_) {
        following_ = false;
        lead_.clear();
        stepUp_.clear();
    }
    if (heardMs < 0) return showMs_ = onWall;
    lastHeardMs_ = heardMs;

    const double lead = heardMs - wallMs;
    if (following_ && lead > lastLeadMs_ && lead - lastLeadMs_ < kLargestStepMs)
        stepUp_.add(wallMs, lead - lastLeadMs_);
    lastLeadMs_ = lead;
    const double song = wallMs + lead_.add(wallMs, lead);
    if (!following_) startFollowing(onWall, song);

    const double target = offsetMs_ + song;
    double next = onWall + (target - onWall) * std::min(1.0, elapsed / kEasingMs);
    if (target - next > kMostBehindMs) next = target;
    // No further ahead of the latest report than its steps can explain: a
    // stalled sound holds the picture within a few milliseconds.
    next = std::min({next, target + kMostAheadMs, offsetMs_ + heardMs + stepUp_.most() + kMostAheadMs});
    return showMs_ = std::max(showMs_, next);
}

Uint32 liveTicks(ShowClock& clock, double wallMs) {
    return Uint32(uint64_t(clock.read(wallMs, songplayer::heardMs())));
}
