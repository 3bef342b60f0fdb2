#!/usr/bin/env bash
# The Windows build's tests under Wine, after scripts/windows.sh has built it:
#  1. exactness: the whole show on simulated time at 70 frames a second
#     prints the same frame hashes as the native program;
#  2. the live show on Xvfb, in a window and full screen: its first picture
#     scaled by whole pixels and centred on black; Escape ends it with 0;
#  3. a missing picture: the native program's one line, and status 1;
#  4. --stats: the starfield's frames come 70 a second, in step with the clock;
#  5. the zip: at most 4 MB, its program importing only Windows' own
#     libraries; the program linked again from the second zip runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/wine.sh
work=$(mktemp -d)
xvfb=""
show=""
# Wine's desktop process ends before its X server, which it would
# otherwise report as a broken connection.
cleanup() {
  [ -z "$show" ] || kill "$show" 2>/dev/null || true
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
exe=$PWD/build/windows-build
folder=$PWD/build/windows/glimmerhorn-win64

# A 1280x1024 screen: full screen, pixels 4 wide with bands of 112 rows
# above and below; the window fits pixels 3 wide.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

# Wine's first program starts its desktop on the display it finds, for
# every program after it: all of them run on this Xvfb.
/usr/lib/wine/wineserver -k 2>/dev/null || true

echo "windows test: frame hashes of the whole show, native and under Wine"
build/glimmerhorn-frame-hashes 70 build/show >"$work/native.txt"
(cd build/show && $WINE "$exe/glimmerhorn-frame-hashes.exe" 70 . | tr -d '\r') >"$work/wine.txt"
frames=$(wc -l <"$work/native.txt")
# A whole show at 70 frames a second is some 16,000 frames; far fewer means
# the show did not run.
if [ "$frames" -lt 15000 ]; then
  fail "the native show presented only $frames frames"
elif ! cmp -s "$work/native.txt" "$work/wine.txt"; then
  fail "the Windows frames differ from the native ones; first difference (frame ms hash):"
  diff "$work/native.txt" "$work/wine.txt" | head -4
else
  echo "ok   $frames frames identical"
fi

# Starts the show in a folder with the given options, and waits for its
# window; sets show (the process) and window (its X window).
start_show() {
  local dir=$1; shift
  (cd "$dir" && exec $WINE glimmerhorn.exe "$@") >"$work/out" 2>"$work/err" &
  show=$!
  # Going full screen, the show's first window can go away while xdotool
  # looks at it (an X error that ends the search): look again.
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --limit 1 --onlyvisible --name '^Glimmerhorn - VeXOLaN$' 2>/dev/null || true)
    [ -n "$window" ] && xdotool getwindowname "$window" >/dev/null 2>&1 && break
    window=""
    kill -0 "$show" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL the show's window did not appear:"; cat "$work/err"; exit 1; }
}

# Escape, then the show's exit status.
press_escape() {
  xdotool windowfocus --sync "$window" key Escape
  local status=0
  timeout 30 tail --pid="$show" -f /dev/null || { fail "the show did not end on Escape"; kill "$show"; }
  wait "$show" || status=$?
  show=""
  return $status
}

# Takes screenshots until one holds a picture of more than one colour (the
# intro starts on black), and checks it.
expect_scaled_picture() {
  local what=$1 scale=$2 left=$3 top=$4; shift 4
  for _ in $(seq 40); do
    xwd -silent "$@" >"$work/shot.xwd"
    if python3 tests/windows/screenshot.py check "$work/shot.xwd" "$scale" "$left" "$top" >"$work/problems"; then
      echo "ok   $what: the first picture with pixels $scale wide at ($left, $top)"
      return
    fi
    grep -q "of one colour" "$work/problems" || break
    sleep 0.25
  done
  fail "$what:"
  cat "$work/problems"
}

for mode in window full-screen; do
  echo "windows test: the show $mode on Xvfb"
  if [ $mode = window ]; then
    start_show "$folder" --window
    expect_scaled_picture "the window" 3 0 0 -id "$window"
  else
    start_show "$folder"
    expect_scaled_picture "the full screen" 4 0 112 -root
  fi
  status=0
  press_escape || status=$?
  [ $status -eq 0 ] && echo "ok   Escape ends it with status 0" || fail "Escape ended the show with status $status"
done

echo "windows test: a missing picture"
mkdir "$work/broken"
ln -s "$folder"/* "$work/broken/"
rm "$work/broken/endansi.bmp"
expected=$(cd "$work/broken" && SDL_VIDEODRIVER=dummy "$OLDPWD/build/show/glimmerhorn" 2>&1 >/dev/null | tail -1 || true)
status=0
(cd "$work/broken" && $WINE glimmerhorn.exe --window) >"$work/out" 2>"$work/err" || status=$?
line=$(tr -d '\r' <"$work/err")
if [ $status -ne 1 ] || [ "$line" != "$expected" ]; then
  fail "status $status and standard error '$line'; the native program: status 1 and '$expected'"
else
  echo "ok   '$line', status 1"
fi


echo "windows test: --stats in the starfield"
start_show "$folder" --window --scale 1 --start-order 19 --stats
sleep 16
press_escape || true
tr -d '\r' <"$work/out" >"$work/stats"
if ! awk '$1 == "starfield" { found = 1; exit !($3 >= 68 && $3 <= 72) } END { exit !found }' "$work/stats"; then
  fail "the starfield's frames are not 70 +-2 a second:"
  cat "$work/stats"
else
  echo "ok   $(grep '^starfield' "$work/stats")"
fi

echo "windows test: the zip"
zip_kb=$(du -k build/windows/glimmerhorn-win64.zip | cut -f1)
[ "$zip_kb" -le 4096 ] && echo "ok   $zip_kb kB" || fail "the zip is $zip_kb kB, more than 4 MB"
imports=$(x86_64-w64-mingw32-objdump -p "$folder/glimmerhorn.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort)
foreign=$(echo "$imports" | grep -vxE 'kernel32.dll|user32.dll|gdi32.dll|winmm.dll|msvcrt.dll|dwmapi.dll|advapi32.dll' || true)
[ -z "$foreign" ] && echo "ok   imports only" $imports || fail "the program imports" $foreign
mkdir "$work/relink"
root=$PWD
(cd "$work/relink" && unzip -q "$root/build/windows/glimmerhorn-win64-sdl-relink.zip" && cd relink &&
   sh relink.sh "$root/build/windows-deps/sdl" && $WINE glimmerhorn.exe --version | tr -d '\r') >"$work/relinked" 2>&1 || true
grep -qx "glimmerhorn [0-9.]*" "$work/relinked" && echo "ok   linked again: $(cat "$work/relinked")" ||
  { fail "the program linked again from the second zip:"; cat "$work/relinked"; }

[ $failures -eq 0 ] || { echo "windows test: $failures failed"; exit 1; }
echo "windows test: all passed"
