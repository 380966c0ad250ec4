#!/bin/sh
# The shared servers of the window tests: a private Xvfb display for every case, and a private
# PulseAudio server with a null sink for the cases that want a real sound server. ctest starts
# and removes them as fixtures; each case finds them in FIXTURE_DIR (window_cases.sh).
#   window_fixture.sh start|stop FIXTURE_DIR           the display
#   window_fixture.sh start-sound|stop-sound FIXTURE_DIR  the sound server
# Without Xvfb (or pulseaudio) the fixture writes "none" and the cases that need it skip.
set -u
what=$1
dir=$2
here=$(dirname "$0")

stop_pid_in() {
    pid=$(cat "$1" 2>/dev/null) || return 0
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 50 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    rm -f "$1"
}

case $what in
start)
    . "$here/../../support/xvfb-display.sh"
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo none >"$dir/display"
        echo "SKIP: Xvfb is not installed; the window cases skip"
        exit 0
    fi
    launch_xvfb "$dir" 1280x1024x24 90
    echo "$DISPLAY" >"$dir/display"
    echo "Xvfb on $DISPLAY, process $xvfb_pid"
    ;;
stop)
    stop_pid_in "$dir/xvfb.pid"
    ;;
start-sound)
    . "$here/../../support/pulse-server.sh"
    mkdir -p "$dir"
    if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
        echo none >"$dir/sound-server"
        echo "SKIP: pulseaudio is not installed; the sound server cases skip"
        exit 0
    fi
    launch_pulse "$dir" || exit 1
    echo "$PULSE_SERVER" >"$dir/sound-server"
    echo "PulseAudio at $PULSE_SERVER, process $pulse_pid"
    ;;
stop-sound)
    stop_pid_in "$dir/pulse/pulseaudio.pid"
    ;;
*)
    echo "usage: window_fixture.sh start|stop|start-sound|stop-sound FIXTURE_DIR" >&2
    exit 2
    ;;
esac
