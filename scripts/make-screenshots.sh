#!/usr/bin/env bash
# Regenerates the pictures in docs/images from the scripts in docs/screenshots with the headless
# front end. Usage: scripts/make-screenshots.sh [path/to/pwisp]
set -euo pipefail
cd "$(dirname "$0")/.."
pwisp=${1:-build/release/app/pwisp}
if [[ ! -x "$pwisp" ]]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target pwisp
fi
mkdir -p docs/images
for display in vga ega cga; do
    sed "s|docs/images/board.png|docs/images/board-$display.png|" docs/screenshots/board.txt >"${TMPDIR:-/tmp}/pwisp-board.txt"
    "$pwisp" --headless --display "$display" --script "${TMPDIR:-/tmp}/pwisp-board.txt"
done
"$pwisp" --headless --script docs/screenshots/introduction.txt
"$pwisp" --headless --script docs/screenshots/game.txt
echo "pictures written to docs/images"
