#!/bin/sh
# A private Xvfb display for the scripts and tests that run the window. Source it.
#   start_xvfb WORK_DIR [SCREEN]                  sets and exports DISPLAY (the first free
#                                                 display), removes the server on exit; e.g.
#                                                 start_xvfb /tmp/w 1280x1024x24
#   launch_xvfb WORK_DIR [SCREEN]                 the same, but the server outlives the shell:
#                                                 its process id is in $xvfb_pid (and in
#                                                 WORK_DIR/xvfb.pid) for whoever removes it
#   is_running PID                                the child is alive (not a zombie)
#   wait_for_file FILE TENTHS                     waits up to TENTHS tenths of a second for FILE
#                                                 to appear with something in it

# A child that has ended stays a zombie until waited for; look at its state instead of kill -0.
# One read of the file: a process that ends between two looks is not taken for a running one.
is_running() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$stat" ] || return 1
    # The state is the word after the command name, which ends at the last ")".
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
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
    command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 1; }
    mkdir -p "$xvfb_work"
    rm -f "$xvfb_work/xvfb.display"
    # Xvfb takes the first free display number itself and writes it to descriptor 3 once it
    # accepts clients, so servers started side by side never take the same one.
    Xvfb -displayfd 3 -screen 0 "$xvfb_screen" -br -nolisten tcp \
        3>"$xvfb_work/xvfb.display" </dev/null >"$xvfb_work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    waited=0
    while [ $waited -lt 150 ] && is_running "$xvfb_pid" && ! grep -q '^[0-9][0-9]*$' "$xvfb_work/xvfb.display"; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if ! is_running "$xvfb_pid" || ! grep -q '^[0-9][0-9]*$' "$xvfb_work/xvfb.display"; then
        kill "$xvfb_pid" 2>/dev/null
        echo "FAIL: could not start Xvfb" >&2
        cat "$xvfb_work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$(cat "$xvfb_work/xvfb.display")"
    export DISPLAY
    echo "$xvfb_pid" >"$xvfb_work/xvfb.pid"
}

start_xvfb() {
    launch_xvfb "$@"
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
}
