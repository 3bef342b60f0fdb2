#!/bin/sh
# Links glimmerhorn.exe again from the program's own objects
# (glimmerhorn-windows.a, libshow_shared.a), libopenmpt and the SDL 1.2 built
# into PREFIX (PREFIX/lib/libSDL.a and libSDLmain.a).
set -e
prefix=${1:?usage: sh relink.sh PREFIX}
# The show's screen calls go through its own scaler (scaled_screen.cpp),
# exit through its console (console.cpp).
x86_64-w64-mingw32-g++-posix -static -mwindows -s -o glimmerhorn.exe \
  -Wl,--wrap=SDL_SetVideoMode -Wl,--wrap=SDL_UpdateRect -Wl,--wrap=SDL_SetPalette -Wl,--wrap=exit \
  -Wl,--whole-archive glimmerhorn-windows.a -Wl,--no-whole-archive libshow_shared.a \
  -lmingw32 "$prefix/lib/libSDLmain.a" "$prefix/lib/libSDL.a" libopenmpt.a \
  -luser32 -lgdi32 -lwinmm -ldxguid -ldwmapi
