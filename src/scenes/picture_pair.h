// Picture pair: two full pictures, each held for one order of the song.
#pragma once

int initShow();
void releaseShow();
// Shows the first picture until baseOrder + 1, the second until baseOrder + 2.
// Each is shown once even when its order has already passed.
void picturePairScene(int baseOrder);
