#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, ASan and UBSan)
# and runs each for a while on its corpus.
#   tools/run-fuzz.sh                  every target for 20 s (CI's smoke run)
#   tools/run-fuzz.sh 1800             every target for 30 minutes
#   tools/run-fuzz.sh 3600 profile     the listed targets only, an hour each
# The corpora grow in build-fuzz/corpus/<target>/, seeded from the demo data
# set; the inputs kept in fuzz/regressions/<target>/ run first, every time.
# A crash, leak, timeout or broken property stops the run with a non-zero
# exit; its input and the log are in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true

bash tools/setup-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build-fuzz
corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/mvkr-fuzz-seeds" "$corpus" "$build/data" "$build/game" fuzz/seeds

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  [ -x "$program" ] || { echo "no fuzz target $target" >&2; exit 1; }
  mkdir -p "$corpus/$target"
  regressions="fuzz/regressions/$target"
  # Every kept input once, on its own: a mended crash must stay mended.
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if ! "$program" -timeout=25 -rss_limit_mb=2560 "$regressions"/* >"$findings/$target-regressions.log" 2>&1; then
      echo "fuzz_$target fails on a kept input again" >&2
      tail -n 40 "$findings/$target-regressions.log" >&2
      exit 1
    fi
  fi
  echo "== fuzz_$target: ${seconds} s"
  log="$findings/$target.log"
  status=0
  "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)|ERROR|SUMMARY|fuzz property|written to' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (exit $status); its log: $log" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
done
echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a finding"
