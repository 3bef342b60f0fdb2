#!/usr/bin/env bash
# Installs what the build needs (only what is missing), configures and
# builds, which also generates the show's assets into build/show.
#   bash scripts/setup.sh              everything: the show, tools, tests, benchmarks
#   bash scripts/setup.sh TARGET...    only those build targets
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ make cmake pkg-config
          libsdl1.2-compat-dev libopenmpt-dev libx11-dev libfreetype-dev fonts-dejavu-core
          libgtest-dev libbenchmark-dev clang libclang-rt-dev
          libavformat-dev libavcodec-dev libavutil-dev libpng-dev
          dpkg-dev lintian xvfb openbox pulseaudio)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
