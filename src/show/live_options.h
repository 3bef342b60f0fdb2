// The live program's command line. Without arguments the show runs as
// always: full screen, from the song's start.
#pragma once
#include <string>

struct LiveOptions {
    bool help = false;
    bool version = false;
    bool window = false;
    int scale = 0;        // window pixel size (implies window); 0: the largest that fits
    int startOrder = 0;
    bool stats = false;   // print how the frames met the display, at exit
    bool calm = false;    // calm mode (ground/calm_mode.h)
};

// Fills `options` from argv; on a bad command line returns false with one
// line (no line break) in `error`. --calm also turns calm mode on, so that
// every front end that reads this command line gets it.
bool parseLiveOptions(int argc, char** argv, LiveOptions& options, std::string& error);
const char* liveUsageText();
