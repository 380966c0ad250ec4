#!/bin/sh
# Latency from a key to the frame that shows it, measured inside the window front end under
# Xvfb: xdotool types a burst of digits and arrows at the board, PWISP_TIMING_LOG records when
# each key event came out of SDL and when each frame with a new picture was presented, and this
# prints p50, p95 and the longest against the 16.7 ms limit (one frame at 60 Hz).
#   bench/scripts/measure-latency.sh [KEYS [PWISP OPTION...]]   (default 120 keys; PWISP_BUILD picks the build)
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

keys=${1:-120}
[ $# -gt 0 ] && shift
pwisp=$(pwisp_binary)
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-latency.XXXXXX")
start_xvfb "$work"
# No sound card is needed. SDL_AUDIODRIVER=disk gives a real audio device (SDL writes the sound
# to a file, paced like a sound card), so the audio callback is measured too.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_DISKAUDIOFILE="$work/audio.raw"

printf 'key space\nkey space\ntext %s\nwait 600\n' "$work/board.mark" >"$work/board.txt"
PWISP_TIMING_LOG="$work/timing.log" "$pwisp" --script "$work/board.txt" "$@" >"$work/pwisp.out" 2>&1 &
pid=$!
wait_for_file "$work/board.mark" 150 || { echo "the board never came" >&2; exit 1; }
window=$(xdotool search --sync --name "Pigmento Wisp" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

# Each key changes the picture: a digit paints the peg under the marker, an arrow moves it.
burst=
count=0
for key in 1 Up 2 Up 3 Down 4 Down 5 Up 6 Down; do
    burst="$burst $key"
done
while [ $count -lt "$keys" ]; do
    # 80 ms apart: a brisk typist, and each key's frame is out before the next key.
    xdotool key --delay 80 $burst
    count=$((count + 12))
done
sleep 0.5
kill "$pid"
wait "$pid" 2>/dev/null || true

awk '
    $1 == "renderer" { renderer = $2 " " $3 }
    $1 == "key" { pending[++keys] = $2 }
    $1 == "present" && $3 == "new" {
        for (k = done + 1; k <= keys; ++k) latency[++n] = ($2 - pending[k]) / 1000.0
        done = keys
    }
    END {
        if (n == 0) { print "no key reached the screen"; exit 1 }
        # Insertion sort: a few hundred values.
        for (i = 2; i <= n; ++i) { v = latency[i]; for (j = i - 1; j >= 1 && latency[j] > v; --j) latency[j + 1] = latency[j]; latency[j + 1] = v }
        p50 = latency[int((n - 1) * 0.50) + 1]; p95 = latency[int((n - 1) * 0.95) + 1]; most = latency[n]
        printf "keys %d shown %d (renderer %s)\n", keys, n, renderer
        printf "key to frame: p50 %.2f ms  p95 %.2f ms  max %.2f ms  limit p95 16.7 ms  ratio %.2f\n", p50, p95, most, p95 / 16.7
    }' "$work/timing.log"
# What each present cost: on the game thread's CPU, and on the clock (which includes waiting for
# the X server to take the pixels). Whole-window redraws are the first picture, mode changes
# and the like; the rest send only the changed rectangles.
awk '
    function sortList(list, n,    i, j, v) {
        for (i = 2; i <= n; ++i) { v = list[i]; for (j = i - 1; j >= 1 && list[j] > v; --j) list[j + 1] = list[j]; list[j + 1] = v }
    }
    function pick(list, n, q) { return list[int((n - 1) * q) + 1] }
    $1 == "present" && NF >= 6 {
        if ($4 == "full") { fullCpu[++full] = $6; fullWall[full] = $5 } else { partCpu[++part] = $6; partWall[part] = $5 }
    }
    END {
        if (full > 0) {
            sortList(fullCpu, full); sortList(fullWall, full)
            printf "whole-window presents %d: cpu p50 %d us max %d us, wall p50 %d us max %d us  limit 500 us\n", full, pick(fullCpu, full, 0.5), fullCpu[full], pick(fullWall, full, 0.5), fullWall[full]
        }
        if (part > 0) {
            sortList(partCpu, part); sortList(partWall, part)
            printf "changed-rectangle presents %d: cpu p50 %d us p95 %d us max %d us, wall p50 %d us max %d us\n", part, pick(partCpu, part, 0.5), pick(partCpu, part, 0.95), partCpu[part], pick(partWall, part, 0.5), partWall[part]
        }
    }' "$work/timing.log"
grep '^audio' "$work/timing.log" || true
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
