#!/bin/sh
# A private PulseAudio server with one null sink, "pwisp", at 48000 Hz mono (the page's and the
# window's own rate, so nothing is resampled), for the scripts and tests that want a real sound
# server (Debian's pulseaudio); the browser tests start theirs through this too
# (tests/support/web/pulse.mjs). Source it.
#   launch_pulse WORK_DIR   starts the server (its log in WORK_DIR/pulse.log), sets and exports
#                           PULSE_SERVER, PULSE_RUNTIME_PATH, PULSE_COOKIE and PULSE_SINK for
#                           its clients; its process id is in $pulse_pid and its runtime folder
#                           in $pulse_run, for whoever removes it
#   stop_pulse              removes the server launch_pulse started, and its runtime folder (a
#                           script that needs it removed on exit says so in its own trap)
# The server reads and writes nothing of a user's sound setup; it runs as root too (as CI does),
# where it warns that it was not meant to, which is harmless for a private server.

launch_pulse() {
    command -v pulseaudio >/dev/null 2>&1 || { echo "pulseaudio is not installed" >&2; return 1; }
    mkdir -p "$1"
    pulse_log=$1/pulse.log
    # A socket's path holds at most 107 bytes, which a build tree's folders soon pass: the
    # runtime folder (socket, cookie, home) is a short one of its own.
    pulse_run=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-pulse.XXXXXX")
    PULSE_RUNTIME_PATH=$pulse_run
    PULSE_SERVER=unix:$pulse_run/native
    PULSE_COOKIE=$pulse_run/cookie
    PULSE_SINK=pwisp
    export PULSE_RUNTIME_PATH PULSE_SERVER PULSE_COOKIE PULSE_SINK
    # -n: no default.pa; the null sink is the only sink, the socket the only way in. No idle
    # exit, no pid file of its own, no shared memory (a sandboxed browser may not map it).
    HOME=$pulse_run XDG_CONFIG_HOME=$pulse_run/config XDG_RUNTIME_DIR=$pulse_run PULSE_STATE_PATH=$pulse_run \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
        -L "module-null-sink sink_name=pwisp rate=48000 channels=1" \
        -L "module-native-protocol-unix socket=$pulse_run/native auth-anonymous=1" \
        </dev/null >"$pulse_log" 2>&1 &
    pulse_pid=$!
    waited=0
    while [ $waited -lt 150 ] && ! pactl info >/dev/null 2>&1; do
        if ! kill -0 "$pulse_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "FAIL: the PulseAudio server did not come up" >&2
        cat "$pulse_log" >&2
        stop_pulse
        return 1
    fi
}

stop_pulse() {
    if [ -n "${pulse_pid:-}" ]; then
        kill "$pulse_pid" 2>/dev/null
        wait "$pulse_pid" 2>/dev/null
        pulse_pid=
    fi
    if [ -n "${pulse_run:-}" ]; then
        rm -rf "$pulse_run"
        pulse_run=
    fi
}
