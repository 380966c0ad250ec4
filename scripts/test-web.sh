#!/usr/bin/env bash
# The browser stage of scripts/test.sh: builds the page (scripts/web.sh), installs the test's
# npm packages (puppeteer-core drives Debian's Chromium and Firefox ESR, selenium-webdriver
# WebKitGTK's WebKitWebDriver; no browser is downloaded), and plays the page in the three engines
# against the headless front end of a native build, its sound recorded from a private PulseAudio
# server; then checks the page's account for screen readers in Chromium's accessibility tree, and
# runs the page's own cases in Chromium: its failures, its address, touch, offline, its layout
# at phone sizes and from the keyboard, axe-core's and Lighthouse's accessibility audits, and its
# scaling against the window's.
# Usage: scripts/test-web.sh [NATIVE_BUILD_DIR] [--engines chromium,firefox,webkit]
#        (default build/ci-clang, which must be built; all three engines)
set -euo pipefail
cd "$(dirname "$0")/.."
native=build/ci-clang
if [[ $# -gt 0 && "$1" != --* ]]; then
    native="$1"
    shift
fi
for tool in "$native/app/pwisp" "$native/tools/wav_probe/wav_probe" "$native/tests/platform/sdl/window_picture"; do
    if [[ ! -x "$tool" ]]; then
        echo "test-web: $tool is missing; build $native first" >&2
        exit 1
    fi
done
scripts/install-dependencies.sh --for-tests
scripts/web.sh --build-only
(cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# The audio worklet's speaker module, as built, through its exports.
node --test tests/platform/web/speaker_module_test.mjs
rm -rf build/web-test
node tests/platform/web/play_in_browsers.mjs --site build/web --pwisp "$native/app/pwisp" \
    --wav-probe "$native/tools/wav_probe/wav_probe" --work build/web-test "$@"
# The account for screen readers: Chromium's accessibility tree after columns with known clues.
node tests/platform/web/narration_in_chromium.mjs --site build/web
for case in failures address touch offline layout audit; do
    node "tests/platform/web/page_$case.mjs" --site build/web --work "build/web-test/$case"
done
node tests/platform/web/page_scaling.mjs --site build/web \
    --window-picture "$native/tests/platform/sdl/window_picture" --work build/web-test/scaling
