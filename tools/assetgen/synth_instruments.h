// The song's instruments, synthesised from scratch: drums from noise and
// swept sines, tonal voices additively so that loops hold whole cycles.
#pragma once
#include <vector>

#include "xm/xm_writer.h"

// Instrument numbers as the patterns use them (1-based, as in the file).
enum SongInstrument : int {
    kKick = 1,
    kSnare,
    kClosedHat,
    kOpenHat,
    kCrash,
    kBass,
    kPad,
    kLead,
    kPluck,
    kRiser,
    kZap,
    kInstrumentCount = kZap
};

// All instruments in file order; the same samples on every call.
std::vector<xm::Instrument> synthInstruments();
