#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root: its files are where a
# Debian game keeps them, its launcher plays the show from another folder,
# its capture tool finds the installed show, and lintian finds no error.
# Usage: package_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && umask 022 && cpack -G DEB -B "$scratch/work" -D CPACK_OUTPUT_FILE_PREFIX="$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$scratch"/out/glimmerhorn_*.deb)
root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack $deb"

for file in usr/games/glimmerhorn usr/lib/games/glimmerhorn/glimmerhorn \
            usr/lib/games/glimmerhorn/glimmerhorn-capture usr/bin/glimmerhorn-capture \
            usr/share/games/glimmerhorn/intro.xm usr/share/games/glimmerhorn/endansi.bmp \
            usr/share/games/glimmerhorn/ani.dat usr/share/applications/glimmerhorn.desktop \
            usr/share/icons/hicolor/48x48/apps/glimmerhorn.png usr/share/icons/hicolor/256x256/apps/glimmerhorn.png \
            usr/share/metainfo/org.vexolan.glimmerhorn.metainfo.xml \
            usr/share/man/man6/glimmerhorn.6.gz usr/share/man/man1/glimmerhorn-capture.1.gz \
            usr/share/doc/glimmerhorn/copyright usr/share/doc/glimmerhorn/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package has no /$file"
done
for asset in "$build"/show/*.bmp; do
  [ -e "$root/usr/share/games/glimmerhorn/$(basename "$asset")" ] || fail "the show folder lacks $(basename "$asset")"
done
dpkg-deb -f "$deb" Depends | grep -q 'libsdl1.2' || fail "Depends names no SDL 1.2: $(dpkg-deb -f "$deb" Depends)"

mkdir "$scratch/elsewhere" && cd "$scratch/elsewhere" || fail "no scratch folder"
"$root/usr/games/glimmerhorn" --version | grep -qx "glimmerhorn [0-9.]*" || fail "the launcher does not pass --version on"
# Started from another folder on the dummy drivers, the show loads every
# asset and starts; the TERM at the end arrives as a quit, which the running
# show takes with status 0.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --foreground --preserve-status -s TERM 5 "$root/usr/games/glimmerhorn" 2>show.err
status=$?
[ "$status" -eq 0 ] || { cat show.err; fail "the installed show ended with status $status"; }
[ ! -s show.err ] || { cat show.err; fail "the installed show wrote to standard error"; }

"$root/usr/bin/glimmerhorn-capture" --start-order 78 --stop-order 79 --fps 10 --aspect square --scale 1 \
  short.mkv 2>capture.err || { cat capture.err; fail "the installed capture tool failed"; }
[ -s short.mkv ] || fail "the installed capture tool wrote no movie in the folder it was started in"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >lintian.txt 2>&1 || { cat lintian.txt; fail "lintian reports errors"; }
else
  echo "lintian is missing: the package is not checked by it (scripts/setup.sh installs it)"
fi
echo "package test passed: $(basename "$deb")"
