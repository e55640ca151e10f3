#!/bin/sh
# Instruction counts of a fixed number of physics steps, our layer and raw
# Bullet side by side, under callgrind (counted only over the steps), with the
# benchmark's equal-work check.
#   bench/callgrind.sh [build-dir] [steps]
set -e
build=${1:-build}
steps=${2:-120}
bin="$build/bench/physics_bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/$1.$2" \
    "$bin" --mode="$1" --vehicles="$2" --steps="$steps" --callgrind >"$out/$1.$2.txt" 2>/dev/null || true
  sed -n 's/^summary: *//p' "$out/$1.$2"
}
printf '%9s %16s %16s %7s  %s\n' vehicles "ours Ir/step" "raw Ir/step" ratio "equal work"
for n in 1 12 31; do
  ours=$(count ours "$n")
  raw=$(count raw "$n")
  check=$(sed -n 's/.*equal-work=\([A-Za-z]*\) \(.*\)/\1 (\2)/p' "$out/ours.$n.txt")
  awk -v n="$n" -v o="$ours" -v r="$raw" -v s="$steps" -v c="$check" \
    'BEGIN { printf "%9d %16.0f %16.0f %7.3f  %s\n", n, o / s, r / s, o / r, c }'
done
