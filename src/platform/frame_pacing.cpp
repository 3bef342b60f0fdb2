#include "platform/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kProbePresents = 24;
// The first presents after a pause fill the display's queue and say
// nothing about its refresh.
constexpr int kSettlingPresents = 4;
constexpr int kPauseChecks = 8;
// Gaps this close to their median (a share of it) are steady.
constexpr double kSteadyTolerance = 0.15;
// Probes that find the display unsettled are repeated this many times in
// all; then frames are paced on the clock.
constexpr int kAttempts = 4;
// How far from a whole number of refreshes a present that waited for one
// may return, in refreshes.
constexpr double kBeatTolerance = 0.15;
constexpr double kFastestRefreshMs = 1000.0 / 400;
constexpr double kSlowestRefreshMs = 1000.0 / 24;
// Recent gaps that stray by more than this many refreshes (the median of
// them) mean the display has changed.
constexpr double kDriftTolerance = 0.15;
// How early a sleep may end.
constexpr double kEarlyWakeMs = 2;
// Measuring holds the picture for half a second or so; a display whose
// presents are uneven is not measured again and again.
constexpr double kMeasureAgainAfterMs = 5000;

template <typename Values>
double median(Values values) {
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

// A measured refresh is never exact: a 240 Hz display, a tie between 80 and
// 60 frames a second, may measure 240.01 Hz.
constexpr double kTieFps = 0.5;

int refreshesPerFrame(double refreshHz) {
    int best = 1;
    for (int k = 2; refreshHz / k >= kDesignFps / 2; ++k)
        if (std::abs(refreshHz / k - kDesignFps) < std::abs(refreshHz / best - kDesignFps) - kTieFps) best = k;
    return best;
}

double steadyRefreshMs(const std::vector<double>& gapsMs) {
    if (gapsMs.empty()) return 0;
    const double gap = median(gapsMs);
    double sum = 0;
    int steady = 0;
    for (double g : gapsMs)
        if (std::abs(g - gap) < gap * kSteadyTolerance) sum += g, ++steady;
    if (gap < kFastestRefreshMs || gap > kSlowestRefreshMs || steady < int(gapsMs.size()) * 3 / 4) return 0;
    return sum / steady;
}

double ClockSchedule::frameDue(double nowMs) {
    const double period = 1000 / kDesignFps;
    if (!scheduled_ || nextFrameMs_ < nowMs - period || nextFrameMs_ > nowMs + period + kEarlyWakeMs)
        nextFrameMs_ = nowMs;
    scheduled_ = true;
    const double due = nextFrameMs_;
    nextFrameMs_ += period;
    return due;
}

void FramePacer::measure() {
    ++measurements_;
    measuredAtMs_ = target_.nowMs();
    refreshMs_ = 0;
    holds_ = 1;
    schedule_.restart();
    driftCount_ = frameGapCount_ = 0;
    anyShown_ = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Probe probe = probeDisplay();
        if (!probe.conclusive) continue;
        if (probe.refreshMs > 0) {
            refreshMs_ = probe.refreshMs;
            holds_ = ::refreshesPerFrame(1000 / refreshMs_);
            lastReturnMs_ = target_.nowMs();
            lastWaited_ = true;
        }
        return;
    }
}

FramePacer::Probe FramePacer::probeDisplay() {
    std::vector<double> gaps;
    double last = target_.nowMs();
    for (int i = 0; i < kProbePresents; ++i) {
        target_.presentAgain();
        const double now = target_.nowMs();
        if (i >= kSettlingPresents) gaps.push_back(now - last);
        last = now;
    }
    const double gap = median(gaps);
    if (gap < kFastestRefreshMs) return {true, 0};
    const double refreshMs = steadyRefreshMs(gaps);
    if (refreshMs == 0) return {false, 0};

    // A present that only costs time takes as long after a pause as it did
    // back to back; one that waits for the refresh returns sooner, at the
    // first refresh after the pause, a whole number of refreshes after the
    // previous return.
    std::vector<double> durations;
    int onBeat = 0;
    for (int i = 0; i < kPauseChecks; ++i) {
        target_.sleepMs(gap / 2);
        const double before = target_.nowMs();
        target_.presentAgain();
        const double now = target_.nowMs();
        durations.push_back(now - before);
        const double refreshes = (now - last) / gap;
        if (std::abs(refreshes - std::round(refreshes)) < kBeatTolerance) ++onBeat;
        last = now;
    }
    const bool waits = median(durations) < gap * 0.75;
    if (waits && onBeat >= kPauseChecks - 2) return {true, refreshMs};
    if (!waits && onBeat <= 2) return {true, 0};
    return {false, 0};
}

void FramePacer::paceOnClock() {
    refreshMs_ = 0;
    holds_ = 1;
    schedule_.restart();
}

double FramePacer::showFrame(const std::function<void()>& present) {
    if (synced()) {
        const double shown = presentTimed(present);
        // A frame that set off a new measurement has been shown long enough.
        const int m = measurements_;
        for (int i = 1; i < holds_ && m == measurements_; ++i) presentTimed([this] { target_.presentAgain(); });
        if (m == measurements_) noteFrameGap(shown);
        return shown;
    }
    const double now = target_.nowMs();
    const double due = schedule_.frameDue(now);
    if (due > now) target_.sleepMs(due - now);
    return presentTimed(present);
}

double FramePacer::presentTimed(const std::function<void()>& present) {
    const double issued = target_.nowMs();
    present();
    const double returned = target_.nowMs();
    if (synced()) noteDrift(issued, returned);
    return returned;
}

// A present that waited returns at a refresh; when it was issued within
// half a refresh of the previous one's return, and that one waited too,
// the two returns lie one refresh apart on an unchanged display.
void FramePacer::noteDrift(double issuedMs, double returnedMs) {
    const bool waited = returnedMs - issuedMs > std::min(refreshMs_ / 4, 1.0);
    const bool sample = waited && lastWaited_ && issuedMs - lastReturnMs_ < refreshMs_ / 2;
    const double gap = returnedMs - lastReturnMs_;
    lastWaited_ = waited;
    lastReturnMs_ = returnedMs;
    if (!sample) return;
    drift_[driftCount_++] = std::abs(gap / refreshMs_ - 1);
    if (driftCount_ < kDriftSamples) return;
    driftCount_ = 0;
    if (median(drift_) > kDriftTolerance && returnedMs - measuredAtMs_ >= kMeasureAgainAfterMs) measure();
}

// Frames that follow one another faster than the display could hold them
// mean that its presents no longer wait (a window hidden, or vsync gone).
void FramePacer::noteFrameGap(double shownMs) {
    const double gap = shownMs - lastShownMs_;
    const bool sample = anyShown_;
    anyShown_ = true;
    lastShownMs_ = shownMs;
    if (!sample) return;
    frameGaps_[frameGapCount_++] = gap;
    if (frameGapCount_ < kDriftSamples) return;
    frameGapCount_ = 0;
    if (median(frameGaps_) < (holds_ - 0.5) * refreshMs_ && shownMs - measuredAtMs_ >= kMeasureAgainAfterMs) measure();
}
