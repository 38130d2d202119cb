#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   tools/run-tests.sh          the normal build (build/)
#   tools/run-tests.sh asan     the same tests under AddressSanitizer and UBSan (build-asan/)
#   tools/run-tests.sh release  the same tests in the Release configuration (build-release/)
# A second word does one half only: "build" (configure and build) or "test"
# (run the suite of a build made before).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
step="${2:-all}"
if [ "$step" != test ]; then
  bash tools/setup-deps.sh
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
fi
if [ "$step" != build ]; then
  ctest --preset "$preset"
fi
