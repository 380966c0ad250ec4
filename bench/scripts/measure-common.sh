#!/bin/sh
# Shared by the bench/scripts/measure-*.sh programs: a private Xvfb display and wait_for_file
# (tests/support/xvfb-display.sh), the build to measure, and reading a process's CPU time. Source it.
#   start_xvfb WORK_DIR [SCREEN]   e.g. start_xvfb /tmp/w 1280x1024x24
#   cpu_ticks PID                  utime + stime of the whole process, in clock ticks
#   cpu_ns PID                     time on a CPU of every thread alive now, in nanoseconds
#   start_pulse WORK_DIR           a private PulseAudio server with a null sink in WORK_DIR
#                                  (pulseaudio installed when missing), removed with the display
#                                  on exit; call it after start_xvfb

. "$(dirname "$0")/../../tests/support/xvfb-display.sh"
. "$(dirname "$0")/../../tests/support/pulse-server.sh"

# Fields 14 and 15 of /proc/PID/stat, counted after the command name (which may hold blanks).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}

# The build to measure: $PWISP_BUILD, or the release preset's build (cmake --preset release).
pwisp_binary() {
    build=${PWISP_BUILD:-$(dirname "$0")/../../build/release}
    [ -x "$build/app/pwisp" ] || { echo "no pwisp in $build (build it in Release first)" >&2; exit 1; }
    echo "$build/app/pwisp"
}

start_pulse() {
    command -v pulseaudio >/dev/null 2>&1 || "$(dirname "$0")/../../scripts/install-dependencies.sh" --for-tests
    launch_pulse "$1" || exit 1
    trap 'stop_pulse; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
}
