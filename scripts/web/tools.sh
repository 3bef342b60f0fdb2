#!/usr/bin/env bash
# Step 1 of the web build: installs what is missing. Always the compiler
# and what builds the libraries; with --browsers also the three browsers
# the tests and figures drive (Chromium, Firefox ESR, WebKitGTK with its
# WebDriver), the X server WebKit draws on and the sound server that gives
# Firefox and WebKit an audio device.
#   bash scripts/web/tools.sh [--browsers]
set -euo pipefail

packages=(emscripten node-acorn nodejs autotools-dev dpkg-dev python3 gzip)
if [ "${1:-}" = --browsers ]; then
  packages+=(chromium firefox-esr webkit2gtk-driver xvfb pulseaudio pulseaudio-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "web: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
