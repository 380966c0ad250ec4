#!/bin/sh
# A private Xvfb display for the scripts and tests that run the window. Source it.
#   start_xvfb WORK_DIR [SCREEN [FIRST_NUMBER]]   sets and exports DISPLAY, removes the server on
#                                                 exit; e.g. start_xvfb /tmp/w 1280x1024x24 90
#   launch_xvfb WORK_DIR [SCREEN [FIRST_NUMBER]]  the same, but the server outlives the shell:
#                                                 its process id is in $xvfb_pid (and in
#                                                 WORK_DIR/xvfb.pid) for whoever removes it
#   is_running PID                                the child is alive (not a zombie)
#   wait_for_file FILE TENTHS                     waits up to TENTHS tenths of a second for FILE
#                                                 to appear with something in it

# A child that has ended stays a zombie until waited for; look at its state instead of kill -0.
is_running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}

wait_for_file() {
    waited=0
    while [ ! -s "$1" ] && [ $waited -lt "$2" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ -s "$1" ]
}

launch_xvfb() {
    xvfb_work=$1
    xvfb_screen=${2:-1280x1024x24}
    xvfb_first=${3:-150}
    command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 1; }
    mkdir -p "$xvfb_work"
    xvfb_pid=
    number=$((xvfb_first + $$ % 100))
    tries=0
    while [ $tries -lt 40 ] && [ -z "$xvfb_pid" ]; do
        if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
            Xvfb ":$number" -screen 0 "$xvfb_screen" -br -nolisten tcp </dev/null >"$xvfb_work/xvfb.log" 2>&1 &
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
    if [ -z "$xvfb_pid" ]; then
        echo "FAIL: could not start Xvfb" >&2
        cat "$xvfb_work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$((number - 1))"
    export DISPLAY
    echo "$xvfb_pid" >"$xvfb_work/xvfb.pid"
}

start_xvfb() {
    launch_xvfb "$@"
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
}
