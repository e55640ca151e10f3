#!/bin/sh
# Records the committed replays again, from the game built in BUILD (default
# build/): run it from the repository's root after a change that is meant to
# alter how races play, then commit the new .vtr and .json files.
set -eu
BUILD=${1:-build}
HERE=tests/app/replays
GAME="$BUILD/src/app/vantorra"
record() {  # name, then the race's flags
  name=$1
  shift
  dir=$(mktemp -d)
  "$GAME" --race --data-dir "$dir" "$@" | tail -n 1 > "$HERE/$name.json"
  cp "$(ls "$dir"/replays/race-*.vtr | head -n 1)" "$HERE/$name.vtr"
  rm -rf "$dir"
  echo "recorded $HERE/$name.vtr"
}
record autopilot_level3 --level 3 --autopilot
record keys_level2 --level 2 --script "$HERE/keys.script" --max-seconds 40
record video_revive --level 2 --video finished --script "$HERE/revive.script" --max-seconds 130
