#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Extra arguments go to the game,
# e.g. `scripts/play.sh --scene 2 --headless --seconds 60`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" game
# The game makes the data folder itself, private to the player (0700).
exec "${BUILD_DIR:-$here/build}/app/game" --data-dir "$here/build/data" "$@"
