#!/bin/sh
# The window front end on a real X server, one case a process: each ctest case runs one of the
# functions below on an Xvfb display of its own (and the cases on a sound server on a PulseAudio
# server of their own), so the cases run side by side. The list of cases is the table in
# window_cases(); CMake reads it (--list) to make one ctest case of each.
#   window_cases.sh WORK_DIR CASE WINDOW_SMOKE [CLOSE_WINDOW [PWISP]]
#   window_cases.sh --list
# CLOSE_WINDOW asks a window to close as a window manager would ("none" without Xlib); PWISP is
# the game itself ("none" skips the cases that play it). Each case works in WORK_DIR/CASE,
# where its screenshots and logs stay. Exit status 0 passed, 1 failed, 77 skipped.
set -u

# case, and how long it may take in the sanitizer build (seconds)
window_cases() {
    cat <<'CASES'
picture_in_each_mode 120
sends_only_changed_rows 60
shows_a_new_palette 60
fits_an_odd_window_size 60
end_key_wait_within_200_ms 60
end_clock_wait_within_200_ms 60
end_echo_wait_within_200_ms 60
end_music_wait_within_200_ms 60
end_beep_wait_within_200_ms 60
runs_silent_without_a_sound_card 60
script_quit_ends_a_key_wait 30
translates_keys 60
keeps_the_clock_pace 120
closes_the_sound_device_after_a_tune 60
clock_wait_sleeps_to_its_end 60
script_steps_on_time 60
helper_threads_leave_the_ending_signals_to_the_game_thread 60
tune_stream_on_a_sound_server 120
music_and_beep_waits_end_within_200_ms_on_a_sound_server 60
waits_end_within_200_ms_on_a_stopped_sound_server 120
partial_presents_match_a_whole_redraw 60
fits_a_scale_too_large_for_the_screen 60
hang_up_ends_the_game_cleanly 60
sound_tails_keep_their_fade 60
clock_waits_woken_early_end_on_time 60
script_waits_wake_once 120
CASES
}
if [ "${1:-}" = --list ]; then
    window_cases
    exit 0
fi

case_name=$2
smoke=$3
close_window=${4:-none}
pwisp=${5:-none}
here=$(dirname "$0")
. "$here/../../support/checks.sh"
. "$here/../../support/xvfb-display.sh"
. "$here/../../support/pulse-server.sh"

window_cases | grep -q "^$case_name " || { echo "FAIL: no window case named $case_name"; exit 1; }
work=$1/$case_name
rm -rf "$work"
mkdir -p "$work"
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed"
for tool in xwd convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done
# The servers of this case end with it.
trap 'stop_pulse; kill "${xvfb_pid:-}" 2>/dev/null; wait "${xvfb_pid:-}" 2>/dev/null' EXIT
launch_xvfb "$work" 1280x1024x24
display=$DISPLAY
# No sound card is needed: the front end falls back to silence by itself.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# In a sanitizer build, libdbus and the X and GL modules that SDL unloads at exit leave small
# blocks behind that LeakSanitizer cannot even name; leaks are looked for in the in-process
# tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits up to 15 s for the smoke program PID to write its ready file READY; when it does not,
# fails (saying WHAT: never ready), kills it and returns 1.
until_ready() {
    wait_for_file "$1" 150 && return 0
    fail "${3:+$3: }never ready"
    kill -9 "$2" 2>/dev/null
    return 1
}

# Waits up to $2 tenths of a second for child $1 to end; sets status to its exit status, or to
# "running" when it has not ended.
wait_for_exit() {
    waited=0
    while is_running "$1" && [ $waited -lt "$2" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if is_running "$1"; then
        status=running
    else
        wait "$1"
        status=$?
    fi
}

# Voluntary context switches of thread $2 of process $1 so far: how often it gave the CPU away,
# which for a sleeping thread is how often it woke.
wake_ups() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$2/status" 2>/dev/null
}

