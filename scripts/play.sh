#!/usr/bin/env bash
# Builds the show and plays it from its asset folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/show
exec ./glimmerhorn
