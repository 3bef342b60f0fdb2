// The show's 320x200 8-bit screen on Windows. SDL 1.2 shows a mode as it is
// there: a 320x200 window, or a screen mode that desktops no longer have.
// So the program is linked with the SDL calls that set, show and colour the
// screen routed through scaled_screen.cpp (ld --wrap): the show draws into a
// 320x200 surface of its own, and each update of it is drawn into the
// window, or the whole screen at the desktop's resolution, through the
// surface's colours, every pixel a square of whole pixels, centred on black.
#pragma once

// How many times as large the window's pixels are, as videoModeFlags chose
// (windows_display.cpp).
int windowPixelScale();
