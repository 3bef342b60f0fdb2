#!/usr/bin/env bash
# Builds the Debian package build/package/glimmerhorn_VERSION_ARCH.deb from
# the show, its assets and the capture tool, and checks it with lintian.
# Install it with: sudo apt install ./build/package/glimmerhorn_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --for package glimmerhorn glimmerhorn-capture assets packaging_files
umask 022
rm -f build/package/glimmerhorn_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/package/glimmerhorn_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends | sed 's/^/package: Depends: /'
# Errors fail the script; warnings are shown.
lintian --fail-on error "$deb"
