// --stats: at exit, the live program prints how its frames met the display,
// one line per scene of the scene table.
#pragma once

// Keeps the statistics from now on and prints them on standard output when
// the program exits normally (the end, a quit key or a quit signal).
void printFrameStatsAtExit();
