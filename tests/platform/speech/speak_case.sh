#!/bin/sh
# The window's --speak on a real speech service: a private speech-dispatcher (its own config,
# socket and runtime folder) whose one output module writes each text it is given to a file
# instead of a voice, and the game in a window on a private Xvfb display, played with keys from
# the X server. Checks that the account reaches the service, that F2 reads the board out there,
# and that a missing service is one warning and the game goes on.
#   speak_case.sh PWISP WORK_DIR
# Exit status 0 passed, 1 failed, 77 skipped.
set -u
pwisp=$1
work=$2
here=$(dirname "$0")
. "$here/../../support/checks.sh"
for tool in Xvfb xdotool speech-dispatcher; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
module=$(ls /usr/lib/speech-dispatcher-modules/sd_generic /usr/libexec/speech-dispatcher-modules/sd_generic \
    2>/dev/null | head -n 1)
[ -n "$module" ] || skip "speech-dispatcher's generic output module is not installed"

rm -rf "$work"
mkdir -p "$work/conf/modules" "$work/run" "$work/none/speech-dispatcher"
work=$(cd "$work" && pwd)
said=$work/said.txt
. "$here/../../support/xvfb-display.sh"
start_xvfb "$work" 800x600x24
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The service. The generic module opens a sound device before it runs its command: ALSA's null
# device stands in for one.
cat >"$work/conf/speechd.conf" <<CONF
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
LanguageDefaultModule "en" "record"
DefaultLanguage "en"
AudioOutputMethod "alsa"
AudioALSADevice "default"
CONF
cat >"$work/conf/modules/record.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $said"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "record"
CONF
printf 'pcm.!default { type null }\n' >"$work/asound.conf"
socket=$work/run/speechd.sock
XDG_RUNTIME_DIR=$work/run ALSA_CONFIG_PATH=$work/asound.conf \
    speech-dispatcher -s -t 0 -C "$work/conf" -S "$socket" -P "$work/speechd.pid" >"$work/speechd.log" 2>&1 &
speechd_pid=$!
trap 'kill "$speechd_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null' EXIT
waited=0
while [ ! -S "$socket" ] && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
[ -S "$socket" ] || { cat "$work/speechd.log"; fail "the private speech-dispatcher did not start"; exit 1; }

# Waits up to $2 tenths of a second for a line of the file said.txt holding $1.
wait_for_words() {
    waited=0
    while ! grep -qF -- "$1" "$said" 2>/dev/null && [ $waited -lt "$2" ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    grep -qF -- "$1" "$said" 2>/dev/null
}

# The game, spoken: the introduction's two key waits, a column of four pegs, F2, then Q and N.
SPEECHD_ADDRESS=unix_socket:$socket "$pwisp" --speak --scale 1 >"$work/game.out" 2>"$work/game.err" &
game=$!
window=$(xdotool search --sync --name "Pigmento Wisp" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
wait_for_words "Pigmento Wisp is a variation" 100 || fail "the rules page was not said"
xdotool key --delay 60 space space
wait_for_words "Column 1, row 1: empty" 100 || fail "the board and the first column were not said"
xdotool key --delay 60 1 Up 2 Up 3 Up 4 Return
wait_for_words "Column 1: " 100 || fail "the handed-in column was not said"
xdotool key F2
wait_for_words "Column 1, rows 1 to 4: 1 grey, 2 blue, 3 green, 4 red;" 100 || fail "F2 did not read the board out"
xdotool key --delay 60 q n
waited=0
while is_running "$game" && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
if is_running "$game"; then
    fail "the game did not end"
    kill "$game"
fi
wait "$game"
status=$?
[ "$status" = 0 ] || fail "spoken game: exit status $status"
grep -q . "$work/game.err" && fail "spoken game wrote to standard error: $(cat "$work/game.err")"
for words in "Row 4: 4 red" "Play Again (Y)?"; do
    grep -qF -- "$words" "$said" || fail "not said: $words"
done
grep -qF "F2" "$said" && fail "F2 reached the game"

# No service (and no autospawn, which a config of the user's own can forbid): one warning,
# and the game plays on to its end as usual.
printf 'DisableAutoSpawn\n' >"$work/none/speech-dispatcher/speechd.conf"
XDG_CONFIG_HOME=$work/none SPEECHD_ADDRESS=unix_socket:$work/none/nothing.sock \
    "$pwisp" --speak --scale 1 >"$work/none.out" 2>"$work/none.err" &
game=$!
window=$(xdotool search --sync --name "Pigmento Wisp" | tail -n 1)
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --delay 60 space space q n
waited=0
while is_running "$game" && [ $waited -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
is_running "$game" && { fail "the unspoken game did not end"; kill "$game"; }
wait "$game"
status=$?
[ "$status" = 0 ] || fail "unspoken game: exit status $status"
warnings=$(grep -c "pwisp: --speak: no speech service" "$work/none.err")
[ "$warnings" = 1 ] || fail "expected one warning, got: $(cat "$work/none.err")"

[ $failures -eq 0 ] || end_checks "logs in $work"
end_checks "what the service was given is in $said"
