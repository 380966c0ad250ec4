#!/bin/sh
# A private PulseAudio server with a null sink, for the scripts and tests that want a real sound
# server (Debian's pulseaudio). Source it.
#   launch_pulse WORK_DIR   starts the server in WORK_DIR/pulse, sets and exports PULSE_SERVER
#                           and PULSE_RUNTIME_PATH; its process id is in $pulse_pid (and in
#                           WORK_DIR/pulse/pulseaudio.pid) for whoever removes it
#   use_pulse WORK_DIR      points this shell at a server launched there before
#   stop_pulse              removes the server launch_pulse started (a script that needs it
#                           removed on exit says so in its own trap)
# Everything the server writes stays in WORK_DIR/pulse; it runs as root too (as CI does), where
# it warns that it was not meant to, which is harmless for a private server.

use_pulse() {
    pulse_dir=$1/pulse
    PULSE_RUNTIME_PATH=$pulse_dir/run
    PULSE_SERVER=unix:$pulse_dir/run/native
    # The client library looks for its cookie and settings under these; keep it out of $HOME.
    PULSE_COOKIE=$pulse_dir/cookie
    export PULSE_RUNTIME_PATH PULSE_SERVER PULSE_COOKIE
    pulse_pid=$(cat "$pulse_dir/pulseaudio.pid" 2>/dev/null)
}

launch_pulse() {
    command -v pulseaudio >/dev/null 2>&1 || { echo "pulseaudio is not installed" >&2; return 1; }
    use_pulse "$1"
    rm -rf "$pulse_dir"
    mkdir -p "$pulse_dir/run" "$pulse_dir/home" "$pulse_dir/config"
    # -n: no default.pa; the null sink is the only sink, the socket in the runtime folder the only
    # way in. No idle exit, no pid file of its own, no module that looks for hardware or D-Bus.
    HOME=$pulse_dir/home XDG_CONFIG_HOME=$pulse_dir/config XDG_RUNTIME_DIR=$pulse_dir/run \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        -L "module-null-sink sink_name=null" \
        -L "module-native-protocol-unix socket=$pulse_dir/run/native auth-anonymous=1" \
        </dev/null >"$pulse_dir/pulseaudio.log" 2>&1 &
    pulse_pid=$!
    echo "$pulse_pid" >"$pulse_dir/pulseaudio.pid"
    waited=0
    while [ $waited -lt 100 ] && ! pactl info >/dev/null 2>&1; do
        if ! kill -0 "$pulse_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "FAIL: the PulseAudio server did not come up" >&2
        cat "$pulse_dir/pulseaudio.log" >&2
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
}
