#!/usr/bin/env bash
# Builds the show for web browsers into build/web, in three steps (each a
# script of its own in scripts/web/), then serves, tests or measures it.
#   bash scripts/web.sh            build build/web
#   bash scripts/web.sh --serve    build, then serve it on 127.0.0.1
#   bash scripts/web.sh --test     build, then run the web tests in
#                                  Chromium, Firefox ESR and WebKitGTK
#   bash scripts/web.sh --figures  build, then measure the page in the three
#                                  browsers (figures and screenshots in
#                                  build/web-figures)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=build
case "${1:-}" in
  "") ;;
  --serve) mode=serve ;;
  --test) mode=test ;;
  --figures) mode=figures ;;
  *) echo "usage: bash scripts/web.sh [--serve | --test | --figures]" >&2; exit 2 ;;
esac

# 1. Tools: the compiler, and the browsers where they are driven.
if [ "$mode" = build ] || [ "$mode" = serve ]; then bash scripts/web/tools.sh; else bash scripts/web/tools.sh --browsers; fi
# 2. SDL 1.2 and libopenmpt for WebAssembly, once.
bash scripts/web/libraries.sh
# 3. The page.
bash scripts/web/page.sh

# 4. Serve, test or measure it.
case $mode in
  serve)
    port=${GLIMMERHORN_WEB_PORT:-8070}
    echo "web: serving build/web at http://127.0.0.1:$port/ (Ctrl-C ends)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
    ;;
  test) bash tests/web/run.sh ;;
  figures) bash scripts/web/figures.sh ;;
esac
