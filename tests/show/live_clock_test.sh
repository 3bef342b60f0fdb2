#!/usr/bin/env bash
# The live show in step with its song through a stop: on Xvfb, with sound
# into a PulseAudio null sink, the show is stopped (SIGSTOP) for 5 s in the
# starfield and continued. From a second after it goes on, the show's clock
# less the song heard stays where it was before the stop: within a frame at
# the median and 50 ms at most. The show writes both clocks for every frame
# (GLIMMERHORN_CLOCK_LOG).
#   bash tests/show/live_clock_test.sh SHOW_DIR
set -euo pipefail
show_dir=$1
for program in Xvfb pulseaudio; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is missing, so the live clock is not tested (scripts/setup.sh installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
export PULSE_RUNTIME_PATH=$work/pulse PULSE_SERVER=unix:$work/pulse.sock
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
  --load="module-null-sink sink_name=null" \
  --load="module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" 2>"$work/pulse.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && [ -S "$work/pulse.sock" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -1 "$work/display")

cd "$show_dir"
# Mesa's renderer that compiles nothing: its shader compiler can deadlock
# under the sanitizers' slow unwinding (scripts/sanitize.sh runs this too).
# Leaks are looked for by the rest of the suite: the sound and display
# libraries keep what they load until the process ends.
ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 \
GALLIUM_DRIVER=softpipe SDL_AUDIODRIVER=pulseaudio GLIMMERHORN_CLOCK_LOG=$work/clock.log \
  ./glimmerhorn --window --start-order 19 >"$work/show.log" 2>&1 &
show=$!
pids+=($show)
# The first frame comes once the song is heard; the frames before the stop
# set where picture and song stand (slow to come under the sanitizers).
for _ in $(seq 600); do
  [ "$(cat "$work/clock.log" 2>/dev/null | wc -l)" -ge 120 ] && break
  sleep 0.1
done
sleep 3
stopped_at=$(date +%s%N)
kill -STOP "$show"
sleep 5
kill -CONT "$show"
continued_at=$(date +%s%N)
sleep 4
kill -TERM "$show"
wait "$show" || true

if grep -q "plays silently" "$work/show.log"; then
  echo "FAIL the show found no sound: $(cat "$work/show.log")"
  exit 1
fi
# Lines: wall, show, heard (ms). The stop lasted `gap` ms of wall clock; the
# frames before it set the offset, those from a second after it are checked.
gap=$(((continued_at - stopped_at) / 1000000))
python3 - "$gap" "$work/clock.log" <<'PY'
import statistics, sys
gap = int(sys.argv[1])
rows = [tuple(map(float, line.split())) for line in open(sys.argv[2])]
rows = [r for r in rows if r[2] >= 0]
resumed = next((i for i in range(1, len(rows)) if rows[i][0] - rows[i - 1][0] > gap - 500), None)
if resumed is None:
    sys.exit(f"FAIL no stop of {gap} ms in the clock log")
# Picture minus song, by the show's clock and by the wall clock, against
# where each stood before the stop.
before = [r for r in rows[:resumed] if r[0] > rows[0][0] + 1000]
after = [r for r in rows[resumed:] if r[0] >= rows[resumed][0] + 1000]
if len(before) < 50 or len(after) < 50:
    sys.exit(f"FAIL too few frames: {len(before)} before the stop, {len(after)} after")
show_base = statistics.median(r[1] - r[2] for r in before)
wall_base = statistics.median(r[0] - r[2] for r in before)
off = sorted(abs(r[1] - r[2] - show_base) for r in after)
wall_off = statistics.median(r[0] - r[2] - wall_base for r in after)
median, worst = statistics.median(off), off[-1]
print(f"picture minus song after a {gap} ms stop: median {median:.1f} ms, largest {worst:.1f} ms "
      f"(on the wall clock: {wall_off:.0f} ms)")
if median > 15 or worst > 50:
    sys.exit("FAIL the show is out of step with its song after the stop")
PY
