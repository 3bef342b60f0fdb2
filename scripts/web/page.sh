#!/usr/bin/env bash
# Step 3 of the web build: the page in build/web (index.html, its scripts,
# the WebAssembly and the show's assets). The native build generates the
# assets and builds the frame-hash tool the tests compare with.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs

bash scripts/setup.sh glimmerhorn assets glimmerhorn-frame-hashes >/dev/null

echo "web: building the show for WebAssembly"
cmake -S web -B build/web-build -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release -DWEB_DEPS="$PWD/build/web-deps" -DASSET_DIR="$PWD/build/show" -DWEB_OUT="$PWD/build/web" >/dev/null
cmake --build build/web-build -j"$(nproc)"
echo "web: the page is in build/web"
