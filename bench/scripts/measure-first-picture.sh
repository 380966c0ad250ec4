#!/bin/sh
# How soon the window shows its first picture: from the window front end starting (its timing
# log's zero, before the window and the sound device are set up) to the first present, in several
# runs, with the sound driver of SDL_AUDIODRIVER (default pulseaudio, on a private PulseAudio
# server with a null sink unless PULSE_SERVER names one). Prints every run and the median.
#   bench/scripts/measure-first-picture.sh [RUNS]   (default 7; PWISP_BUILD picks the build)
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

runs=${1:-7}
pwisp=$(pwisp_binary)
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-first.XXXXXX")
start_xvfb "$work"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-pulseaudio}"
pulse_pid=
if [ "$SDL_AUDIODRIVER" = pulseaudio ] && [ -z "${PULSE_SERVER:-}" ]; then
    start_pulse "$work"
fi
printf 'wait 0.5\nquit\n' >"$work/quit.txt"
run=1
while [ "$run" -le "$runs" ]; do
    PWISP_TIMING_LOG="$work/timing.log" "$pwisp" --script "$work/quit.txt" >"$work/pwisp.out" 2>&1 ||
        { echo "run $run failed:" >&2; cat "$work/pwisp.out" >&2; exit 1; }
    first_us=$(awk '$1 == "present" { print $2; exit }' "$work/timing.log")
    echo "run $run ($SDL_AUDIODRIVER): first picture $((first_us / 1000)) ms"
    echo "$first_us" >>"$work/firsts"
    run=$((run + 1))
done
sort -n "$work/firsts" | awk '{ d[++n] = $1 / 1000 } END { printf "first picture, %d runs: min %.1f ms  median %.1f ms  max %.1f ms\n", n, d[1], d[int((n + 1) / 2)], d[n] }'
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