# Checks the screenshot $1 (case $2): a picture of $3 x $4 centred on the screen, 4:3 when $5 is
# 4:3, the colours $7... present, and when $6 is crisp no colour but the palette's.
check_picture() {
    shot=$1 name=$2 width=$3 height=$4 shape=$5 crisp=$6
    shift 6
    # The non-black part of the screen is the picture (its frame reaches every edge).
    geometry=$(convert "$shot" -trim -format '%w %h %X %Y' info:)
    set -- $geometry "$@"
    got_w=$1 got_h=$2 got_x=$3 got_y=$4
    shift 4
    echo "$name: picture ${got_w}x$got_h at $got_x$got_y"
    dw=$((got_w - width)); dh=$((got_h - height)); aspect=$((3 * got_w - 4 * got_h))
    [ ${dw#-} -le 2 ] && [ ${dh#-} -le 2 ] || fail "$name: picture ${got_w}x$got_h, expected ${width}x$height"
    if [ "$shape" = 4:3 ]; then
        [ ${aspect#-} -le 8 ] || fail "$name: ${got_w}x$got_h is not 4:3"
    fi
    histogram=$(convert "$shot" -format %c histogram:info:)
    for colour in "$@"; do
        echo "$histogram" | grep -q "$colour" || fail "$name: colour $colour missing"
    done
    shades=$(echo "$histogram" | wc -l)
    if [ "$crisp" = crisp ]; then
        # Whole multiples with nearest-neighbour pixels invent no colours.
        [ "$shades" -le 16 ] || fail "$name: $shades colours on the screen, a smoothed picture?"
    else
        # The sharp pass blends only along the edges of the picture's pixels: most of the screen
        # is still the palette's own colours.
        palette_px=$(echo "$histogram" | sort -rn | head -n 16 | awk -F: '{ n += $1 } END { print n }')
        all_px=$(echo "$histogram" | awk -F: '{ n += $1 } END { print n }')
        [ $((palette_px * 100)) -ge $((all_px * 90)) ] ||
            fail "$name: only $palette_px of $all_px pixels in the 16 main colours: blurred?"
    fi
}

# --- the picture, mode by mode: centred, of the expected size and colours, sent once --------
picture_in_each_mode() {
    # mode scale aspect scaling width height shape crisp colours that must show (as ImageMagick
    # writes them)
    while read -r mode scale aspect scaling width height shape crisp colours; do
        name="mode$mode-scale$scale-$aspect-$scaling"
        ready="$work/$name.ready"
        "$smoke" --mode "$mode" --scale "$scale" --aspect "$aspect" --scaling "$scaling" --hold 2 --ready "$ready" \
            --counts "$work/$name.counts" >"$work/$name.out" 2>&1 &
        pid=$!
        if ! wait_for_file "$ready" 150; then
            fail "$name: no picture within 15 s"
            cat "$work/$name.out"
            kill "$pid" 2>/dev/null
            continue
        fi
        sleep 0.3
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name.png"
        wait_for_exit "$pid" 150
        [ "$status" = 0 ] || { fail "$name: exit status $status"; cat "$work/$name.out"; }
        check_picture "$work/$name.png" "$name" "$width" "$height" "$shape" "$crisp" $colours
        # Two seconds of spinning on the clock with the picture unchanged: one present sent the
        # picture, and the frame was not shown again and again (an expose may redraw it).
        read -r _ presents _ uploads _ _ _ partials _ _ <"$work/$name.counts"
        [ "$uploads" = 1 ] || fail "$name: the unchanged picture was sent $uploads times"
        [ "$partials" = 0 ] || fail "$name: $partials partial presents of an unchanged picture"
        [ "$presents" -le 5 ] || fail "$name: the unchanged picture was presented $presents times"
    done <<'CASES'
12 0 on sharp 1280 960 4:3 crisp #FFFFFF #FFFF55 #AA0000
9 1 on sharp 640 480 4:3 smooth #FFFFFF #FFFF55 #AA0000
9 1 on nearest 640 480 4:3 crisp #FFFFFF #FFFF55 #AA0000
9 2 on integer 1280 700 any crisp #FFFFFF #FFFF55 #AA0000
9 2 off sharp 1280 700 any crisp #FFFFFF #FFFF55 #AA0000
1 1 on nearest 640 480 4:3 crisp #FFFFFF #55FFFF #FF55FF
1 2 on integer 960 800 any crisp #FFFFFF #55FFFF #FF55FF
1 2 on sharp 1280 960 4:3 smooth #FFFFFF #55FFFF #FF55FF
0 1 on sharp 640 480 4:3 smooth #FFFFFF #0000AA
0 2 off nearest 1280 800 any crisp #FFFFFF #0000AA
CASES
}

# --- a counter on one text row: only the changed part goes to the screen --------------------
sends_only_changed_rows() {
    # mode scale scaling; the picture rectangle is 1280x960 at scale 2.
    while read -r mode scale scaling; do
        name="animate-mode$mode-$scaling"
        "$smoke" --mode "$mode" --scale "$scale" --scaling "$scaling" --hold 2 --hold-in animate \
            --counts "$work/$name.counts" >"$work/$name.out" 2>&1
        status=$?
        [ "$status" = 0 ] || { fail "$name: exit status $status"; cat "$work/$name.out"; continue; }
        read -r _ presents _ uploads _ full _ partials _ partial_px <"$work/$name.counts"
        echo "$name: presents $presents (full $full) partial $partials of $partial_px pixels in all"
        # Some 20 steps in 2 s; a slow sanitizer build may miss a few.
        [ "$partials" -ge 10 ] || fail "$name: only $partials partial presents for some 20 steps"
        # Each step changes a few characters of one row: well under 2 % of the 1280x960 picture.
        [ "$partials" -gt 0 ] && [ $((partial_px / partials)) -le 24576 ] ||
            fail "$name: $((partial_px / (partials + 1))) pixels sent per step, more than the changed row"
        [ "$full" -le 4 ] || fail "$name: $full full redraws, only the first and exposes should need one"
    done <<'CASES'
0 2 sharp
12 2 nearest
CASES
}

# --- what partial presents left on the screen is what a whole redraw shows; an uncovered window
# is drawn again at once -----------------------------------------------------------------------
# The picture changes a few times in its middle and along its right edge (a digit in the last
# text column, a bar in the last columns), each change sent as a partial present; then, with the
# picture unchanged, the window is unmapped and mapped again (the X server keeps nothing of an
# uncovered window). The screen after the partial presents must equal the screen after that
# whole redraw, pixel for pixel: a stale column at the right of a changed part shows, and so does
# a window left black until the picture next changes.
partial_presents_match_a_whole_redraw() {
    command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
    # scale scaling
    while read -r scale scaling; do
        name="edges-scale$scale-$scaling"
        ready="$work/$name.ready"
        "$smoke" --mode 12 --scale "$scale" --scaling "$scaling" --hold 4 --hold-in edge --ready "$ready" \
            --counts "$work/$name.counts" >"$work/$name.out" 2>&1 &
        pid=$!
        if ! wait_for_file "$ready.changed" 150; then
            fail "$name: the changes never came"
            kill -9 "$pid" 2>/dev/null
            continue
        fi
        sleep 0.3
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name-partial.png"
        window=$(xdotool search --name "Pigmento Wisp" | head -n 1)
        xdotool windowunmap --sync "$window"
        xdotool windowmap --sync "$window"
        sleep 0.5
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name-redrawn.png"
        wait_for_exit "$pid" 100
        [ "$status" = 0 ] || { fail "$name: exit status $status"; cat "$work/$name.out"; continue; }
        read -r _ _ _ _ _ full _ partials _ _ <"$work/$name.counts"
        echo "$name: $partials partial presents, $full whole redraws"
        [ "$partials" -ge 5 ] || fail "$name: only $partials partial presents for six changes"
        differ=$(compare -metric AE "$work/$name-partial.png" "$work/$name-redrawn.png" null: 2>&1)
        [ "$differ" = 0 ] || fail "$name: $differ pixels differ between the partial presents and the whole redraw after the window was uncovered (see $work/$name-*.png)"
        # The screen shows the picture, not the black of a window nobody drew in.
        colours=$(convert "$work/$name-redrawn.png" -format %c histogram:info: | wc -l)
        [ "$colours" -ge 4 ] || fail "$name: the uncovered window shows $colours colours: not drawn again"
    done <<'CASES'
1 nearest
2 sharp
CASES
}

# --- a new palette without a new pixel: the whole picture is shown in the new colours --------
shows_a_new_palette() {
    name=recolour-mode1
    ready="$work/$name.ready"
    "$smoke" --mode 1 --scale 1 --scaling nearest --hold 2 --hold-in recolour --ready "$ready" \
        --counts "$work/$name.counts" >"$work/$name.out" 2>&1 &
    pid=$!
    if wait_for_file "$ready" 150; then
        sleep 0.5
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name.png"
        # The blue background is not black, so the picture is all of the trimmed 640x480.
        check_picture "$work/$name.png" "$name" 640 480 4:3 crisp "#0000AA"
        convert "$work/$name.png" -format %c histogram:info: | grep -q "#55FFFF" &&
            fail "$name: the old palette's cyan is still on the screen"
    else
        fail "$name: no picture within 15 s"
    fi
    wait_for_exit "$pid" 150
    [ "$status" = 0 ] || { fail "$name: exit status $status"; cat "$work/$name.out"; }
}

# --- a window resized to an odd size ---------------------------------------------------------
fits_an_odd_window_size() {
    command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
    name=resized-1001x757
    ready="$work/$name.ready"
    "$smoke" --mode 9 --scale 1 --hold 4 --ready "$ready" >"$work/$name.out" 2>&1 &
    pid=$!
    if wait_for_file "$ready" 150; then
        window=$(xdotool search --sync --name "Pigmento Wisp" | head -n 1)
        # To the top-left corner first: at its centred place the bigger window would leave the screen.
        xdotool windowmove "$window" 0 0
        xdotool windowsize "$window" 1001 757
        sleep 0.5
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name.png"
        # 1001 wide, 751 high: the 4:3 rectangle inside 1001x757.
        check_picture "$work/$name.png" "$name" 1001 751 4:3 smooth "#FFFFFF" "#FFFF55" "#AA0000"
    else
        fail "$name: never ready"
    fi
    wait_for_exit "$pid" 150
    [ "$status" = 0 ] || fail "$name: exit status $status"
}

# --- closing the window, SIGINT, SIGTERM and SIGHUP end a wait within 200 ms ----------------
# Whether process PID has a stream on the sound server within SECONDS.
own_stream_within() {
    local tries=$(($1 * 20))
    while [ "$tries" -gt 0 ]; do
        pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$2\"" && return 0
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}

# SDL's disk audio driver stands in for a sound card: a real device with a thread of its own,
# paced like one, and the timing log says whether it was closed on the way out.
# $2 names SDL's driver (default disk); on pulseaudio the device is a stream on the sound server.
ends_within_200_ms() {
    hold=$1
    end_driver=${2:-disk}
    for how in TERM INT HUP close; do
        if [ "$how" = close ] && [ "$close_window" = none ]; then
            continue
        fi
        end_once "$hold" "$end_driver" "$how"
    done
}

# One program ended by HOW ($3) in a HOLD ($1) wait on SDL's driver $2. With $4 the sound server
# is stopped (SIGSTOP) at that point: "start", before the program starts (its look for a device
# never ends), or "open", after it has found the device and before its first sound (the open
# for that sound never ends); the program must end as fast, and the timing log must show that
# it ended in that state ($5).
end_once() {
    hold=$1
    end_driver=$2
    how=$3
    stop_at=${4:-}
    name="end-$hold-$how${stop_at:+-stopped-at-$stop_at}"
    ready="$work/$name.ready"
    rm -f "$ready"
    quiet_first=0
    said=
    case $stop_at in
    start)
        kill -STOP "$pulse_pid"
        said="window_smoke: said while the sound server keeps the window waiting"
        ;;
    open) quiet_first=3 ;;
    esac
    # A shell starts background commands with SIGINT ignored, and SDL leaves an ignored
    # signal alone; env gives it back its default, as a terminal's program has it.
    SDL_AUDIODRIVER=$end_driver SDL_DISKAUDIOFILE="$work/$name.raw" PWISP_TIMING_LOG="$work/$name.log" \
        env --default-signal=INT "$smoke" --mode 12 --scale 1 --hold 60 --hold-in "$hold" --ready "$ready" \
        --quiet-first "$quiet_first" ${said:+--say "$said"} >"$work/$name.out" 2>&1 &
    pid=$!
    until_ready "$ready" "$pid" "$name" || { [ -z "$stop_at" ] || kill -CONT "$pulse_pid"; return; }
    if [ "$stop_at" = open ]; then
        # The device found (the look takes tens of milliseconds, but most of a second on a
        # loaded small machine), the first sound still to come; then its open under way.
        sleep 2
        kill -STOP "$pulse_pid"
        sleep 1.5
    else
        # Well inside the wait (the tune is queued, the beep is waiting for it), and long
        # enough after the start that no audio device is open in the silent holds: a key wait
        # then sleeps on the display connection alone, and a signal must still wake it.
        sleep 1
    fi
    # On a sound server the hold's stream must be there first.
    if [ "$end_driver" = pulseaudio ] && [ -z "$stop_at" ] && ! own_stream_within 10 "$pid"; then
        fail "$name: no stream of its own on the sound server after 10 s"
    fi
    # A wait that never ends fails here instead of holding the test up.
    (sleep 5; kill -9 "$pid" 2>/dev/null) &
    watchdog=$!
    began=$(date +%s%N)
    if [ "$how" = close ]; then
        "$close_window" "Pigmento Wisp" || fail "$name: no window to close"
    else
        kill -"$how" "$pid"
    fi
    wait "$pid"
    status=$?
    ended=$(date +%s%N)
    [ -z "$stop_at" ] || kill -CONT "$pulse_pid"
    kill "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
    took_ms=$(((ended - began) / 1000000))
    if [ "$status" != 0 ]; then
        fail "$name: exit status $status after $took_ms ms"
        cat "$work/$name.out"
    elif [ "$took_ms" -gt 200 ]; then
        fail "$name: ended $took_ms ms after the request, more than 200 ms"
    elif ! grep -q ' closed yes$' "$work/$name.log"; then
        fail "$name: audio not closed: $(grep '^audio' "$work/$name.log")"
    elif [ -n "${5:-}" ] && ! grep -qx "audio state $5" "$work/$name.log"; then
        fail "$name: ended with the device $(grep '^audio state' "$work/$name.log"), not $5: the server stopped too late?"
    elif [ -n "$said" ] && ! grep -qx "$said" "$work/$name.out"; then
        fail "$name: what the program said on standard error while the sound was looked for is lost: $(cat "$work/$name.out")"
    elif [ "$hold" != music ] && [ "$hold" != beep ] &&
        ! awk '$1 == "audio" && $2 == "opens" { found = 1; open = $3 != $5 } END { exit !found || open }' "$work/$name.log"; then
        fail "$name: an audio device was open through a second of silence: $(grep '^audio opens' "$work/$name.log")"
    else
        echo "$name: ended in $took_ms ms, audio closed"
    fi
}

# --- SIGHUP ends the game as SIGTERM does: status 0, its trace whole ----------------------------
hang_up_ends_the_game_cleanly() {
    [ "$pwisp" != none ] || skip "no game to play"
    printf 'wait 30\nquit\n' >"$work/hold.txt"
    for how in TERM HUP; do
        env --default-signal=INT "$pwisp" --script "$work/hold.txt" --trace "$work/$how.trace" >"$work/$how.out" 2>&1 &
        pid=$!
        # The title is drawing by then, a line of the trace for every step.
        sleep 1.5
        began=$(date +%s%N)
        kill -"$how" "$pid"
        wait_for_exit "$pid" 50
        took_ms=$((($(date +%s%N) - began) / 1000000))
        if [ "$status" != 0 ]; then
            fail "SIG$how: exit status $status after $took_ms ms"
            cat "$work/$how.out"
            kill -9 "$pid" 2>/dev/null
            continue
        fi
        lines=$(wc -l <"$work/$how.trace")
        echo "SIG$how: ended in $took_ms ms, $lines lines of trace"
        [ "$took_ms" -le 300 ] || fail "SIG$how: ended $took_ms ms after the signal"
        [ "$lines" -gt 0 ] && [ "$(tail -c 1 "$work/$how.trace" | od -An -c | tr -d ' ')" = '\n' ] ||
            fail "SIG$how: the trace ends mid-line: $(tail -c 80 "$work/$how.trace")"
    done
}

# --- a scale too large for the screen: the largest that fits, said in one line ----------------
fits_a_scale_too_large_for_the_screen() {
    name=scale16
    ready="$work/$name.ready"
    "$smoke" --mode 12 --scale 16 --hold 1 --ready "$ready" >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    if wait_for_file "$ready" 150; then
        sleep 0.3
        xwd -root -display "$display" -silent | convert xwd:- "$work/$name.png"
        # The screen is 1280x1024: scale 2, a 1280x960 picture.
        check_picture "$work/$name.png" "$name" 1280 960 4:3 crisp "#FFFFFF" "#FFFF55" "#AA0000"
    else
        fail "$name: never ready"
        kill -9 "$pid" 2>/dev/null
    fi
    wait_for_exit "$pid" 100
    [ "$status" = 0 ] || fail "$name: exit status $status"
    expected="pwisp: --scale 16 makes a 10240x7680 window, larger than the 1280x1024 screen; using --scale 2"
    [ "$(cat "$work/$name.err")" = "$expected" ] || fail "$name: standard error was '$(cat "$work/$name.err")', not '$expected'"
}

# --- no sound card: silent, one line on standard error, the music keeps its time ------------
runs_silent_without_a_sound_card() {
    # Four quarter notes at tempo 120 last 2.05 s (each is 200 units of the music notation, 299
    # player ticks); the beep after them waits that long.
    SDL_AUDIODRIVER=no-such-driver "$smoke" --mode 12 --scale 1 --hold-in beep --tune "MB T120 L4 C D E F" \
        >"$work/silent.out" 2>"$work/silent.err"
    status=$?
    held=$(sed -n 's/^held //p' "$work/silent.out")
    if [ "$status" != 0 ]; then
        fail "no sound card: exit status $status"
        cat "$work/silent.err"
    elif [ "$(wc -l <"$work/silent.err")" != 1 ] || ! grep -q '^pwisp: no audio device (.*); running silent$' "$work/silent.err"; then
        fail "no sound card: standard error was: $(cat "$work/silent.err")"
    elif ! awk -v held="$held" 'BEGIN { exit !(held >= 2.0 && held <= 2.3) }'; then
        fail "no sound card: the 2.05 s tune took '$held' s"
    else
        echo "no sound card: one line on standard error, the 2.05 s tune took $held s"
    fi

    # The same through ALSA, which prints its own complaint when there is no card: still at most
    # the one line (none if this machine has a sound card after all).
    SDL_AUDIODRIVER=alsa "$smoke" --mode 12 --scale 1 --hold-in beep --tune "MB T255 L64 C" \
        >"$work/alsa.out" 2>"$work/alsa.err"
    status=$?
    if [ "$status" != 0 ]; then
        fail "ALSA without a card: exit status $status"
    elif [ -s "$work/alsa.err" ] && { [ "$(wc -l <"$work/alsa.err")" != 1 ] ||
        ! grep -q '^pwisp: no audio device (.*); running silent$' "$work/alsa.err"; }; then
        fail "ALSA without a card: standard error was: $(cat "$work/alsa.err")"
    else
        echo "ALSA: $(cat "$work/alsa.err" 2>/dev/null || true)"
    fi
}

# --- a script's quit ends a key wait ---------------------------------------------------------
script_quit_ends_a_key_wait() {
    "$smoke" --mode 12 --scale 1 --hold-in key --script-quit 0.5 >"$work/script.out" 2>&1 &
    pid=$!
    wait_for_exit "$pid" 100
    [ "$status" = 0 ] || { fail "script quit: status $status"; cat "$work/script.out"; kill -9 "$pid" 2>/dev/null; }
}

# --- keys from the X server reach the game translated ----------------------------------------
translates_keys() {
    command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
    ready="$work/keys.ready"
    "$smoke" --mode 12 --scale 1 --hold 6 --hold-in echo --ready "$ready" >"$work/keys.out" 2>"$work/keys.err" &
    pid=$!
    if wait_for_file "$ready" 150; then
        window=$(xdotool search --sync --name "Pigmento Wisp" | head -n 1)
        xdotool windowfocus --sync "$window" 2>/dev/null
        # ? on a shifted key, an arrow, keypad Enter, F12 (mute, not for the game), Alt+Enter
        # (fullscreen, not for the game), the keypad as arrows with NumLock off, and Escape.
        xdotool key --delay 50 question Up KP_Enter F12 alt+Return KP_Down Escape
        sleep 0.5
        title=$(xdotool getwindowname "$window")
        [ "$title" = "Pigmento Wisp (muted)" ] || fail "keys: title '$title' after F12"
        xdotool key --delay 50 alt+Return F12
        sleep 0.5
        title=$(xdotool getwindowname "$window")
        [ "$title" = "Pigmento Wisp" ] || fail "keys: title '$title' after a second F12"
    else
        fail "keys: never ready"
    fi
    wait_for_exit "$pid" 150
    [ "$status" = 0 ] || fail "keys: exit status $status"
    expected=$(printf 'key 63\nkey 0 72\nkey 13\nkey 0 80\nkey 27')
    got=$(cat "$work/keys.out")
    [ "$got" = "$expected" ] || fail "keys: got
$got
expected
$expected"
}

# A game script's keys for COUNT columns handed in, each with peg 1 on every row.
hand_in_columns() {
    column=1
    while [ $column -le "$1" ]; do
        echo "key 1 up 1 up 1 up 1 enter"
        column=$((column + 1))
    done
}

# --- the clock's pace: title frames and end-message steps as far apart as headless -----------
# A wait ends at the first reading past its first reading + 0.1 (0.2 for each step of the
# four-colour end message), in single precision on a clock in hundredths: 0.11 s (0.21 s), or
# 0.10 s (0.20 s) where the sum rounds down, as it does for many times between 00:00 and 09:00.
# A reading that does not follow another one returns the hundredth it was made in; holding it
# back to the next hundredth would stretch every wait to 0.12 s (0.22 s).
keeps_the_clock_pace() {
    [ "$pwisp" != none ] || skip "no game to play"
    {
        echo "key space"
        echo "key space"
        hand_in_columns 10
        echo "key n"
    } >"$work/pace.txt"
    "$pwisp" --script "$work/pace.txt" --trace "$work/pace.trace" cga >"$work/pace.out" 2>&1
    status=$?
    if [ "$status" != 0 ]; then
        fail "pace: exit status $status"
        cat "$work/pace.out"
        return
    fi
    pace=$(awk '
        function median(list, n,    i, j, v) {
            for (i = 2; i <= n; ++i) { v = list[i]; for (j = i - 1; j >= 1 && list[j] > v; --j) list[j + 1] = list[j]; list[j + 1] = v }
            return list[int((n + 1) / 2)]
        }
        /printText " PIGMENTO"/ { if (title != "") titleGap[++titles] = $1 - title; title = $1 }
        /printText " SORRY YOU LOSE!"/ { if (step != "") stepGap[++steps] = $1 - step; step = $1 }
        $2 == "secondsSinceMidnight" {
            if (!spinning) { ++first; if ($4 - $1 < 0.005 && $1 - $4 < 0.005) ++atOnce }
            spinning = 1
            next
        }
        { spinning = 0 }
        END { printf "%d %.2f %d %.2f %d %d\n", titles, median(titleGap, titles), steps, median(stepGap, steps), first, atOnce }
    ' "$work/pace.trace")
    set -- $pace
    echo "pace: title gaps $1 median $2 s, end-message steps $3 median $4 s, first readings $6 of $5 in their own hundredth"
    [ "$1" = 24 ] && awk -v m="$2" 'BEGIN { exit !(m >= 0.095 && m <= 0.115) }' ||
        fail "pace: $1 title gaps, median $2 s (0.10-0.11 s)"
    [ "$3" = 22 ] && awk -v m="$4" 'BEGIN { exit !(m >= 0.195 && m <= 0.215) }' ||
        fail "pace: $3 end-message steps, median $4 s (0.20-0.21 s)"
    # A reading may straddle a change of the hundredth now and then; a held-back reading
    # never is in its own.
    [ $(($6 * 10)) -ge $(($5 * 9)) ] || fail "pace: only $6 of $5 first readings returned at once"
}

# --- the sound device closed once a tune has fallen silent ----------------------------------
# A 0.24 s tune in the background, then clock waits for 3 s, on SDL's disk driver (a device with
# a thread of its own, writing in real time what a card would play). The device opens for the
# tune, plays it out, stays open through half a second of silence and is closed while the program
# goes on: the file holds the tune and that silence, not the whole 3 s.
closes_the_sound_device_after_a_tune() {
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/tune.raw" PWISP_TIMING_LOG="$work/tune.log" \
        "$smoke" --mode 12 --scale 1 --hold 3 --hold-in tune >"$work/tune.out" 2>&1
    status=$?
    [ "$status" = 0 ] || { fail "exit status $status"; cat "$work/tune.out"; return; }
    opens=$(grep '^audio opens' "$work/tune.log")
    echo "$opens"
    set -- $opens
    [ "$3" = 1 ] && [ "$5" = 1 ] || fail "the device opened $3 and closed $5 times in silence (1 and 1)"
    # 16-bit mono at 48000 Hz: 96000 bytes a second.
    played_ms=$(($(wc -c <"$work/tune.raw") / 96))
    echo "the device played $played_ms ms"
    [ "$played_ms" -ge 600 ] || fail "the device played only $played_ms ms: closed before the tune and its silence were out"
    [ "$played_ms" -le 1600 ] || fail "the device played $played_ms ms of a 3 s run: not closed after the tune's silence"
}

# --- a sound's tail: its fade whole, wherever the device's buffer ends ----------------------
# Short notes with no gap after them (at these tempos a sixty-fourth leaves none), so that the
# tone fades out as the player falls idle, on SDL's disk driver (it writes what a card would play,
# into a file made afresh at every open). The device's buffers are 512 samples; the sound's end
# falls at a different place in its buffer for each tune, for one of them just past the buffer's
# edge. Its tail must fade out (the last samples small beside the peak: a fade cut at the edge
# ends at full level), and
# the next sound, on a device opened after the first one was closed in silence, must start from
# silence, its first sample the first step of its fade-in (a leftover of a cut tail comes first).
sound_tails_keep_their_fade() {
    # tempo, notes, and where the sound's end falls in its buffer (samples past an edge)
    while read -r tempo notes past; do
        tune="MB T$tempo L64 O3 $notes"
        name="tail-T$tempo-$notes"
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" \
            "$smoke" --mode 12 --scale 1 --hold 0.3 --hold-in tune --tune "$tune" >"$work/$name.out" 2>&1 ||
            { fail "$name: exit status $?"; cat "$work/$name.out"; continue; }
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name-next.raw" \
            "$smoke" --mode 12 --scale 1 --hold 0.8 --hold-in tune --tune "$tune" --next-tune "MB T255 L16 O3 C" \
            >"$work/$name-next.out" 2>&1 || { fail "$name, next: exit status $?"; cat "$work/$name-next.out"; continue; }
        ends=$(od -An -v -td2 -w2 "$work/$name.raw" | awk -v past="$past" '
            $1 != 0 { if (first == "") first = NR; last = NR; v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; tail[NR % 4] = v }
            END {
                for (i = 0; i < 4; ++i) if (tail[i] > end) end = tail[i]
                printf "%d %d %d %d\n", peak, end, (last - 1) % 512, (end * 10 <= peak * 3) }')
        set -- $ends
        echo "$name: peak $1, last four samples at most $2, ending $3 samples into its buffer"
        [ "$3" = "$past" ] || echo "$name: (the end was to fall $past samples into its buffer)"
        [ "$4" = 1 ] || fail "$name: the tail ends at $2 beside a peak of $1: its fade was cut"
        starts=$(od -An -v -td2 -w2 "$work/$name-next.raw" | awk '
            $1 != 0 { v = $1 < 0 ? -$1 : $1; if (start == "") start = v; if (v > peak) peak = v }
            END { printf "%d %d %d\n", peak, start, (peak > 0 && start * 20 <= peak) }')
        set -- $starts
        echo "$name: the next sound starts at $2 (peak $1)"
        [ "$3" = 1 ] || fail "$name: the next sound starts at $2 beside a peak of $1: something played before it"
    done <<'CASES'
200 CCCC 6
200 C 341
255 C 94
CASES
}

# --- a clock wait sleeps straight to its end ----------------------------------------------
# Clock waits of 0.25 s one after another, as the title and the end message make them: the game
# thread wakes a few times a wait (its sleep to the end, the X server's reply to a present), not
# at every hundredth, and spends next to no CPU (a wait that spins on the clock instead of
# sleeping would use the whole of a core). Counted from the thread's voluntary context switches
# and its CPU time (schedstat, in nanoseconds) over 2 s.
clock_wait_sleeps_to_its_end() {
    ready="$work/wait.ready"
    "$smoke" --mode 12 --scale 1 --hold 3 --hold-in wait --ready "$ready" >"$work/wait.out" 2>&1 &
    pid=$!
    until_ready "$ready" "$pid" || return
    sleep 0.3
    before=$(wake_ups "$pid" "$pid")
    cpu_before=$(cpu_ns "$pid" "$pid")
    sleep 2
    after=$(wake_ups "$pid" "$pid")
    cpu_after=$(cpu_ns "$pid" "$pid")
    wait_for_exit "$pid" 100
    [ "$status" = 0 ] || { fail "exit status $status"; cat "$work/wait.out"; return; }
    per_s=$(((after - before) / 2))
    cpu_ms_per_s=$(((cpu_after - cpu_before) / 2000000))
    waits=$(sed -n 's/^waits //p' "$work/wait.out")
    echo "game thread: $per_s wake-ups and $cpu_ms_per_s ms of CPU a second; $waits waits of 0.25 s in 3 s"
    # Four waits a second; a sleep to every hundredth would wake it 100 times.
    [ "$per_s" -le 30 ] || fail "the game thread woke $per_s times a second in clock waits of 0.25 s"
    # A few milliseconds a second, tens in a sanitizer build on a busy machine; a spin takes 1000.
    [ "$cpu_ms_per_s" -le 100 ] || fail "the game thread used $cpu_ms_per_s ms of CPU a second in clock waits"
    # 0.25 s waits end at the first hundredth past them: 0.26 s, 11 or 12 in 3 s.
    [ "${waits:-0}" -ge 10 ] && [ "${waits:-0}" -le 12 ] || fail "$waits waits of 0.25 s in 3 s"
}

# CPU time of thread $2 of process $1 so far, in nanoseconds.
cpu_ns() {
    awk '{ print $1 }' "/proc/$1/task/$2/schedstat" 2>/dev/null
}

# --- a clock wait woken early ends on time ---------------------------------------------------
# Keys typed all through clock waits of 0.25 s (as a player types during the title) wake each
# wait many times, in its last hundredth too; every wait still ends at the first hundredth past
# its 0.25 s (0.25-0.26 s; a wait that slept on after a wake in its last hundredth ends 0.27 s).
clock_waits_woken_early_end_on_time() {
    command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"
    ready="$work/woken.ready"
    "$smoke" --mode 12 --scale 1 --hold 3 --hold-in wait --ready "$ready" --thread-use "$work/woken.use" \
        >"$work/woken.out" 2>&1 &
    pid=$!
    until_ready "$ready" "$pid" || return
    window=$(xdotool search --name "Pigmento Wisp" | head -n 1)
    keys=$(awk 'BEGIN { for (i = 0; i < 1500; ++i) printf "a " }')
    # shellcheck disable=SC2086
    xdotool key --window "$window" --delay 2 $keys 2>/dev/null
    wait_for_exit "$pid" 100
    [ "$status" = 0 ] || { fail "exit status $status"; cat "$work/woken.out"; return; }
    lengths=$(sed -n 's/^wait_ms //p' "$work/woken.out")
    echo "waits woken by keys ($(cat "$work/woken.use")): $lengths ms"
    # The first wait starts inside a hundredth; the sanitizer build may be late now and then.
    set -- $lengths
    late=0
    count=$#
    shift
    for length in "$@"; do
        [ "$length" -ge 249 ] || fail "a clock wait of 0.25 s ended after $length ms"
        [ "$length" -le 264 ] || late=$((late + 1))
    done
    [ $((late * 4)) -le "$count" ] || fail "$late of $count clock waits woken early ended late (over 264 ms): $lengths"
    wakes=$(awk '{ print $2 }' "$work/woken.use")
    [ "${wakes:-0}" -ge 100 ] || fail "the keys woke the game thread only ${wakes:-0} times: the test did not wake the waits"
}

# --- a script's wait costs one wake-up ---------------------------------------------------
# Twenty-four more script waits of 0.3 s cost the game thread twenty-four more wake-ups in a key
# wait and in the board's key poll (each sleep runs to the end of its wait, and the step comes on
# that wake), and in clock waits of 0.25 s no more than the script's and the clock waits' own: two
# runs told apart, so that start and end cost the same in both; a loaded machine moves the start's
# share by a few either way, a wake-up too many at every wait's end by twenty-four.
script_waits_wake_once() {
    awk 'BEGIN { for (i = 0; i < 2; ++i) print "wait 0.3"; print "quit" }' >"$work/two-waits.txt"
    awk 'BEGIN { for (i = 0; i < 26; ++i) print "wait 0.3"; print "quit" }' >"$work/many-waits.txt"
    # hold | most extra wake-ups for 24 waits (7.2 s: some 28 clock waits' ends besides, in wait)
    while read -r hold most; do
        for waits in two many; do
            "$smoke" --mode 12 --scale 1 --hold 10 --hold-in "$hold" --script "$work/$waits-waits.txt" \
                --thread-use "$work/script-$hold-$waits.use" >"$work/script-$hold-$waits.out" 2>&1
            status=$?
            [ "$status" = 0 ] || { fail "$hold, $waits waits: exit status $status"; cat "$work/script-$hold-$waits.out"; }
        done
        two=$(awk '{ print $2 }' "$work/script-$hold-two.use")
        many=$(awk '{ print $2 }' "$work/script-$hold-many.use")
        echo "$hold: $two wake-ups with two script waits, $many with 26"
        [ $((many - two)) -le "$most" ] ||
            fail "$hold: 24 more script waits cost $((many - two)) more wake-ups (at most $most)"
    done <<'CASES'
keys 32
echo 32
wait 62
CASES
}

# --- the ending signals go to the game thread ----------------------------------------------
# The kernel gives a signal sent to the process to any thread that does not hold it off; the game
# thread holds SIGINT, SIGTERM and SIGHUP off between its waits and lets them in while it sleeps,
# so every other thread (the scaler's helpers, the sound device's and its helpers, the speech
# thread) must hold them off for good, or a signal taken by one of them leaves the game thread asleep until its timeout.
helper_threads_leave_the_ending_signals_to_the_game_thread() {
    ready="$work/helpers.ready"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/helpers.raw" \
        "$smoke" --mode 12 --scale 2 --hold 30 --hold-in music --ready "$ready" >"$work/helpers.out" 2>&1 &
    pid=$!
    until_ready "$ready" "$pid" || return
    sleep 0.5
    threads=0
    for task in /proc/"$pid"/task/*; do
        tid=${task##*/}
        [ "$tid" != "$pid" ] || continue
        blocked=$(sed -n 's/^SigBlk:[[:space:]]*//p' "$task/status" 2>/dev/null) || continue
        [ -n "$blocked" ] || continue
        threads=$((threads + 1))
        # SIGHUP is bit 0, SIGINT bit 1, SIGTERM bit 14 of the mask.
        if [ $((0x$blocked & 0x4003)) != $((0x4003)) ]; then
            fail "thread $tid ($(cat "$task/comm" 2>/dev/null)) takes SIGHUP, SIGINT or SIGTERM (SigBlk $blocked)"
        fi
    done
    echo "$threads threads besides the game thread looked at"
    kill -TERM "$pid"
    wait_for_exit "$pid" 50
    [ "$status" = 0 ] || { fail "exit status $status after SIGTERM"; cat "$work/helpers.out"; kill -9 "$pid" 2>/dev/null; }
}

# --- a script's steps happen on time in every kind of wait --------------------------------
# Keys pressed by the script at 0.4 and 0.8 s and a quit at 1.2 s, while the program waits for
# a key (waitKey), polls for keys (the board's key loop) or waits by the clock: each comes within
# 60 ms of its time (the program sleeps meanwhile, so a wait that oversleeps the script shows).
script_steps_on_time() {
    printf 'wait 0.4\npress a\nwait 0.4\npress b\nwait 0.4\nquit\n' >"$work/steps.txt"
    for hold in keys echo wait; do
        "$smoke" --mode 12 --scale 1 --hold 10 --hold-in "$hold" --script "$work/steps.txt" --stamp-keys on \
            >"$work/steps-$hold.out" 2>&1
        status=$?
        [ "$status" = 0 ] || { fail "$hold: exit status $status"; cat "$work/steps-$hold.out"; continue; }
        if [ "$hold" = wait ]; then
            expected="quit 1.2"
        else
            expected="key 0.4 key 0.8 quit 1.2"
        fi
        got=$(awk '$1 == "key" { printf "key %s ", $4 } $1 == "quit" { printf "quit %s", $3 }' "$work/steps-$hold.out")
        echo "$hold: $got"
        # Pairs of what and when, against the expected ones.
        awk -v got="$got" -v expected="$expected" 'BEGIN {
            n = split(got, g, " "); m = split(expected, e, " ")
            if (n != m) exit 1
            for (i = 1; i <= n; i += 2) if (g[i] != e[i] || g[i + 1] < e[i + 1] - 0.02 || g[i + 1] > e[i + 1] + 0.06) exit 1
        }' || fail "$hold: got '$got', expected '$expected' (each within 60 ms)"
    done
}

# --- a real sound server: the tune's stream is there while it plays, gone in silence ---------
# The game on a private PulseAudio server of its own with a null sink: one run from the
# introduction through a lost game. pactl lists the streams (sink inputs) at the moments the
# script marks.
use_sound_server() {
    command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1 || skip "pulseaudio is not installed"
    launch_pulse "$work" || exit 1
    export SDL_AUDIODRIVER=pulseaudio
}

streams() {
    pactl list short sink-inputs 2>/dev/null | wc -l
}

tune_stream_on_a_sound_server() {
    [ "$pwisp" != none ] || skip "no game to play"
    use_sound_server
    [ "$(streams)" = 0 ] || fail "streams on the server before the game: $(pactl list short sink-inputs)"
    {
        # The introduction's tune is playing by then; it is over after 12.8 s at most, and the
        # device is closed half a second after it fell silent. The stream leaves the server when
        # SDL's close is done, which on the null sink (running ahead of the clock) has taken
        # seconds on a loaded machine: the script holds while the test looks.
        echo "wait 0.8"
        echo "text $work/tune.txt"
        echo "wait 13"
        echo "text $work/silence.txt"
        echo "wait 10"
        echo "key space"
        echo "key space"
        hand_in_columns 9
        # The last column handed in without waiting for the game to ask again: the marks come
        # at its next clock readings, while the answer is shown and the end's tune begins.
        echo "key 1 up 1 up 1 up 1"
        echo "press enter"
        echo "text $work/end.txt"
        echo "wait 0.5"
        echo "text $work/end-later.txt"
        echo "key n"
    } >"$work/game.txt"
    PWISP_TIMING_LOG="$work/game.log" "$pwisp" --script "$work/game.txt" >"$work/game.out" 2>&1 &
    pid=$!
    for mark in tune silence end-later; do
        if ! wait_for_file "$work/$mark.txt" 300; then
            fail "$mark: never reached"
            break
        fi
        count=$(streams)
        echo "$mark: $count stream(s) on the server"
        if [ "$mark" = silence ]; then
            # The tune is over; the stream goes once the device's close is done.
            tenths=0
            while [ "$count" != 0 ] && [ $tenths -lt 90 ]; do
                sleep 0.1
                tenths=$((tenths + 1))
                count=$(streams)
            done
            echo "silence: the stream left the server $tenths tenths of a second later"
            [ "$count" = 0 ] || {
                fail "$mark: $count stream(s) still open 9 s after the tune"
                pactl list sink-inputs | grep -i "process.id\|latency"
            }
        else
            [ "$count" -ge 1 ] || fail "$mark: no stream while the tune plays"
        fi
    done
    wait_for_exit "$pid" 300
    [ "$status" = 0 ] || { fail "game: exit status $status"; cat "$work/game.out"; kill -9 "$pid" 2>/dev/null; }
    [ -s "$work/game.out" ] && { fail "game: wrote $(cat "$work/game.out")"; }
    sleep 0.2
    [ "$(streams)" = 0 ] || fail "a stream outlived the program: $(pactl list short sink-inputs)"
    grep '^audio opens' "$work/game.log"
}

music_and_beep_waits_end_within_200_ms_on_a_sound_server() {
    use_sound_server
    ends_within_200_ms music pulseaudio
    ends_within_200_ms beep pulseaudio
}

# --- a sound server that keeps the window waiting: every way to end still ends it at once ---
# The sound library's look for a device and its open wait on the server for as long as it takes;
# a server stopped (SIGSTOP) makes that for ever. The program ends within 200 ms all the same,
# and what it says on standard error meanwhile is not lost.
waits_end_within_200_ms_on_a_stopped_sound_server() {
    use_sound_server
    [ -n "$pulse_pid" ] || { echo "FAIL: no process id for the sound server"; exit 1; }
    # stopped at | hold | the device's state at the end
    while read -r stop_at hold state; do
        for how in TERM INT HUP close; do
            if [ "$how" = close ] && [ "$close_window" = none ]; then
                continue
            fi
            end_once "$hold" pulseaudio "$how" "$stop_at" "$state"
        done
    done <<'CASES'
start music probing-for-a-sound
open music opening
open beep opening
CASES
}

# One line for each wait that must end within 200 ms on SDL's disk driver.
end_key_wait_within_200_ms() { ends_within_200_ms key; }
end_clock_wait_within_200_ms() { ends_within_200_ms clock; }
end_echo_wait_within_200_ms() { ends_within_200_ms echo; }
end_music_wait_within_200_ms() { ends_within_200_ms music; }
end_beep_wait_within_200_ms() { ends_within_200_ms beep; }

"$case_name"
end_checks "screenshots and logs in $work"
