#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   tools/run-tests.sh          the normal build (build/)
#   tools/run-tests.sh asan     the same tests under AddressSanitizer and UBSan (build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash tools/setup-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
