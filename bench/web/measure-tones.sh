#!/usr/bin/env bash
# The page's tones as heard, for docs/performance.md: plays the browser test's whole game in each
# engine and profile (tests/platform/web/play_in_browsers.mjs, its sound recorded from a private
# PulseAudio sink) ROUNDS times, optionally with stress-ng keeping CPUS workers busy beside the
# browser, and counts the tones that were not whole (missing, split, cut, out of tune) per game.
# Each round starts every engine afresh, so its first game is a fresh browser's first.
# Usage: bench/web/measure-tones.sh NATIVE_BUILD_DIR [--rounds N] [--stress CPUS]
#        [--engines chromium,firefox,webkit] [--site DIR]   (the native build as for
#        scripts/test-web.sh; --site plays a page built before, in DIR, instead of building one)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:?usage: bench/web/measure-tones.sh NATIVE_BUILD_DIR [--rounds N] [--stress CPUS] [--engines LIST]}
shift
rounds=1
stress=0
engines=chromium,firefox,webkit
site=
while [[ $# -gt 0 ]]; do
    case "$1" in
    --rounds) rounds="$2"; shift ;;
    --stress) stress="$2"; shift ;;
    --engines) engines="$2"; shift ;;
    --site) site="$2"; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
if [[ -z "$site" ]]; then
    scripts/web.sh --build-only >/dev/null
    site=build/web
fi
(cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
work=build/web-measure-tones
rm -rf "$work"
mkdir -p "$work"
stress_pid=
if [[ $stress -gt 0 ]]; then
    command -v stress-ng >/dev/null || { echo "stress-ng is missing (apt-get install stress-ng)" >&2; exit 1; }
    stress-ng --cpu "$stress" --quiet &
    stress_pid=$!
    trap 'kill "$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null' EXIT
fi
for round in $(seq "$rounds"); do
    # The test fails when a tone is not whole; here that is a figure, not the end.
    node tests/platform/web/play_in_browsers.mjs --site "$site" --pwisp "$native/app/pwisp" \
        --wav-probe "$native/tools/wav_probe/wav_probe" --work "$work/round-$round" --engines "$engines" \
        >"$work/round-$round.log" 2>&1 || true
    awk -v round="$round" '
        /^  [a-z]+ [a-z]+:$/ { game = $1 " " $2; sub(":", "", game) }
        /    sound: / { sub(/^ *sound: /, ""); print "round " round " " game ": " $0 }
        /^  [a-z]+ [a-z]+ at / { print "round " round " " $0 }' "$work/round-$round.log"
done
echo "stress-ng workers: $stress; the logs and recordings are in $work"
