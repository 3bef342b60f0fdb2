#!/usr/bin/env bash
# Builds everything, runs every test, then a short pass of the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Without GoogleTest the build leaves the suite out; here it must be there.
[ -x build/glimmerhorn_tests ] || { echo "test: the suite was not built" >&2; exit 1; }
(cd build && ctest -j"$(nproc)" --output-on-failure --timeout 600)
if [ -x build/glimmerhorn_bench ]; then
  build/glimmerhorn_bench --benchmark_min_time=0.2
fi
