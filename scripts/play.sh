#!/usr/bin/env bash
# Sets up what is missing, builds the game optimised, and starts it in a window.
# Any arguments go to the game, e.g. scripts/play.sh ega  or  scripts/play.sh --mute
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release --target pwisp
exec build/release/app/pwisp "$@"
