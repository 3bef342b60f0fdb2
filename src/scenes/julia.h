// The closing scene: a Julia set whose constant travels along a closed
// curve, then a curve of 360 dots drifting over black.
#pragma once

// The Julia flight until baseOrder + 4 (always at least one frame), then
// the dot curve until baseOrder + 6 (no frame if the song is already there).
void juliaScene(int baseOrder);
// Whether juliaScene is in its dot curve now (false before and after), so
// that reports can tell the two apart at any song order.
bool juliaCurveRunning();
