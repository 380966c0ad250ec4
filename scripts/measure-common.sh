#!/bin/sh
# Shared by the scripts/measure-*.sh programs: a private Xvfb display, the build to measure, and
# reading a process's CPU time. Source it; it sets DISPLAY and removes the server on exit.
#   start_xvfb WORK_DIR [SCREEN]   e.g. start_xvfb /tmp/w 1280x1024x24
#   cpu_ticks PID                  utime + stime of the whole process, in clock ticks
#   cpu_ns PID                     time on a CPU of every thread alive now, in nanoseconds

# A child that has ended stays a zombie until waited for; look at its state instead of kill -0.
is_running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

start_xvfb() {
    xvfb_work=$1
    xvfb_screen=${2:-1280x1024x24}
    command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 1; }
    mkdir -p "$xvfb_work"
    xvfb_pid=
    number=$((150 + $$ % 100))
    tries=0
    while [ $tries -lt 40 ] && [ -z "$xvfb_pid" ]; do
        if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
            Xvfb ":$number" -screen 0 "$xvfb_screen" -br -nolisten tcp >"$xvfb_work/xvfb.log" 2>&1 &
            xvfb_pid=$!
            waited=0
            while [ $waited -lt 100 ] && is_running "$xvfb_pid" && [ ! -e "/tmp/.X11-unix/X$number" ]; do
                sleep 0.1
                waited=$((waited + 1))
            done
            if ! is_running "$xvfb_pid" || [ ! -e "/tmp/.X11-unix/X$number" ]; then
                kill "$xvfb_pid" 2>/dev/null
                wait "$xvfb_pid" 2>/dev/null
                xvfb_pid=
            fi
        fi
        number=$((number + 1))
        tries=$((tries + 1))
    done
    [ -n "$xvfb_pid" ] || { echo "could not start Xvfb" >&2; exit 1; }
    DISPLAY=":$((number - 1))"
    export DISPLAY
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
}

# Fields 14 and 15 of /proc/PID/stat, counted after the command name (which may hold blanks).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}

# Waits up to $2 tenths of a second for file $1 to appear.
wait_for_file() {
    waited=0
    while [ ! -e "$1" ] && [ $waited -lt "$2" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ -e "$1" ]
}

# The build to measure: $PWISP_BUILD, or the Release build next to the scripts.
pwisp_binary() {
    build=${PWISP_BUILD:-$(dirname "$0")/../build-perf}
    [ -x "$build/app/pwisp" ] || { echo "no pwisp in $build (build it in Release first)" >&2; exit 1; }
    echo "$build/app/pwisp"
}
