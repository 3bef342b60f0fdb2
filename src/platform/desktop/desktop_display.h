// How the 320x200 mode meets the desktop in a live run: full screen (the
// default) or a window, and in both cases scaled by whole pixels only.
#pragma once
#include <SDL.h>

// Asks for a window with pixels `scale` times as large; 0 picks the largest
// scale whose window fits the desktop. Call before the show starts.
void requestWindow(int scale);
// The flags for SDL_SetVideoMode: SDL_FULLSCREEN unless a window was asked
// for (then the window's scale is arranged too).
Uint32 desktopVideoModeFlags();
// Once the mode is set: scale the picture by whole pixels, letterboxed,
// when the video library leaves room around it.
void keepWholePixels();
