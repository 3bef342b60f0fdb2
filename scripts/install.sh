#!/usr/bin/env bash
# Installs from Debian what a use of the project needs, only what is
# missing, with apt-get (as root, or through sudo):
#   build     the compiler, CMake and the libraries of the show, its asset
#             generator and the capture tool: what playing needs
#   test      build, with GoogleTest, Google Benchmark, Xvfb, openbox and
#             PulseAudio for the suite, and dpkg-dev and lintian for its
#             package test
#   package   build, with dpkg-dev and lintian
#   fuzz      build, with clang and its fuzzer runtime
#   valgrind  build, with valgrind and Xvfb
# Usage: bash scripts/install.sh USE...
set -euo pipefail

packages=()
for use in "$@"; do
  case $use in
    build) ;;
    test) packages+=(libgtest-dev libbenchmark-dev xvfb openbox pulseaudio dpkg-dev lintian) ;;
    package) packages+=(dpkg-dev lintian) ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    valgrind) packages+=(valgrind xvfb) ;;
    *) echo "install: unknown use $use (build, test, package, fuzz, valgrind)" >&2; exit 2 ;;
  esac
done
packages+=(g++ make cmake pkg-config
           libsdl1.2-compat-dev libopenmpt-dev libx11-dev libfreetype-dev fonts-dejavu-core
           libavformat-dev libavcodec-dev libavutil-dev libpng-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
echo "install: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
