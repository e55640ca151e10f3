#!/bin/sh
# Headless start-up and a whole autopilot race of one level: CPU time (user +
# system, median and lowest of fresh processes, interleaved; startup_bench)
# and instruction counts under callgrind (one run each), with the machine's
# load beside them, since CPU time on a shared machine swings with it.
#   bench/headless_timing.sh [build-dir] [level] [runs]
set -e
build=${1:-build}
level=${2:-10}
runs=${3:-9}
game="$build/src/app/vantorra"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/startup_bench" --level "$level" --runs "$runs" --game "$game"
instructions() {
  rm -rf "$out/data"
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$game" --headless --race --level "$level" \
    --autopilot --offline --data-dir "$out/data" "$@" >/dev/null 2>"$out/err"
  sed -n 's/.*Collected : *//p' "$out/err"
}
start=$(instructions --frames 1)
race=$(instructions)
awk -v s="$start" -v r="$race" 'BEGIN {
  printf "%-34s %8.1fM instructions\n", "start to the first race frame:", s / 1e6
  printf "%-34s %8.1fM instructions\n", "whole autopilot race:", r / 1e6
}'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
