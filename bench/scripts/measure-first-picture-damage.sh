#!/bin/sh
# How soon the window's first picture reaches the screen, timed by the X server itself: from just
# before exec to the server's first damage report of a 1280x960 area (bench/window/first_damage:
# no polling of the screen, which would load the server), for the game and, run by run beside it,
# for a bare SDL2 program that brings up video and audio, opens an audio device and shows one
# 1280x960 picture (bench/window/bare_first_picture). With the sound driver of SDL_AUDIODRIVER
# (default pulseaudio, on a private PulseAudio server with a null sink unless PULSE_SERVER names
# one). Prints every run, both medians and their ratio.
#   bench/scripts/measure-first-picture-damage.sh [RUNS]   (default 15; PWISP_BUILD picks the
#   build, which must have the benchmarks: cmake --preset perf or release)
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

runs=${1:-15}
pwisp=$(pwisp_binary)
bench=$(dirname "$(dirname "$pwisp")")/bench/window
for tool in pwisp_first_damage pwisp_bare_first_picture; do
    [ -x "$bench/$tool" ] || { echo "no $tool in $bench (build with the benchmarks, and libxdamage-dev)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-damage.XXXXXX")
# 1280x1024: the game's window is 1280x960 (scale 2), as the bare program's.
start_xvfb "$work" 1280x1024x24
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-pulseaudio}"
if [ "$SDL_AUDIODRIVER" = pulseaudio ] && [ -z "${PULSE_SERVER:-}" ]; then
    start_pulse "$work"
fi
printf 'wait 0.5\nquit\n' >"$work/quit.txt"
run=1
while [ "$run" -le "$runs" ]; do
    # One of each, taking turns, so that a busy moment of the machine falls on both alike.
    bare_ms=$("$bench/pwisp_first_damage" 1280 960 "$bench/pwisp_bare_first_picture") ||
        { echo "run $run: the bare program failed" >&2; exit 1; }
    game_ms=$("$bench/pwisp_first_damage" 1280 960 "$pwisp" --script "$work/quit.txt") ||
        { echo "run $run: the game failed" >&2; exit 1; }
    echo "run $run ($SDL_AUDIODRIVER): bare SDL2 $bare_ms ms, game $game_ms ms"
    echo "$bare_ms" >>"$work/bare"
    echo "$game_ms" >>"$work/game"
    run=$((run + 1))
done
median() { sort -n "$1" | awk '{ d[++n] = $1 } END { print d[int((n + 1) / 2)] }'; }
bare=$(median "$work/bare")
game=$(median "$work/game")
awk -v bare="$bare" -v game="$game" -v n="$runs" 'BEGIN {
    printf "first picture, median of %d: bare SDL2 %.1f ms, game %.1f ms, ratio %.2f\n", n, bare, game, game / bare }'
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$work"
