#!/usr/bin/env bash
# The libFuzzer targets of fuzz/, built with clang into build-fuzz/.
#   bash scripts/fuzz.sh --replay            every seed of fuzz/corpus once
#   bash scripts/fuzz.sh SECONDS [TARGET...] fuzz each target (default: all)
#                                            for SECONDS; new inputs go to
#                                            build-fuzz/corpus, crashes to
#                                            build-fuzz/findings
# A target is fuzz/NAME_fuzz.cpp with its seeds in fuzz/corpus/NAME (no
# empty files: libFuzzer tries the empty input by itself).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
mode=$1
shift

bash scripts/install.sh fuzz
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMMERHORN_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
status=0
for name in "${targets[@]}"; do
  # Absolute paths: a target may change its working folder.
  program=$PWD/build-fuzz/fuzz/${name}_fuzz
  seeds=$PWD/fuzz/corpus/$name
  if [ "$mode" = --replay ]; then
    # Given files, libFuzzer runs each once and stops at the first finding.
    if "$program" "$seeds"/* >"build-fuzz/$name-replay.log" 2>&1; then
      echo "fuzz: $name: $(find "$seeds" -type f | wc -l) seeds replayed, no finding"
    else
      echo "fuzz: $name: a seed fails; see build-fuzz/$name-replay.log" >&2
      tail -n 30 "build-fuzz/$name-replay.log" >&2
      status=1
    fi
    continue
  fi
  corpus=$PWD/build-fuzz/corpus/$name
  findings=$PWD/build-fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  log=build-fuzz/$name-fuzz.log
  "$program" "$corpus" "$seeds" -max_total_time="$mode" -print_final_stats=1 -artifact_prefix="$findings/" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 >"$log" 2>&1 || status=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: $name: ${runs:-?} runs in $mode s, corpus $(find "$corpus" -type f | wc -l) inputs," \
    "findings $(find "$findings" -type f | wc -l) (log $log)"
done
exit $status
