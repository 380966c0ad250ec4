#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the unit tests, the headless
# whole-program scripts and the real-window run under Xvfb, first in the AddressSanitizer +
# UndefinedBehaviorSanitizer build (GCC), then in an optimised Clang build, both with warnings as
# errors; then the pictures and sound of the two builds compared byte for byte; last, the web page
# played in headless Chromium against the Clang build's headless runs; then the Windows build
# under wine (tests/windows/stage.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --for-tests
jobs=$(nproc)
for preset in ci ci-clang; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
echo "== the two trees against each other"
tests/support/check-determinism.sh
echo "== web"
scripts/test-web.sh build/ci-clang
# The Windows program, built with MinGW-w64 and tested under wine (its own build tree and wine
# prefix; the Clang tree only for comparing outputs).
echo "== windows"
tests/windows/stage.sh build/ci-clang
