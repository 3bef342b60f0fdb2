#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/, runs the whole suite there and then the whole show on
# simulated time at a low frame rate (the capture tool, 10 frames a second,
# 320x200), leak checking on. Any sanitizer report fails the run; the only
# suppression is .ci/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install.sh test
reports=$PWD/build-asan/sanitizer-reports
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERHORN_SANITIZE=ON >/dev/null
rm -rf "$reports"
mkdir -p "$reports"
# The slow unwinder: SDL's own frames have no frame pointers, and the one
# suppression needs the stack to reach SDL_SetVideoMode.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:log_path=$reports/asan
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:log_path=$reports/ubsan
cmake --build build-asan -j"$(nproc)"

status=0
(cd build-asan && ctest -j"$(nproc)" --output-on-failure --timeout 900) || status=1
movie=$(mktemp -d)
(cd build-asan/show && ./glimmerhorn-capture --fps 10 --aspect square --scale 1 "$movie/show.mkv") || status=1
rm -rf "$movie"

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: reports in $reports:" >&2
  head -n 40 "$reports"/* >&2
  status=1
fi
exit $status
