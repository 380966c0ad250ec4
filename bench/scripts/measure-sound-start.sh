#!/bin/sh
# How long a sound takes to start in the window, under Xvfb: from the game setting an idle
# music player going (playMusic, beep) to the first non-silent sample the audio callback
# renders (when that callback began, plus the sample's place in its buffer), as the window's
# timing log records it. One run plays the introduction's tune, two refused columns (beeps) a
# second or more apart, a lost game and its tune, each after silence; prints every delay and
# the device's opens and closes.
#   bench/scripts/measure-sound-start.sh [RUNS]   (default 3; PWISP_BUILD picks the build)
# SDL_AUDIODRIVER picks the driver (default disk, to /dev/null); with alsa, AUDIODEV=null gives
# ALSA's null device where there is no card (it takes samples as fast as they come, so it shows
# the cost of opening through ALSA, not a card's own latency); with pulseaudio the script starts a
# private PulseAudio server with a null sink (tests/support/pulse-server.sh) unless PULSE_SERVER
# names one.
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

runs=${1:-3}
pwisp=$(pwisp_binary)
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-sound.XXXXXX")
start_xvfb "$work"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-disk}"
export SDL_DISKAUDIOFILE="${SDL_DISKAUDIOFILE:-/dev/null}"
pulse_pid=
if [ "$SDL_AUDIODRIVER" = pulseaudio ] && [ -z "${PULSE_SERVER:-}" ]; then
    start_pulse "$work"
fi

{
    echo "key space"
    echo "key space"
    echo "wait 14"
    # A column with one peg handed in: refused with a beep.
    echo "key 1 enter"
    echo "wait 1.5"
    echo "key 1 enter"
    echo "wait 1.5"
    column=1
    while [ $column -le 10 ]; do
        echo "key 1 up 1 up 1 up 1 enter"
        column=$((column + 1))
    done
    echo "wait 2"
    echo "key n"
} >"$work/sounds.txt"

run=1
while [ "$run" -le "$runs" ]; do
    PWISP_TIMING_LOG="$work/timing.log" "$pwisp" --script "$work/sounds.txt" >"$work/pwisp.out" 2>&1 ||
        { echo "run $run failed:" >&2; cat "$work/pwisp.out" >&2; exit 1; }
    echo "run $run ($SDL_AUDIODRIVER): $(grep '^audio opens' "$work/timing.log")"
    grep '^audio opens' "$work/timing.log" | sed 's/.*start_delays_us//' >>"$work/delays"
    run=$((run + 1))
done
tr ' ' '\n' <"$work/delays" | awk 'NF { d[++n] = $1 / 1000 }
    END {
        for (i = 2; i <= n; ++i) { v = d[i]; for (j = i - 1; j >= 1 && d[j] > v; --j) d[j + 1] = d[j]; d[j + 1] = v }
        printf "start delays %d: min %.2f ms  median %.2f ms  max %.2f ms\n", n, d[1], d[int((n + 1) / 2)], d[n]
    }'
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
