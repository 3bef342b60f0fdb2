// The show's 320x200 8-bit screen on Windows. The classic SDL 1.2 there
// shows a mode as it is: a 320x200 window, or a screen mode that desktops no
// longer have. So the program is linked with the SDL calls that set, show
// and colour the screen routed through scaled_screen.cpp (ld --wrap): the
// show draws into a 320x200 surface of its own, and each update of it is
// drawn into the window, or the whole screen at the desktop's resolution,
// through the surface's colours, every pixel a square of whole pixels,
// centred on black. It does what the SDL 1.2 layer over SDL 2 does for the
// desktop backend, and takes the window's scale from the same setting
// (SDL12COMPAT_WINDOW_SCALING, which desktop_display.cpp sets).
#pragma once
