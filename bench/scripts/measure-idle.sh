#!/bin/sh
# How much CPU the window process uses while the game only waits, under Xvfb, in five states:
# the rules page waiting for a key, the title animation, the board waiting for keys, the flashing
# end message and "Play Again (Y)?"; each with no sound device (SDL's dummy driver) and with one
# (SDL's disk driver writing to /dev/null, which runs SDL's audio thread paced like a sound
# card), and, asked for with -a pulse, with a real sound server: a private PulseAudio server with
# a null sink (tests/support/pulse-server.sh), whose CPU is measured beside the game's. Each state
# and driver is measured in several runs; prints every run (the game, the server, and each
# thread's wake-ups), then the least, the median and the most of them against the limits.
#   bench/scripts/measure-idle.sh [-r RUNS] [-a "dummy disk pulse"] [SECONDS [STATE...]]
#   STATE: rules title board end again (default all five); SECONDS per run (default 20);
#   RUNS per state and driver (default 5); PWISP_BUILD picks the build (Release).
# The key waits are measured in one stretch of SECONDS, once the tune that the introduction or
# the end of a game plays has surely ended (a tune of four phrases lasts at most 12.8 s). The
# title lasts 2.75 s and the end message 5.5 s, so a run of those covers several of them (fresh
# starts of the program, games lost one after another) until SECONDS are covered; each stretch
# stays clear of the state's first and last moments. Both play their tune meanwhile.
# CPU time is the sum of every thread's time on a CPU from /proc/PID/task/*/schedstat, sampled
# every 50 ms so that a thread which ends meanwhile (an audio device closed) is still counted up to
# its last sample; utime + stime of /proc/PID/stat (all threads, dead ones too, in ticks of 10 ms)
# is printed beside it. Wake-ups are the threads' runs on a CPU (schedstat's third field).
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

runs=5
drivers="dummy disk"
while [ $# -gt 0 ]; do
    case $1 in
    -r) runs=$2; shift 2 ;;
    -a) drivers=$2; shift 2 ;;
    *) break ;;
    esac
done
seconds=${1:-20}
[ $# -gt 0 ] && shift
states=${*:-rules title board end again}
pwisp=$(pwisp_binary)
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-idle.XXXXXX")
start_xvfb "$work"
pulse_pid=
case " $drivers " in
*" pulse "*)
    start_pulse "$work"
    ;;
esac
export SDL_DISKAUDIOFILE=/dev/null
ticks_per_s=$(getconf CLK_TCK)
# A tune of four phrases is over by then (each phrase at most two whole notes, 3.2 s).
settle_s=14

# Every thread's time on a CPU and runs, once: "TID NS RUNS NAME" lines.
thread_sample() {
    for f in /proc/"$1"/task/*/schedstat; do
        tid=${f%/schedstat}
        read -r ns _ count <"$f" 2>/dev/null && echo "${tid##*/} $ns $count $(cat "$tid/comm" 2>/dev/null | tr -c 'A-Za-z0-9_.\n-' _)"
    done 2>/dev/null
}

run_ns=0
run_runs=0
run_ticks=0
run_wall_ns=0
run_server_ns=0
run_server_runs=0
: >"$work/threads"

# The CPU and runs of every thread in samples file $1 ("WHEN TID NS RUNS NAME", WHEN 0 for the
# first sample): "NS RUNS", and each thread's runs appended to $work/threads as "NAME RUNS".
sum_samples() {
    awk -v threads="$work/threads" -v who="$2" '
        $1 == 0 { first[$2] = $3; firstRuns[$2] = $4; name[$2] = $5; next }
        { last[$2] = $3; lastRuns[$2] = $4; name[$2] = $5 }
        END {
            for (t in last) {
                ns += last[t] - first[t]; n += lastRuns[t] - firstRuns[t]
                print who name[t], lastRuns[t] - firstRuns[t] >> threads
            }
            printf "%.0f %.0f\n", ns, n
        }' "$1"
}

