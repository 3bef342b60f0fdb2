# Sourced by the Windows tests: runs Windows programs under Wine in a
# prefix of its own under build/, made on first use (some 10 s), quietly and
# with no sound drivers (the show then plays silently).
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/windows-wine}
export WINEARCH=win64
export WINEDEBUG=-all
# No sound drivers, and no offers to install .NET or a browser engine.
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml=;winemenubuilder.exe=d"
WINE=/usr/lib/wine/wine64

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows test: making the Wine prefix"
  DISPLAY= $WINE wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
