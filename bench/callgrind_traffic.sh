#!/bin/sh
# Instruction counts of a fixed number of race frames with traffic, the
# engine's frame and raw Bullet side by side, under callgrind (counted only
# over the frames, after the warm-up), with the benchmark's equal-work check.
#   bench/callgrind_traffic.sh [build-dir] [frames] [vehicle counts...]
set -e
build=${1:-build}
frames=${2:-240}
# The vehicle counts follow the first two arguments (dash stops the script at
# a shift past the end, so shift only what is there).
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
counts=${*:-1 8 31}
bin="$build/bench/traffic_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$1.$2" \
    "$bin" --mode="$1" --vehicles="$2" --frames="$frames" --callgrind >"$out/$1.$2.txt" 2>/dev/null || true
  sed -n 's/^summary: *//p' "$out/$1.$2"
}
printf '%9s %17s %17s %7s  %s\n' vehicles "ours Ir/frame" "raw Ir/frame" ratio "equal work"
for n in $counts; do
  ours=$(count ours "$n")
  raw=$(count raw "$n")
  check=$(sed -n 's/.*equal-work=\([A-Za-z]*\) \(.*\)/\1 (\2)/p' "$out/ours.$n.txt")
  awk -v n="$n" -v o="$ours" -v r="$raw" -v f="$frames" -v c="$check" \
    'BEGIN { printf "%9d %17.0f %17.0f %7.3f  %s\n", n, o / f, r / f, o / r, c }'
done
