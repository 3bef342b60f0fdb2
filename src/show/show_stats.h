// --stats: at exit, the live program prints how its frames met the display,
// one line per scene.
#pragma once
#include <string>

// The scene a frame belongs to, by the routine running and the song order:
// "intro", "starfield", ..., "Julia", "Lissajous", "end picture".
std::string sceneOfFrame(const char* runningScene, int order);
// Keeps the statistics from now on and prints them on standard output when
// the program exits normally (the end, a quit key or a quit signal).
void printFrameStatsAtExit();
