#!/usr/bin/env bash
# The live show under valgrind's memcheck, on a virtual X server (Xvfb),
# from start to the end of the song: as long as the song, plus start-up.
# The library-internal errors in .ci/valgrind.supp are suppressed; any other
# error fails the run. The logs go to build/valgrind.log.PID, one per process
# (the libraries fork helpers).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install.sh valgrind
bash scripts/setup.sh --for build glimmerhorn assets

display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 2
root=$PWD
log=$root/build/valgrind.log
rm -f "$log".*
status=0
(cd build/show && DISPLAY=$display valgrind --error-exitcode=99 --num-callers=40 \
  --suppressions="$root/.ci/valgrind.supp" --log-file="$log.%p" ./glimmerhorn) || status=$?
grep -E "ERROR SUMMARY|in use at exit" "$log".*
exit $status
