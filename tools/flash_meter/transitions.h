// Transitions of one signal (a pixel's colour, or an area's mean colour)
// over time, found between its peaks and valleys. A flash is a pair of
// opposing transitions.
//
// General: the luminance rises or falls by 0.1 or more from the last peak
// or valley, the darker of the two below 0.8.
// Red: the redness, max(0, R - G - B) x 320, rises or falls by more than 20
// from the last peak or valley, the redder of the two is a saturated red and
// the two lie more than 0.2 apart in the u' v' diagram.
#pragma once
#include <cstdint>

#include "flash_meter/flash_colour.h"

namespace flash {

// Before its first transition a signal's lowest and highest values so far
// are both candidates; after it, the extreme reached since.
struct Track {
    Sample extreme, lowest, highest;
    int8_t direction = 0;  // +1 rising since the last transition, -1 falling, 0 none yet
    bool started = false;
};

struct GeneralRule {
    static float value(const Sample& s) { return s.luminance; }
    static bool counts(const Sample& lower, const Sample& higher) {
        return higher.luminance - lower.luminance >= 0.1f && lower.luminance < 0.8f;
    }
};

struct RedRule {
    static float value(const Sample& s) { return s.redness; }
    static bool counts(const Sample& lower, const Sample& higher) {
        return higher.redness - lower.redness > 20.0f && higher.saturatedRed && chromaDistance(lower, higher) > 0.2;
    }
};

// Feeds the signal's next value; true when it completes a transition.
template <class Rule>
bool stepTrack(Track& t, const Sample& s) {
    const float x = Rule::value(s);
    if (!t.started) {
        t.started = true;
        t.extreme = t.lowest = t.highest = s;
        return false;
    }
    if (t.direction == 0) {
        if (x < Rule::value(t.lowest)) t.lowest = s;
        if (x > Rule::value(t.highest)) t.highest = s;
        if (Rule::counts(t.lowest, s)) {
            t.direction = 1;
            t.extreme = s;
            return true;
        }
        if (Rule::counts(s, t.highest)) {
            t.direction = -1;
            t.extreme = s;
            return true;
        }
        return false;
    }
    const float e = Rule::value(t.extreme);
    if (t.direction > 0) {
        if (x >= e) {
            t.extreme = s;
            return false;
        }
        if (!Rule::counts(s, t.extreme)) return false;
        t.direction = -1;
    } else {
        if (x <= e) {
            t.extreme = s;
            return false;
        }
        if (!Rule::counts(t.extreme, s)) return false;
        t.direction = 1;
    }
    t.extreme = s;
    return true;
}

}  // namespace flash
