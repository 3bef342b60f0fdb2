#!/usr/bin/env bash
# Builds what playing needs (the show, its assets and the capture tool) and
# plays the show from its asset folder. Without a display, the show is
# captured to a video file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh glimmerhorn glimmerhorn-capture assets
cd build/show
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./glimmerhorn "$@"
fi
movie="$(cd .. && pwd)/glimmerhorn.mp4"
cat <<MESSAGE
play: no display found, so the show is not played but captured to a movie:
play:   $movie (1440x1080, 60 fps, the whole show of about 10 minutes with its song)
play: this takes about as long as the show itself on two cores, and the file
play: comes to several hundred megabytes. Ctrl-C stops it with a complete
play: shorter movie; to play the show instead, run it where there is a display.
MESSAGE
./glimmerhorn-capture "$movie"
echo "play: the show is in $movie"
