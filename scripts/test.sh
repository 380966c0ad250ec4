#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the unit tests, the headless
# whole-program scripts and the real-window run under Xvfb, all in the AddressSanitizer +
# UndefinedBehaviorSanitizer build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --for-tests
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
