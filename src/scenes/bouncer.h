// Colour-cycling line bouncer: two points bounce inside a box and leave a
// fan of lines that flows through a rotating gradient.
#pragma once

// Runs until the song reaches baseOrder + 10.
void bouncerScene(int baseOrder);
