// The colour arithmetic of the flash meter: relative luminance, the
// saturated-red test and the chromaticity that tells a red change from a
// mere change in brightness.
#pragma once
#include <SDL.h>

namespace flash {

// An sRGB channel (0 ... 255) as linear light (0 ... 1).
double linearChannel(Uint8 value);

// What the meter needs of one colour, or of the mean linear colour of an area.
struct Sample {
    float luminance = 0;  // 0.2126 R + 0.7152 G + 0.0722 B of the linear channels
    float redness = 0;    // max(0, R - G - B) x 320 of the linear channels
    float u = 0, v = 0;   // CIE 1976 u' v'; black takes the white point's
    bool saturatedRed = false;  // R / (R + G + B) >= 0.8
};

Sample describeLinear(double r, double g, double b);
Sample describe(const SDL_Color& colour);

// Distance between two chromaticities in the u' v' diagram.
double chromaDistance(const Sample& a, const Sample& b);

}  // namespace flash
