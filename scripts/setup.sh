#!/usr/bin/env bash
# Installs what a use of the project needs (scripts/install.sh), configures
# and builds into build/, which also generates the show's assets into
# build/show.
#   bash scripts/setup.sh                        everything: the show, tools, tests, benchmarks
#   bash scripts/setup.sh --for USE TARGET...    what USE needs (build, package, ...), and
#                                                only those build targets
set -euo pipefail
cd "$(dirname "$0")/.."

use="test"
if [ "${1:-}" = --for ]; then
  use=$2
  shift 2
fi
bash scripts/install.sh "$use"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
