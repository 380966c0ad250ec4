#!/usr/bin/env bash
# The browser stage of scripts/test.sh: builds the page (scripts/web.sh), installs the test's
# npm packages (puppeteer-core drives Debian's Chromium; it downloads no browser), and plays the
# page in headless Chromium against the headless front end of a native build.
# Usage: scripts/test-web.sh [NATIVE_BUILD_DIR]   (default build/ci-clang, which must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build/ci-clang}"
for tool in "$native/app/pwisp" "$native/tools/wav_probe/wav_probe"; do
    if [[ ! -x "$tool" ]]; then
        echo "test-web: $tool is missing; build $native first" >&2
        exit 1
    fi
done
scripts/web.sh --build-only
(cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
rm -rf build/web-test
node tests/platform/web/play_in_chromium.mjs --site build/web --pwisp "$native/app/pwisp" \
    --wav-probe "$native/tools/wav_probe/wav_probe" --work build/web-test
