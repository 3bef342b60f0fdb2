#!/usr/bin/env bash
# The program's folders are layers, and a file includes only from its own
# layer or the ones below it: the show on top, then the intro and scenes,
# text, the ground helpers, the platform seam, sound. A platform backend
# (src/platform/<name>/) is seen only by its own folder, but for the desktop
# backend, which the Windows one builds on. Prints every
# include that runs up or sideways and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layer_of() {
  case $1 in
    show) echo 0 ;;
    intro | scenes) echo 1 ;;
    text) echo 2 ;;
    ground) echo 3 ;;
    platform) echo 4 ;;
    sound) echo 5 ;;
    *) echo "" ;;
  esac
}
wrong=0
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  from=$(cut -d/ -f2 <<<"$file")
  to=${included%%/*}
  [ "$included" = "$to" ] && continue  # a file beside it
  from_layer=$(layer_of "$from") to_layer=$(layer_of "$to")
  if [ -z "$from_layer" ] || [ -z "$to_layer" ]; then
    echo "unknown folder: $file includes $included"
    wrong=1
  elif ((to_layer < from_layer)); then
    echo "runs up: $file includes $included"
    wrong=1
  elif [[ $included == platform/*/* ]] && [[ $file != src/${included%/*}/* ]] &&
       ! [[ $file == src/platform/windows/* && $included == platform/desktop/* ]]; then
    echo "reaches into a backend: $file includes $included"
    wrong=1
  fi
done < <(grep -rn --include=*.cpp --include=*.h -E '^#include "' src | sed -E 's/^([^:]+):[0-9]+:/\1:/')
if ((wrong)); then
  echo "layers: some includes do not go down"
  exit 1
fi
echo "layers: every include goes down"
