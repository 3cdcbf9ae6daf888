#!/usr/bin/env bash
# Configures and builds the project into build/ (BUILD_DIR overrides, BUILD_TYPE picks
# Debug/Release). Arguments name targets to build; none builds everything.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
type="${BUILD_TYPE:-Release}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${CMAKE_ARGS:-} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
