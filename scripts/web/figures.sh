#!/usr/bin/env bash
# Measures the built page in the three browsers (scripts/web/measure.mjs);
# figures on the terminal, screenshots in build/web-figures.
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

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web >/dev/null 2>&1 &
server=$!
source tests/web/sound_server.sh
start_sound_server "$work/pulse"
sleep 1
for engine in ${GLIMMERHORN_WEB_ENGINES:-chromium firefox webkit}; do
  node --experimental-websocket scripts/web/measure.mjs "$engine" "http://127.0.0.1:$port/" build/web build/web-figures
done
