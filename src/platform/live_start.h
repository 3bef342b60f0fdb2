// What a live run asks of its platform before the show starts: the window
// or full screen, and whatever the platform needs of the system (drivers,
// quit signals, a display that answers). Each live backend defines it.
#pragma once

struct LiveDisplay {
    bool window = false;
    int scale = 0;  // the window's whole-pixel scale; 0 picks the largest that fits
};
void prepareLiveRun(const LiveDisplay& display);
