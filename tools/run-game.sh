#!/usr/bin/env bash
# Builds the game and its demo data packs, then starts the game in build/game/,
# the working folder that holds the packs and the save files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
mkdir -p build/game
cd build/game
exec ../marivelkaston
