#!/usr/bin/env bash
# The web page's figures for docs/performance.md, in each engine (bench/web/measure_page.mjs):
# download size, navigation to the first picture or start offer, the CPU of all the browser's
# processes during the title animation with its tune and while the board waits for a key, and
# key to beep. Builds the page first.
# Usage: bench/web/measure-web.sh [--engines chromium,firefox,webkit] [--runs N] [--site DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh --build-only
(cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web/measure_page.mjs --site build/web "$@"
