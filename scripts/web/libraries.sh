#!/usr/bin/env bash
# Step 2 of the web build: SDL 1.2 and libopenmpt for WebAssembly, built
# once from Debian's source packages at fixed versions into
# build/web-deps/{sdl,openmpt}.
set -euo pipefail
cd "$(dirname "$0")/../.."

deps=$PWD/build/web-deps
# Debian's emcc runs its optimiser on node and finds acorn only here.
export NODE_PATH=/usr/share/nodejs
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

source scripts/debian_sources.sh

build_sdl() {
  [ -f "$deps/sdl/lib/libSDL.a" ] && return
  echo "web: building SDL $SDL_VERSION for WebAssembly"
  local src=$deps/src/sdl
  source_package libsdl1.2 "$SDL_VERSION" "$src"
  rm -rf "$deps/sdl" && mkdir -p "$deps/sdl/include/SDL" "$deps/sdl/lib" "$deps/sdl/obj"
  cp "$src"/include/*.h "$deps/sdl/include/SDL/"
  cp web/sdl/SDL_config.h "$deps/sdl/include/SDL/SDL_config.h"
  local sources=("$src"/src/*.c "$src"/src/audio/*.c "$src"/src/audio/dummy/*.c "$src"/src/cdrom/*.c
                 "$src"/src/cpuinfo/*.c "$src"/src/events/*.c "$src"/src/file/*.c "$src"/src/joystick/*.c
                 "$src"/src/stdlib/*.c "$src"/src/thread/*.c "$src"/src/thread/generic/*.c "$src"/src/timer/*.c
                 "$src"/src/timer/unix/*.c "$src"/src/video/*.c "$src"/src/video/dummy/*.c)
  local i=0 log=$deps/sdl-build.log
  : >"$log"
  for s in "${sources[@]}"; do
    case $s in *_MMX*|*_m68k*|*yuv_mmx*) continue ;; esac
    echo "emcc -O2 -I$deps/sdl/include/SDL -c $s -o $deps/sdl/obj/$((i++)).o"
  done | if ! xargs -P "$(nproc)" -I{} sh -c "{} 2>>$log"; then
    tail -30 "$log"
    echo "web: building SDL failed; the whole log is $log" >&2
    exit 1
  fi
  emar rcs "$deps/sdl/lib/libSDL.a" "$deps"/sdl/obj/*.o
  rm -rf "$deps/sdl/obj"
}

build_openmpt() {
  [ -f "$deps/openmpt/lib/libopenmpt.a" ] && return
  echo "web: building libopenmpt $OPENMPT_VERSION for WebAssembly (a few minutes)"
  local src=$deps/src/openmpt
  source_package libopenmpt "$OPENMPT_VERSION" "$src"
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$src/build-aux/"
  local log=$deps/openmpt-build.log
  if ! (cd "$src" &&
     emconfigure ./configure -q --host=wasm32-unknown-emscripten --prefix="$deps/openmpt" \
       --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
       --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis \
       --without-vorbisfile --without-pulseaudio --without-portaudio --without-portaudiocpp \
       --without-sdl2 --without-sndfile --without-flac CXXFLAGS="-O2 -fexceptions" CFLAGS="-O2" LDFLAGS="-fexceptions" &&
     emmake make -j"$(nproc)" && emmake make install) >"$log" 2>&1; then
    tail -30 "$log"
    echo "web: building libopenmpt failed; the whole log is $log" >&2
    exit 1
  fi
}

mkdir -p "$deps"
build_sdl
build_openmpt
