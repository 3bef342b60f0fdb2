// When the live show's frames reach the display. Several effects move by a
// fixed step per frame, so the frame rate is their speed: it is kept near
// the 70 Hz of the era's 320x200 mode on any display.
//
// On a display whose presents wait for its refresh, each frame is presented
// k times in a row, k being the whole number that brings refresh / k
// nearest to 70 Hz, so every frame stays exactly k refreshes. Where
// presents do not wait, frames keep a 70 Hz schedule on the clock.
#pragma once
#include <array>
#include <functional>
#include <vector>

constexpr double kDesignFps = 70;

// Refreshes per frame for a display refreshing refreshHz times a second:
// the k >= 1 whose refreshHz / k lies nearest to kDesignFps (the smaller k
// on a tie, or where the larger is nearer by less than half a frame a second).
int refreshesPerFrame(double refreshHz);

// The refresh period that the gaps between successive refreshes show: the
// mean of the gaps near their median, where at least three in four are and
// the median lies between 400 and 24 Hz; otherwise 0 (uneven gaps, as on a
// busy machine or while a window is placed).
double steadyRefreshMs(const std::vector<double>& gapsMs);

// Frames on the clock, kDesignFps of them a second: each is due a frame's
// time after the one before. After a stall, or a clock that started again,
// the schedule starts afresh. A sleep may end early (Windows counts them in
// whole milliseconds, rounded down): a frame that follows at once then finds
// the next one due a little more than a frame ahead, and waits for it.
class ClockSchedule {
public:
    // When the frame asked for at `nowMs` is due: then, or later.
    double frameDue(double nowMs);
    // The next frame starts the schedule afresh.
    void restart() { scheduled_ = false; }

private:
    double nextFrameMs_ = 0;
    bool scheduled_ = false;
};

// What the pacer needs of the display.
class PresentTarget {
public:
    virtual ~PresentTarget() = default;
    // A steady clock in milliseconds.
    virtual double nowMs() = 0;
    virtual void sleepMs(double ms) = 0;
    // Presents the picture last presented once more.
    virtual void presentAgain() = 0;
};

class FramePacer {
public:
    explicit FramePacer(PresentTarget& target) : target_(target) {}

    // Presents the picture on display a number of times and learns from
    // when those presents return whether they wait for a refresh, and at
    // which rate the display refreshes.
    void measure();
    // Paces on the clock without measuring (a display that shows nothing).
    void paceOnClock();

    // Brings one frame of the show to the display: `present` shows it once;
    // the pacer waits before it or presents it again as the display needs.
    // Returns the time at which the frame was shown.
    double showFrame(const std::function<void()>& present);

    bool synced() const { return refreshMs_ > 0; }
    // The measured refresh; 0 where presents do not wait for one.
    double refreshHz() const { return synced() ? 1000 / refreshMs_ : 0; }
    int refreshesPerFrame() const { return holds_; }
    double framePeriodMs() const { return synced() ? holds_ * refreshMs_ : 1000 / kDesignFps; }
    // A frame shown more than this after the previous one came late: half a
    // refresh (or half a frame on the clock) after it was due.
    double lateAfterMs() const { return framePeriodMs() + (synced() ? refreshMs_ : framePeriodMs()) / 2; }
    // How often the display has been measured.
    int measurements() const { return measurements_; }

private:
    struct Probe {
        bool conclusive;
        double refreshMs;  // 0: presents do not wait for a refresh
    };
    Probe probeDisplay();
    double presentTimed(const std::function<void()>& present);
    void noteDrift(double issuedMs, double returnedMs);
    void noteFrameGap(double shownMs);

    PresentTarget& target_;
    double refreshMs_ = 0;
    int holds_ = 1;
    int measurements_ = 0;
    double measuredAtMs_ = 0;
    ClockSchedule schedule_;
    // The last present's return, and whether it waited for the display.
    double lastReturnMs_ = 0;
    bool lastWaited_ = false;
    // How far recent refresh-to-refresh gaps strayed from the refresh, in
    // refreshes; when most stray, the display is measured again.
    static constexpr int kDriftSamples = 16;
    std::array<double, kDriftSamples> drift_{};
    int driftCount_ = 0;
    // Recent times from one frame to the next.
    std::array<double, kDriftSamples> frameGaps_{};
    int frameGapCount_ = 0;
    double lastShownMs_ = 0;
    bool anyShown_ = false;
};
