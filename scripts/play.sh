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
play: this takes roughly as long as the show (8 to 12 minutes on two cores; the
play: progress line shows the time left) and the movie comes to about 650 MB.
play: Ctrl-C stops early with a complete, shorter movie. To watch the show
play: itself, run this where there is a display.
MESSAGE
./glimmerhorn-capture "$movie"
echo "play: the show is in $movie"
