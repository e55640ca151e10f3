#!/bin/sh
# Instruction counts of a fixed number of race frames with traffic, the
# engine's frame and raw Bullet side by side, under callgrind (counted only
# over the frames, after the warm-up).
#   bench/callgrind_traffic.sh [build-dir] [frames]
set -e
build=${1:-build}
frames=${2:-240}
bin="$build/bench/traffic_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$1.$2" \
    "$bin" --mode="$1" --vehicles="$2" --frames="$frames" --callgrind >/dev/null 2>&1
  sed -n 's/^summary: *//p' "$out/$1.$2"
}
printf '%9s %17s %17s %7s\n' vehicles "ours Ir/frame" "raw Ir/frame" ratio
for n in 8 31; do
  ours=$(count ours "$n")
  raw=$(count raw "$n")
  awk -v n="$n" -v o="$ours" -v r="$raw" -v f="$frames" \
    'BEGIN { printf "%9d %17.0f %17.0f %7.3f\n", n, o / f, r / f, o / r }'
done