# Adds the CPU and runs of $1 (and of the sound server, when there is one) from now for $2
# seconds to the run's totals.
measure_stretch() {
    samples="$work/samples"
    server_samples="$work/server-samples"
    : >"$samples"
    : >"$server_samples"
    t0=$(cpu_ticks "$1")
    w0=$(date +%s%N)
    thread_sample "$1" | sed 's/^/0 /' >>"$samples"
    [ -z "$pulse_pid" ] || thread_sample "$pulse_pid" | sed 's/^/0 /' >>"$server_samples"
    end_ns=$((w0 + $(awk -v s="$2" 'BEGIN { printf "%.0f", s * 1e9 }')))
    while [ "$(date +%s%N)" -lt "$end_ns" ]; do
        sleep 0.05
        thread_sample "$1" | sed 's/^/1 /' >>"$samples"
        [ -z "$pulse_pid" ] || thread_sample "$pulse_pid" | sed 's/^/1 /' >>"$server_samples"
    done
    w1=$(date +%s%N)
    t1=$(cpu_ticks "$1")
    # A thread alive at the start counts from its first sample; one born later from nothing.
    set -- $(sum_samples "$samples" "")
    run_ns=$((run_ns + $1))
    run_runs=$((run_runs + $2))
    if [ -n "$pulse_pid" ] && [ "$SDL_AUDIODRIVER" = pulseaudio ]; then
        set -- $(sum_samples "$server_samples" "server:")
        run_server_ns=$((run_server_ns + $1))
        run_server_runs=$((run_server_runs + $2))
    fi
    run_ticks=$((run_ticks + t1 - t0))
    run_wall_ns=$((run_wall_ns + w1 - w0))
}

# Ends a run of state $1 with driver $2: one line, a line of each thread's wake-ups, and its
# figures kept for the summary.
end_run() {
    awk -v state="$1" -v driver="$2" -v ns="$run_ns" -v n="$run_runs" -v ticks="$run_ticks" -v tps="$ticks_per_s" \
        -v wall="$run_wall_ns" -v sns="$run_server_ns" -v sn="$run_server_runs" 'BEGIN {
            printf "%-6s %-5s %6.2f s  cpu %7.1f ms = %5.2f %% of a core (ticks %5.2f %%)  %6.1f wake-ups/s  server %5.2f %% %6.1f wake-ups/s  total %5.2f %%\n",
                   state, driver, wall / 1e9, ns / 1e6, 100 * ns / wall, 100 * ticks / tps / (wall / 1e9), n / (wall / 1e9),
                   100 * sns / wall, sn / (wall / 1e9), 100 * (ns + sns) / wall
        }' | tee -a "$work/runs"
    awk -v wall="$run_wall_ns" '
        { runs[$1] += $2 }
        END { printf "       wake-ups/s by thread:"; for (t in runs) printf " %s %.1f", t, runs[t] / (wall / 1e9); printf "\n" }
    ' "$work/threads"
    : >"$work/threads"
    run_ns=0
    run_runs=0
    run_ticks=0
    run_wall_ns=0
    run_server_ns=0
    run_server_runs=0
}

stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Runs the program on script $1 until file $2 appears, waits $3 s more, measures $4 s, stops it.
key_wait_run() {
    "$pwisp" --script "$1" >"$work/pwisp.out" 2>&1 &
    pid=$!
    wait_for_file "$2" 400 || { echo "$2: never reached" >&2; cat "$work/pwisp.out" >&2; exit 1; }
    sleep "$3"
    measure_stretch "$pid" "$4"
    peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
    stop "$pid"
}

# The keys of one lost game at the board: ten columns of the same colour, no peg right.
lost_game() {
    column=1
    while [ $column -le 10 ]; do
        echo "key 1 up 1 up 1 up 1 enter"
        column=$((column + 1))
    done
}

