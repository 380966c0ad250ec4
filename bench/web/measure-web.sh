#!/usr/bin/env bash
# The web page's figures for docs/performance.md: download size, navigation to the first picture
# or start offer, the CPU of all the browser's processes during the title animation and while the
# board waits for a key, and key to beep, in one engine (headless Chromium by default), playing
# into a private PulseAudio server. Builds the page first.
# Usage: bench/web/measure-web.sh [--engine chromium|firefox|webkit] [--sound pulse|none] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh --build-only
(cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web/measure_page.mjs --site build/web "$@"
