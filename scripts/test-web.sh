#!/usr/bin/env bash
# The browser stage of scripts/test.sh: builds the page (scripts/web.sh), installs the test's
# npm packages (puppeteer-core drives Debian's Chromium and Firefox ESR, selenium-webdriver
# WebKitGTK's WebKitWebDriver; no browser is downloaded), and plays the page in the three engines
# against the headless front end of a native build, each engine into a PulseAudio server of its
# own that records it; beside them, the page's own cases in Chromium, one process each: every
# tests/platform/web/page_*.mjs (its failures, its address, touch, offline, its account for
# screen readers, its scaling against the window's, ...). The parts run side by side as far as
# the cores allow (tests/support/stages.py), each with its log in build/test-logs/browsers/.
# Usage: scripts/test-web.sh [NATIVE_BUILD_DIR] [--engines chromium,firefox,webkit|none]
#                            [--profiles vga,ega,cga] [--cases failures,touch,...|none] [--jobs N]
#        (default build/ci-clang, which must be built; all three engines and profiles, every
#        page case, as many parts at once as the cores allow; a case NAME is page_NAME.mjs)
#        scripts/test-web.sh --page-only       builds the page and installs the packages only
#        scripts/test-web.sh DIR --page-built  plays without building the page again
set -euo pipefail
cd "$(dirname "$0")/.."
native=build/ci-clang
if [[ $# -gt 0 && "$1" != --* ]]; then
    native="$1"
    shift
fi
engines=chromium,firefox,webkit
profiles=vga,ega,cga
cases=all
jobs=$(nproc)
prepare=yes
play=yes
while [[ $# -gt 0 ]]; do
    case "$1" in
    --engines) engines="$2"; shift ;;
    --profiles) profiles="$2"; shift ;;
    --cases) cases="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --page-only) play=no ;;
    --page-built) prepare=no ;;
    *) echo "test-web: unknown option $1 (see the usage at the top of scripts/test-web.sh)" >&2; exit 2 ;;
    esac
    shift
done

if [[ $prepare == yes ]]; then
    scripts/install-dependencies.sh --for-tests
    scripts/web.sh --build-only
    (cd tests/support/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
[[ $play == yes ]] || exit 0
for tool in "$native/app/pwisp" "$native/tools/wav_probe/wav_probe" "$native/tests/platform/sdl/window_picture"; do
    if [[ ! -x "$tool" ]]; then
        echo "test-web: $tool is missing; build $native first" >&2
        exit 1
    fi
done

work=build/web-test
rm -rf "$work"
mkdir -p "$work"
# One part a line, for stages.py: NAME AFTER CORES COMMAND. An engine (the browser, its sound
# server and the headless runs) and a page case in Chromium each keep well under a core busy on
# average, most of their time being the game's own waits.
{
    # The audio worklet's speaker module, as built, through its exports.
    echo "speaker-module - 1 node --test tests/platform/web/speaker_module_test.mjs"
    for engine in ${engines//,/ }; do
        [[ $engine != none ]] || continue
        echo "$engine - 1 node tests/platform/web/play_in_browsers.mjs --site build/web --pwisp $native/app/pwisp" \
            "--wav-probe $native/tools/wav_probe/wav_probe --work $work/play --engines $engine --profiles $profiles"
    done
    for file in tests/platform/web/page_*.mjs; do
        name=${file#tests/platform/web/page_}
        name=${name%.mjs}
        [[ $name != support ]] || continue
        [[ $cases == all || ,$cases, == *,$name,* ]] || continue
        echo "page-$name - 1 node $file --site build/web --work $work/$name" \
            "--window-picture $native/tests/platform/sdl/window_picture"
    done
} >"$work/parts.txt"
exec python3 tests/support/stages.py --logs build/test-logs/browsers --cores "$jobs" <"$work/parts.txt"
