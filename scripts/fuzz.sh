#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and runs
# one of them: scripts/fuzz.sh KIND [libFuzzer flags], KIND one of track,
# vehicles, skies (content), common, category (the ad configuration's
# documents), more_apps (the publisher's list), ownership ("data_store"),
# notifications ("notification_data"), replay (replay files).
# Needs the fuzzing packages: scripts/setup.sh --fuzz. New inputs go to
# build-fuzz/corpus/<kind>; the seed corpus (tests/fuzz/corpus/<kind>) is
# only read. Copy a finding there once it is fixed, so the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:?usage: scripts/fuzz.sh track|vehicles|skies|common|category|more_apps|ownership|notifications|replay [libFuzzer flags]}"
shift
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORRA_FUZZ=ON \
  -DVANTORRA_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${FUZZ_JOBS:-2}" --target "fuzz_$kind" >&2
mkdir -p "$BUILD_DIR/corpus/$kind"
exec "$BUILD_DIR/tests/fuzz/fuzz_$kind" "$BUILD_DIR/corpus/$kind" "tests/fuzz/corpus/$kind" "$@"
