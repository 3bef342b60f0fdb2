#!/usr/bin/env bash
# Builds the show for 64-bit Windows with Debian's mingw-w64 cross compiler
# and packs it into build/windows/glimmerhorn-win64.zip. Installs what is
# missing; SDL 1.2 and libopenmpt are built for Windows from Debian's source
# packages at the web build's versions, once, into build/windows-deps.
#   bash scripts/windows.sh              build the zip
#   bash scripts/windows.sh --test       build, then run the Windows tests under Wine
#   bash scripts/windows.sh --sources    only install what is missing and fetch the sources
#   bash scripts/windows.sh --libraries  only build SDL and libopenmpt (after --sources:
#                                        no package installs, so it can run beside them)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=build
case "${1:-}" in
  "") ;;
  --test) mode=test ;;
  --sources) mode=sources ;;
  --libraries) mode=libraries ;;
  *) echo "usage: bash scripts/windows.sh [--test | --sources | --libraries]" >&2; exit 2 ;;
esac

HOST=x86_64-w64-mingw32
deps=$root/build/windows-deps
out=$root/build/windows
start=$SECONDS

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

install_missing() {
  local packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64
                  autotools-dev dpkg-dev make cmake zip unzip xvfb x11-apps xdotool python3) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "windows: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The same sources as the web build.
source scripts/debian_sources.sh

# Runs a build step into a log, and shows the log's end if it fails.
logged() {
  local what=$1 log=$2; shift 2
  if ! "$@" >"$log" 2>&1; then
    tail -30 "$log"
    echo "windows: $what failed; the whole log is $log" >&2
    exit 1
  fi
}

build_sdl() {
  [ -f "$deps/sdl/lib/libSDL.a" ] && return
  echo "windows: building SDL $SDL_VERSION for Windows (about 2 minutes)"
  local t=$SECONDS src=$deps/src/sdl
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$src/build-scripts/"
  rm -rf "$deps/sdl" "$deps/sdl-build" && mkdir -p "$deps/sdl-build"
  # Standard output stays on the console instead of stdout.txt.
  logged "building SDL" "$deps/sdl-build.log" sh -c "cd '$deps/sdl-build' &&
    '$src/configure' --host=$HOST --prefix='$deps/sdl' --disable-shared --enable-static \
      --disable-stdio-redirect --disable-joystick --disable-cdrom \
      CC=$HOST-gcc-posix CFLAGS=-O2 &&
    make -j2 && make install"
  rm -rf "$deps/sdl-build"
  echo "windows: SDL built in $((SECONDS - t)) s"
}

build_openmpt() {
  [ -f "$deps/openmpt/lib/libopenmpt.a" ] && return
  echo "windows: building libopenmpt $OPENMPT_VERSION for Windows (about 10 minutes)"
  local t=$SECONDS src=$deps/src/openmpt
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$src/build-aux/"
  rm -rf "$deps/openmpt" "$deps/openmpt-build" && mkdir -p "$deps/openmpt-build"
  logged "building libopenmpt" "$deps/openmpt-build.log" sh -c "cd '$deps/openmpt-build' &&
    '$src/configure' -q --host=$HOST --prefix='$deps/openmpt' \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis \
      --without-vorbisfile --without-pulseaudio --without-portaudio --without-portaudiocpp \
      --without-sdl2 --without-sndfile --without-flac \
      CC=$HOST-gcc-posix CXX=$HOST-g++-posix CXXFLAGS=-O2 CFLAGS=-O2 &&
    make -j2 && make install"
  rm -rf "$deps/openmpt-build"
  echo "windows: libopenmpt built in $((SECONDS - t)) s"
}

install_missing
mkdir -p "$deps"
source_package libsdl1.2 "$SDL_VERSION" "$deps/src/sdl"
source_package libopenmpt "$OPENMPT_VERSION" "$deps/src/openmpt"
[ "$mode" = sources ] && exit 0
build_sdl
build_openmpt
[ "$mode" = libraries ] && exit 0

# The zip: the program, the show's files, how to start it and the licences.
# SDL's source and the program's object code for linking it with another
# SDL (as SDL's licence asks) go into a second zip beside it.
pack() {
  local version stage=$out/glimmerhorn-win64 relink=$out/sdl-relink
  version=$(sed -n 's/^project(Glimmerhorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  rm -rf "$out" && mkdir -p "$stage/licences" "$relink/sdl-source" "$relink/relink"
  cp build/windows-build/glimmerhorn.exe "$stage/"
  cp build/show/*.bmp build/show/*.xm build/show/*.dat build/show/*.pal "$stage/"
  sed "s/@VERSION@/$version/" packaging/windows/README.txt >"$stage/README.txt"
  cp packaging/copyright "$stage/licences/Glimmerhorn.txt"
  cp "$deps/src/sdl/COPYING" "$stage/licences/SDL-LGPL-2.1.txt"
  sed "s/@SDL_VERSION@/$SDL_VERSION/" packaging/windows/SDL-source-and-relinking.txt \
    >"$stage/licences/SDL-source-and-relinking.txt"
  cp "$deps/src/openmpt/LICENSE" "$stage/licences/libopenmpt.txt"
  cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64-runtime.txt"
  cp "$deps"/src/libsdl1.2_* "$relink/sdl-source/"
  cp build/windows-build/glimmerhorn-windows.a build/windows-build/libshow_shared.a \
    "$deps/openmpt/lib/libopenmpt.a" packaging/windows/relink.sh "$relink/relink/"
  x86_64-w64-mingw32-strip --strip-debug "$relink"/relink/*.a
  # Text files with Windows line ends, for Notepad.
  (cd "$out" &&
     zip -qrX glimmerhorn-win64.zip glimmerhorn-win64 -x '*.txt' &&
     zip -qlX glimmerhorn-win64.zip glimmerhorn-win64/*.txt glimmerhorn-win64/licences/*.txt &&
     cd sdl-relink && zip -qrX ../glimmerhorn-win64-sdl-relink.zip .)
}

# The native build generates the assets (and builds the frame-hash program
# the tests compare with).
bash scripts/setup.sh glimmerhorn assets glimmerhorn-frame-hashes >/dev/null

echo "windows: building the show for Windows"
t=$SECONDS
cmake -S scripts/windows -B build/windows-build -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DWINDOWS_DEPS="$deps" >/dev/null
cmake --build build/windows-build -j2
pack
echo "windows: built in $((SECONDS - t)) s; build/windows/glimmerhorn-win64.zip is $(du -k "$out/glimmerhorn-win64.zip" | cut -f1) kB"
echo "windows: everything took $((SECONDS - start)) s"

if [ "$mode" = test ]; then
  bash tests/windows/run.sh
fi
