#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/src/app/vantorra" "$@"
