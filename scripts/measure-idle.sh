#!/bin/sh
# How much CPU the window process uses while the game only waits, under Xvfb, in three states:
# the board's key loop (pollKey), the flashing end message and the title animation (both spin on
# the clock). Prints each as a share of one core against the 1 % limit.
#   scripts/measure-idle.sh [SECONDS [STATE...]]   STATE: board end title (default all three)
# (SECONDS defaults to 30; PWISP_BUILD picks the build, Release.)
# The board is measured in one stretch of SECONDS. The end message lasts about 5 s and the title
# 2.5 s, so those are measured over several of them (games lost one after another, and fresh
# runs of the program) until SECONDS are covered; each stretch starts when the script's marker
# file appears and stays clear of the state's first and last moments.
# CPU time is utime + stime of /proc/PID/stat (all threads, in 10 ms ticks) and, finer, the sum
# of every thread's time on a CPU from /proc/PID/task/*/schedstat (nanoseconds).
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

seconds=${1:-30}
[ $# -gt 0 ] && shift
states=${*:-board end title}
wanted() {
    case " $states " in *" $1 "*) return 0 ;; esac
    return 1
}
pwisp=$(pwisp_binary)
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-idle.XXXXXX")
start_xvfb "$work"
# No sound card is needed: with SDL's dummy driver no device is opened and the game thread keeps
# the music's time, as it does on a machine without a sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ticks_per_s=$(getconf CLK_TCK)

total_ns=0
total_ticks=0
total_wall_ns=0

# Adds the CPU used by $1 from now for $2 seconds to the totals.
measure_stretch() {
    ns0=$(cpu_ns "$1"); t0=$(cpu_ticks "$1"); w0=$(date +%s%N)
    sleep "$2"
    ns1=$(cpu_ns "$1"); t1=$(cpu_ticks "$1"); w1=$(date +%s%N)
    total_ns=$((total_ns + ns1 - ns0))
    total_ticks=$((total_ticks + t1 - t0))
    total_wall_ns=$((total_wall_ns + w1 - w0))
}

report() {
    awk -v state="$1" -v ns="$total_ns" -v ticks="$total_ticks" -v tps="$ticks_per_s" -v wall="$total_wall_ns" '
        BEGIN {
            share = 100 * ns / wall
            printf "%-13s %6.2f s measured  cpu %7.1f ms = %5.2f %% of a core (ticks: %5.2f %%)  limit 1 %%  ratio %.2f\n",
                   state, wall / 1e9, ns / 1e6, share, 100 * ticks / tps / (wall / 1e9), share / 1.0
        }'
    total_ns=0
    total_ticks=0
    total_wall_ns=0
}

stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# --- the board: the column loop polling for keys -------------------------------------------
if wanted board; then
cat >"$work/board.txt" <<EOF
key space
key space
text $work/board.mark
wait $((seconds + 10))
EOF
"$pwisp" --script "$work/board.txt" >"$work/board.out" 2>&1 &
pid=$!
wait_for_file "$work/board.mark" 150 || { echo "board: never reached" >&2; exit 1; }
sleep 1
measure_stretch "$pid" "$seconds"
peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
stop "$pid"
report board-keys
echo "window run: max RSS $peak_kb kB"
fi

# --- the end message: games lost one after another ------------------------------------------
if wanted end; then
games=$(awk -v s="$seconds" 'BEGIN { print int(s / 4.5) + 1 }')
{
    echo "key space"
    echo "key space"
    game=1
    while [ "$game" -le "$games" ]; do
        column=1
        while [ $column -lt 10 ]; do
            echo "key 1 up 1 up 1 up 1 enter"
            column=$((column + 1))
        done
        echo "key 1 up 1 up 1 up 1"
        echo "press enter"
        echo "text $work/end-$game.mark"
        # Read at "Play Again (Y)?", after the message.
        echo "key y"
        game=$((game + 1))
    done
} >"$work/end.txt"
"$pwisp" --script "$work/end.txt" >"$work/end.out" 2>&1 &
pid=$!
game=1
while [ "$game" -le "$games" ]; do
    wait_for_file "$work/end-$game.mark" 300 || { echo "end message $game: never reached" >&2; exit 1; }
    # The lose message takes 50 steps of a tenth of a second.
    sleep 0.3
    measure_stretch "$pid" 4.5
    game=$((game + 1))
done
stop "$pid"
report end-message
fi

# --- the title animation: fresh runs of the program ------------------------------------------
if wanted title; then
runs=$(awk -v s="$seconds" 'BEGIN { print int(s / 2.1) + 1 }')
run=1
while [ "$run" -le "$runs" ]; do
    # The marker is written at the program's first clock reading, just before the rules page
    # and the 25 frames of 0.1 s.
    printf 'text %s\nkey space\n' "$work/title-$run.mark" >"$work/title.txt"
    "$pwisp" --script "$work/title.txt" >"$work/title.out" 2>&1 &
    pid=$!
    wait_for_file "$work/title-$run.mark" 150 || { echo "title $run: never reached" >&2; exit 1; }
    sleep 0.2
    measure_stretch "$pid" 2.1
    stop "$pid"
    run=$((run + 1))
done
report title
fi

echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
