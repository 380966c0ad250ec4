#!/bin/sh
# How soon the window's speech answers a key, and how soon the program ends when the speech
# service hangs: the speech cases (tests/platform/speech/speech_cases.py) played RUNS times on a
# private speech-dispatcher whose voice writes down when each text began, and their timings
# summed up: for each kind of key the median and the longest from the key sent (xdotool) to the
# start of the sentence it brought; the end's alert from the last Enter; the end after N or a
# close with the service stopped.
#   bench/scripts/measure-speech.sh [RUNS]   (default 5; PWISP_BUILD picks the build)
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

runs=${1:-5}
pwisp=$(pwisp_binary)
build=$(dirname "$(dirname "$pwisp")")
close_window=$build/tests/platform/sdl/close_window
[ -x "$close_window" ] || close_window=none
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-speech.XXXXXX")
run=1
while [ "$run" -le "$runs" ]; do
    "$here/../../tests/platform/speech/speak_case.sh" "$pwisp" "$close_window" "$work/run$run" keeps-up ahead hung \
        >"$work/run$run.log" 2>&1 || { cat "$work/run$run.log"; echo "run $run failed" >&2; exit 1; }
    run=$((run + 1))
done
# "timing: WHAT: N ms" lines; keys of one kind (digits, arrows) are taken together.
cat "$work"/run*.log | sed -n 's/^timing: //p' |
    sed 's/^key [1-6]:/a digit key:/; s/^key Up:/an arrow key:/' |
    awk -F': ' '{ sub(/ ms$/, "", $2); n[$1]++; v[$1, n[$1]] = $2; if (!($1 in order)) { order[$1] = ++kinds; name[kinds] = $1 } }
        END {
            printf "%-48s %5s %8s %8s\n", "from", "count", "median", "longest"
            for (k = 1; k <= kinds; k++) {
                what = name[k]; c = n[what]
                for (i = 1; i <= c; i++) s[i] = v[what, i] + 0
                for (i = 2; i <= c; i++) { x = s[i]; j = i - 1; while (j > 0 && s[j] > x) { s[j + 1] = s[j]; j-- } s[j + 1] = x }
                median = c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
                printf "%-48s %5d %6.0f ms %6.0f ms\n", what, c, median, s[c]
            }
        }'
echo "logs in $work"
