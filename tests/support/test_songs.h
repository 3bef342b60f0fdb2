// Pieces of the small songs that tests write.
#pragma once
#include <cstdint>

#include "xm/xm_writer.h"

// One looping square wave, `period` samples long, at +-amplitude.
inline xm::Instrument squareWave(int period, int16_t amplitude) {
    xm::Sample square;
    for (int i = 0; i < period; ++i) square.data.push_back(i < period / 2 ? amplitude : int16_t(-amplitude));
    square.loop = xm::Sample::Forward;
    square.loopLength = uint32_t(period);
    xm::Instrument instrument;
    instrument.samples.push_back(square);
    return instrument;
}
