#!/bin/sh
# How much faster than real time a whole headless run goes, and its peak memory: the
# introduction, a ten-column game lost, the end, a replay, a second game lost and its end.
# The virtual time the run covers comes from a traced run of the same script (the first and the
# last time stamps); the speed and the peak memory from an untraced run under /usr/bin/time -v.
# Limit: 200x.
#   bench/scripts/measure-headless.sh            (PWISP_BUILD picks the build, Release)
set -eu

here=$(dirname "$0")
. "$here/measure-common.sh"

pwisp=$(pwisp_binary)
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-headless.XXXXXX")

{
    echo "key space"
    echo "key space"
    for game in 1 2; do
        column=1
        while [ $column -le 10 ]; do
            echo "key 1 up 2 up 1 up 2 enter"
            column=$((column + 1))
        done
        [ $game = 1 ] && echo "key y"
    done
    echo "key n"
} >"$work/run.txt"

"$pwisp" --headless --script "$work/run.txt" --trace "$work/trace.log" >/dev/null
virtual_s=$(awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.2f\n", last - first }' "$work/trace.log")
# time -v reports wall time in hundredths only; the nanosecond clock around it is finer (and
# includes starting time itself, so it errs on the slow side).
start_ns=$(date +%s%N)
/usr/bin/time -v "$pwisp" --headless --script "$work/run.txt" 2>"$work/time.txt" >/dev/null
end_ns=$(date +%s%N)
wall=$(awk -v ns=$((end_ns - start_ns)) 'BEGIN { printf "%.4f\n", ns / 1e9 }')
rss_kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt")
awk -v virtual="$virtual_s" -v wall="$wall" -v rss="$rss_kb" 'BEGIN {
    seconds = wall
    speed = virtual / seconds
    printf "headless run: %.2f s of virtual time in %.3f s wall  = %.0fx real time  limit 200x  ratio %.2f\n",
           virtual, seconds, speed, 200 / speed
    printf "headless run: max RSS %d kB\n", rss
}'
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1), $(uname -sr)"
rm -rf "$work"
