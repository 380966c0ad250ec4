#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten, offline, into build/web/ (a static
# folder: index.html, the page's scripts and style, pwisp.js and pwisp.wasm), then serves that
# folder on 127.0.0.1 and prints the address. Installs what is missing with apt-get first.
# Usage: scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."

port=8640
serve=1
while [[ $# -gt 0 ]]; do
    case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

scripts/install-dependencies.sh --for-web
# Debian's emscripten runs its JavaScript tools with the machine's node, which need not look in
# Debian's own module folder, where their acorn parser is.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPWISP_WEB_DIR="$PWD/build/web" -DPWISP_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/web-cmake -j "$(nproc)"
echo "Built build/web/ ($(du -cb build/web/* | tail -1 | cut -f1) bytes)"

if [[ $serve -eq 1 ]]; then
    echo "Serving build/web/ at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
