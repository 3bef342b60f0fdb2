// Turns a 320x200 paletted frame into a yuv420p picture of any size by area
// averaging: each output sample is the average of the source area it
// covers, as if the frame were drawn with sharp square-edged pixels. A whole
// scale factor gives plain nearest-neighbour pixels; other sizes get edges
// that are blended across at most one output pixel, without ringing.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace capture {

void setupScaler(int width, int height);
// Colours are BT.709, limited range.
void scaleFrame(const Uint8* pixels, const SDL_Color* palette, uint8_t* const planes[3], const int strides[3]);

}  // namespace capture
