// The noise scene's frame step, shared with its tests.
#pragma once

namespace noise {

// Draws one frame's sixteen rectangles into a 320x200 buffer of 320-byte
// rows. Coordinates scale to 0..320 and 0..200; the column 320 and the row
// 200 lie outside the buffer and are left out.
void addNoiseRectangles(unsigned char* pixels);

}  // namespace noise
