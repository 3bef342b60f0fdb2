#!/usr/bin/env bash
# The web build's tests, after scripts/web.sh has built it:
#  1. exactness: the whole show on simulated time at 70 frames a second,
#     native and WebAssembly (under node), prints the same frame hashes;
#  2. the page in Chromium, Firefox ESR and WebKitGTK, served from a local
#     server, with a sound server whose only device is a null sink;
#  3. picture and song in step after a late sound, a frozen tab (Chromium)
#     and a second show (Firefox).
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
server="" sound=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$sound" ] && kill "$sound" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

echo "web test: frame hashes of the whole show, native and WebAssembly"
build/glimmerhorn-frame-hashes 70 build/show >"$work/native.txt"
node --no-experimental-fetch build/web-build/glimmerhorn-frame-hashes.js 70 build/show >"$work/wasm.txt"
frames=$(wc -l <"$work/native.txt")
# A whole show at 70 frames a second is some 16,000 frames; far fewer means
# the show did not run.
if [ "$frames" -lt 15000 ]; then
  echo "FAIL the native show presented only $frames frames"
  exit 1
fi
if ! cmp -s "$work/native.txt" "$work/wasm.txt"; then
  echo "FAIL the WebAssembly frames differ from the native ones; first difference (frame ms hash):"
  diff "$work/native.txt" "$work/wasm.txt" | head -4
  exit 1
fi
echo "ok   $frames frames identical"
# The starfield's frames from order 23 every 2 ms, which the step test
# matches canvas samples against, and its first second at the show's rate.
build/glimmerhorn-frame-hashes --scrollers 500 build/show 23 40 >"$work/scrollers.txt"
build/glimmerhorn-frame-hashes --scrollers 70 build/show 23 1 >"$work/scrollers-70.txt"

# The site: the page, and a copy of it that lacks the end picture, beside
# the line the native show writes when that picture is missing.
mkdir -p "$work/site/broken" "$work/native-broken"
ln -s "$PWD/build/web" "$work/site/page"
ln -s "$PWD"/build/web/* "$work/site/broken/"
rm "$work/site/broken/show"
mkdir "$work/site/broken/show"
ln -s "$PWD"/build/web/show/* "$work/site/broken/show/"
ln -s "$PWD"/build/web/show/* "$work/native-broken/"
rm "$work/site/broken/show/endansi.bmp" "$work/native-broken/endansi.bmp"
missing_line=$(cd "$work/native-broken" && SDL_VIDEODRIVER=dummy "$OLDPWD/build/show/glimmerhorn" 2>&1 >/dev/null | tail -1 || true)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

source tests/web/sound_server.sh
start_sound_server "$work/pulse"

failed=()
for engine in chromium firefox webkit; do
  echo "web test: the page in $engine"
  # WebKitGTK's MiniBrowser now and then loses its page under load ("page
  # crash or hang"); a second run tells that from a fault of the page.
  node --experimental-websocket tests/web/browser_test.mjs "$engine" "http://127.0.0.1:$port" build/show "$missing_line" ||
    { [ "$engine" = webkit ] && echo "web test: webkit again, once" &&
      node --experimental-websocket tests/web/browser_test.mjs "$engine" "http://127.0.0.1:$port" build/show "$missing_line"; } ||
    failed+=("the page in $engine")
done
for engine in chromium firefox; do
  echo "web test: picture and song in step in $engine"
  node --experimental-websocket tests/web/sync_test.mjs "$engine" "http://127.0.0.1:$port/page/" "$work/scrollers.txt" "$work/scrollers-70.txt" ||
    failed+=("picture and song in $engine")
done
if ((${#failed[@]})); then
  printf 'web test: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "web test: passed"
