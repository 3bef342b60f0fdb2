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
play:   $movie (1728x1080, 60 fps, the whole show of about 6 minutes with its song)
play: this takes about a quarter as long as the show (some 2 minutes on two cores;
play: the progress line shows the time left) and the movie comes to about 400 MB.
play: Ctrl-C stops early with a complete, shorter movie. To watch the show
play: itself, run this where there is a display.
MESSAGE
# The calm choice carries over to the movie.
capture=()
for arg in "$@"; do
  [ "$arg" = --calm ] && capture+=(--calm)
done
./glimmerhorn-capture "${capture[@]}" "$movie"
echo "play: the show is in $movie"
