#!/bin/sh
# Links glimmerhorn.exe again from glimmerhorn.o (the show and libopenmpt)
# and the SDL 1.2 built into PREFIX (PREFIX/lib/libSDL.a and libSDLmain.a).
set -e
prefix=${1:?usage: sh relink.sh PREFIX}
# The show's screen calls go through its own scaler (scaled_screen.cpp).
x86_64-w64-mingw32-g++-posix -static -mwindows -o glimmerhorn.exe glimmerhorn.o \
  -Wl,--wrap=SDL_SetVideoMode -Wl,--wrap=SDL_UpdateRect -Wl,--wrap=SDL_SetPalette \
  -lmingw32 "$prefix/lib/libSDLmain.a" "$prefix/lib/libSDL.a" -luser32 -lgdi32 -lwinmm -ldxguid -ldwmapi
