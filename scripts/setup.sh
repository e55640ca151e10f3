#!/usr/bin/env bash
# Installs every Debian package the project builds, runs or tests with.
# Only missing packages are installed; uses sudo when not run as root.
# With --fuzz, also what the fuzz build needs.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libegl1 libegl-mesa0 libgl1 libglx-mesa0
  libepoxy-dev libstb-dev libglm-dev
  libsqlite3-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev ca-certificates
  libnotify-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev zlib1g-dev libssl-dev
  valgrind
)
# The fuzz build (scripts/fuzz.sh) alone needs clang and its fuzzing runtime.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
