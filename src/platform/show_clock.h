// The show's millisecond clock on a live platform. While the song is heard
// it follows the song as heard, so that motion timed on the clock keeps in
// step with the music whatever the sound output does: a device that starts
// late or wakes slowly, a stall, a frozen page, a stopped process. The
// clock waits while the sound waits and goes on when it goes on. Without a
// heard song (no device, the silent output, before the song sounds) it
// follows the wall clock.
#pragma once
#include <SDL.h>

#include <deque>

class ShowClock {
public:
    // The show's time at wall time `wallMs`, given the milliseconds of the
    // song heard by then (negative when none is heard). Never goes back.
    double read(double wallMs, double heardMs);

private:
    // The largest value seen over the last stretch of wall time.
    class RecentMost {
    public:
        explicit RecentMost(double spanMs) : spanMs_(spanMs) {}
        double add(double wallMs, double value);
        double most() const { return seen_.empty() ? 0 : seen_.front().value; }
        void clear() { seen_.clear(); }

    private:
        struct Seen {
            double wallMs, value;
        };
        double spanMs_;
        std::deque<Seen> seen_;  // decreasing values, oldest first
    };

    void startFollowing(double showMs, double songMs);

    bool started_ = false;
    double showMs_ = 0;
    double lastWallMs_ = 0;
    bool following_ = false;
    double lastHeardMs_ = 0;
    double lastLeadMs_ = 0;
    double offsetMs_ = 0;  // the show's time less the song's, while following
    // Where the song stands against the wall clock, and the steps by which
    // reports of it move up: reports that come late or in steps only ever
    // make the song look further behind than it is.
    RecentMost lead_{200};
    RecentMost stepUp_{1000};
};

// A live platform's tick: the show's clock at `wallMs`, with the song the
// sound output reports heard.
Uint32 liveTicks(ShowClock& clock, double wallMs);
