// Figures of a song's mixdown, for reviewing the mix: the song rendered as
// the show's player renders it (libopenmpt, 44100 Hz stereo, no dither).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MixFigures {
    double seconds = 0;
    double correlation = 0;      // of left and right, over the whole song
    double highShare = 0;        // of the energy above 2.5 kHz
    double lowShare = 0;         // of the energy below 80 Hz
    double integratedLufs = 0;   // EBU R128 integrated loudness
    double loudnessRange = 0;    // EBU R128 loudness range, LU
    double peakDbfs = 0;         // highest sample before the 16-bit conversion
    int clicks = 0;              // lone steps far above the signal around them
    std::vector<double> orderStart;  // seconds at which each order begins
    std::vector<double> orderLufs;   // loudness of each order as played
};

// False when the bytes are not a module libopenmpt can play.
bool measureMix(const std::vector<uint8_t>& module, MixFigures& out);
std::string mixLine(const MixFigures& f);
