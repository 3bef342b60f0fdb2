// Additive noise rectangles: every frame sixteen random rectangles raise the
// pixels they cover by one palette step.
#pragma once

// Runs until the song reaches baseOrder + 3, at least one frame.
void noiseScene(int baseOrder);
