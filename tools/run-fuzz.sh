#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan and UBSan)
# and runs each for a while on its corpus.
#   tools/run-fuzz.sh                  every target for 20 s (CI's smoke run)
#   tools/run-fuzz.sh 1800             every target for 30 minutes
#   tools/run-fuzz.sh 3600 profile     the listed targets only, an hour each
# The targets run side by side, as many at a time as the machine has cores
# (MVKR_FUZZ_JOBS sets another number); each has its own time.
# The corpora grow in build-fuzz/corpus/<target>/, seeded from the demo data
# set of the normal build (build/data, build/game; made first when missing);
# the inputs kept in fuzz/regressions/<target>/ run first, every time.
# A crash, leak, timeout or broken property stops the run with a non-zero
# exit; its input and the log are in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true

bash tools/setup-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# The demo data set: made once, by the normal build (the fuzz build's own
# game library is instrumented, and would record the demo races slowly).
if [ ! -f build/game/0001.mvkr ] || [ ! -d build/data ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target game_data
fi
export MVKR_GAME_DIR="$PWD/build/game"

build=build-fuzz
corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/mvkr-fuzz-seeds" "$corpus" build/data "$MVKR_GAME_DIR" fuzz/seeds

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$target" ] || { echo "no fuzz target $target" >&2; exit 1; }
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target: its kept inputs once, then the fuzzing; its exit status goes to
# <target>.status beside its logs ("kept": a kept input fails again).
fuzz_one() {
  local target=$1 status=0
  local program="$build/fuzz/fuzz_$target"
  mkdir -p "$corpus/$target"
  local regressions="fuzz/regressions/$target"
  # Every kept input once, on its own: a mended crash must stay mended.
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    "$program" -timeout=25 -rss_limit_mb=2560 "$regressions"/* >"$findings/$target-regressions.log" 2>&1 || status=kept
  fi
  if [ "$status" = 0 ]; then
    "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$corpus/$target" >"$findings/$target.log" 2>&1 || status=$?
  fi
  echo "$status" >"$findings/$target.status"
}

jobs="${MVKR_FUZZ_JOBS:-$(nproc)}"
for target in "${targets[@]}"; do
  rm -f "$findings/$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$findings/$target.status" 2>/dev/null || echo 1)
  log="$findings/$target.log"
  echo "== fuzz_$target: ${seconds} s"
  if [ "$status" = kept ]; then
    echo "fuzz_$target fails on a kept input again" >&2
    tail -n 40 "$findings/$target-regressions.log" >&2
    failed=1
    continue
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)|ERROR|SUMMARY|fuzz property|written to' "$log" || true
  if [ "$status" != 0 ]; then
    echo "fuzz_$target failed (exit $status); its log: $log" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a finding"
