#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the local servers need.
# Only what is missing is installed; safe to run again.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libcurl4-openssl-dev libssl-dev libbz2-dev bzip2 openssl
  nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql
  libenet-dev libcli11-dev
  libicu-dev libidn2-dev libpng-dev libjpeg-dev
  libsdl2-dev libfreetype-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core fonts-farsiweb xvfb xauth
  python3
)

# clang with its runtime libraries (libFuzzer, the sanitizers) for the fuzz targets in CI.
PACKAGES+=(
  clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
