#!/usr/bin/env bash
# Sets up a fresh machine, builds the game, and starts it. Arguments go to
# the game. Set-up and build lines go to standard error, so standard output
# is the game's own (one JSON line for a --race).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
{
  scripts/setup.sh
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORRA_WERROR=ON >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target vantorra
} >&2
exec "$BUILD_DIR/src/app/vantorra" "$@"
