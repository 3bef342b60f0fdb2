#!/usr/bin/env bash
# Builds the show and plays it from its asset folder. Without a display,
# the show is captured to a video file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/show
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./glimmerhorn
fi
movie="$(cd .. && pwd)/glimmerhorn.mp4"
echo "play: no display found; capturing the show to $movie instead"
./glimmerhorn-capture "$movie"
echo "play: the show is in $movie"
