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
# The web preset: Debian's emscripten toolchain file, the build tree in build/web-cmake, the
# page in build/web. It puts Debian's module folder on NODE_PATH, since emscripten runs its
# JavaScript tools with the machine's node, which need not look there for their acorn parser.
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "Built build/web/ ($(du -cb build/web/* | tail -1 | cut -f1) bytes)"

if [[ $serve -eq 1 ]]; then
    echo "Serving build/web/ at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