for state in $states; do
    for driver in $drivers; do
        case $driver in
        pulse) export SDL_AUDIODRIVER=pulseaudio ;;
        *) export SDL_AUDIODRIVER=$driver ;;
        esac
        run=1
        while [ "$run" -le "$runs" ]; do
            mark="$work/$state-$driver-$run.mark"
            case $state in
            rules)
                # The first key wait after the title; the marker comes once the tune is over.
                printf 'wait %s\ntext %s\nwait %s\n' "$settle_s" "$mark" "$((seconds + 10))" >"$work/run.txt"
                key_wait_run "$work/run.txt" "$mark" 0.5 "$seconds"
                ;;
            board)
                printf 'key space\nkey space\nwait %s\ntext %s\nwait %s\n' "$settle_s" "$mark" "$((seconds + 10))" \
                    >"$work/run.txt"
                key_wait_run "$work/run.txt" "$mark" 0.5 "$seconds"
                [ -n "${peak_kb:-}" ] && echo "window peak memory (VmHWM) $peak_kb kB"
                ;;
            again)
                { echo "key space"; echo "key space"; lost_game
                  printf 'wait %s\ntext %s\nwait %s\n' "$settle_s" "$mark" "$((seconds + 10))"; } >"$work/run.txt"
                key_wait_run "$work/run.txt" "$mark" 0.5 "$seconds"
                ;;
            title)
                starts=$(awk -v s="$seconds" 'BEGIN { print int(s / 2.1 + 0.999) }')
                start=1
                while [ "$start" -le "$starts" ]; do
                    # The marker is written at the program's first clock reading, just before
                    # the 25 frames of 0.11 s.
                    printf 'text %s\nkey space\n' "$mark.$start" >"$work/run.txt"
                    "$pwisp" --script "$work/run.txt" >"$work/pwisp.out" 2>&1 &
                    pid=$!
                    wait_for_file "$mark.$start" 150 || { echo "title: never reached" >&2; exit 1; }
                    sleep 0.2
                    measure_stretch "$pid" 2.1
                    stop "$pid"
                    start=$((start + 1))
                done
                ;;
            end)
                games=$(awk -v s="$seconds" 'BEGIN { print int(s / 4.5 + 0.999) }')
                {
                    echo "key space"
                    echo "key space"
                    game=1
                    while [ "$game" -le "$games" ]; do
                        lost_game | sed '$d'
                        echo "key 1 up 1 up 1 up 1"
                        echo "press enter"
                        echo "text $mark.$game"
                        # Read at "Play Again (Y)?", after the message.
                        echo "key y"
                        game=$((game + 1))
                    done
                } >"$work/run.txt"
                "$pwisp" --script "$work/run.txt" >"$work/pwisp.out" 2>&1 &
                pid=$!
                game=1
                while [ "$game" -le "$games" ]; do
                    wait_for_file "$mark.$game" 300 || { echo "end message $game: never reached" >&2; exit 1; }
                    # The lose message takes 50 steps of 0.11 s.
                    sleep 0.3
                    measure_stretch "$pid" 4.5
                    game=$((game + 1))
                done
                stop "$pid"
                ;;
            *)
                echo "unknown state $state (rules title board end again)" >&2
                exit 2
                ;;
            esac
            end_run "$state" "$driver"
            run=$((run + 1))
        done
    done
done

echo
echo "state  driver  % of a core: min median max   wake-ups/s: min median max   limit   server %: median  total %: min median max"
awk '
    function sortList(list, n,    i, j, v) {
        for (i = 2; i <= n; ++i) { v = list[i]; for (j = i - 1; j >= 1 && list[j] > v; --j) list[j + 1] = list[j]; list[j + 1] = v }
    }
    {
        key = $1 " " $2
        if (!(key in count)) order[++keys] = key
        n = ++count[key]
        share[key, n] = $9
        wake[key, n] = $17
        server[key, n] = $20
        total[key, n] = $25
    }
    END {
        for (k = 1; k <= keys; ++k) {
            key = order[k]; n = count[key]
            for (i = 1; i <= n; ++i) { s[i] = share[key, i]; w[i] = wake[key, i]; v[i] = server[key, i]; t[i] = total[key, i] }
            sortList(s, n); sortList(w, n); sortList(v, n); sortList(t, n)
            split(key, part, " ")
            limit = (part[1] == "title" || part[1] == "end") ? 0.5 : 0.1
            printf "%-6s %-6s  %5.2f %5.2f %5.2f          %6.1f %6.1f %6.1f          %.1f %%  %-7s   %5.2f           %5.2f %5.2f %5.2f\n", part[1], part[2],
                   s[1], s[int((n + 1) / 2)], s[n], w[1], w[int((n + 1) / 2)], w[n], limit,
                   (part[2] == "disk" ? (s[int((n + 1) / 2)] <= limit ? "met" : "NOT met") : ""),
                   v[int((n + 1) / 2)], t[1], t[int((n + 1) / 2)], t[n]
        }
    }' "$work/runs"
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
