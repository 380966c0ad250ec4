#!/usr/bin/env bash
# The Windows stage of the test command: builds the Windows program and its packages
# (scripts/windows.sh --package), then, under wine in a prefix of its own (build/wine):
#   - the unit and script tests, through CMAKE_CROSSCOMPILING_EMULATOR;
#   - what the program is: GUI subsystem, only system DLLs, version information, manifest;
#   - the command line as on Linux: output, standard error and exit status of the same calls;
#   - a script, a snap and a WAV with non-ASCII names (the manifest's UTF-8 code page);
#   - the determinism check's scripts, every file byte for byte against the Linux build;
#   - the window under Xvfb playing a scripted game to its end, its picture against the
#     headless snap, --speak's one line;
#   - the installer installed silently, the installed game run, then uninstalled;
#   - the window's tune and beeps through wine's WASAPI into a private PulseAudio null sink,
#     recorded with parec and held against the headless WAV of the same game.
#   tests/windows/stage.sh [--built] [LINUX_TREE]
# LINUX_TREE: a built Linux tree (default build/ci-clang); --built: the Windows tree and its
# packages are already made (the test command builds them as a stage of their own, beside the
# Linux builds). JOBS=n sets the build's and the tests' parallelism (default 6).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
built=0
if [ "${1:-}" = --built ]; then
    built=1
    shift
fi
linux_tree=$(cd "${1:-build/ci-clang}" 2>/dev/null && pwd) || { echo "no Linux tree ${1:-build/ci-clang}" >&2; exit 1; }
jobs=${JOBS:-6}
build=$root/build/windows
WINEPREFIX=$root/build/wine
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
wine_run=$root/cmake/windows/wine-run.sh
pwisp_exe=$build/app/pwisp.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/pwisp-windows.XXXXXX")
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
step_started=$SECONDS
step() {
    echo "== windows: $* (at $((SECONDS - step_started)) s)"
}

# shellcheck source=../support/xvfb-display.sh
. "$root/tests/support/xvfb-display.sh"
# shellcheck source=../support/pulse-server.sh
. "$root/tests/support/pulse-server.sh"
cleanup() {
    stop_pulse
    [ -n "${xvfb_pid:-}" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$built" -eq 0 ]; then
    step "build"
    JOBS=$jobs scripts/windows.sh --package
fi

step "unit and script tests under wine"
ctest --test-dir "$build" -j "$jobs" --output-on-failure || fail "ctest under wine"

step "the program file"
headers=$(x86_64-w64-mingw32-objdump -p "$pwisp_exe")
grep -q 'Subsystem.*Windows GUI' <<<"$headers" || fail "pwisp.exe is not a GUI program"
# The DLLs every Windows has; anything else would have to be shipped beside the program.
system_dlls='^(ADVAPI32|GDI32|IMM32|KERNEL32|msvcrt|ole32|OLEAUT32|SETUPAPI|SHELL32|USER32|VERSION|WINMM|CFGMGR32)\.dll$'
while read -r dll; do
    grep -Eqi "$system_dlls" <<<"$dll" || fail "pwisp.exe needs $dll"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
resources=$(strings -el "$pwisp_exe")
for word in "ProductName" "Pigmento Wisp" "FileVersion" "$version" "pwisp.exe"; do
    grep -qF "$word" <<<"$resources" || fail "no '$word' in the version information"
done
# The icon: the six hicolor pictures, packed as PNGs in the resources.
x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$pwisp_exe" "$work/resources.bin"
pictures=$(python3 -c "import sys; print(open(sys.argv[1], 'rb').read().count(b'\\x89PNG\\r\\n\\x1a\\n'))" "$work/resources.bin")
[ "$pictures" = 6 ] || fail "the icon in pwisp.exe has $pictures pictures, not 6"
narrow=$(strings "$pwisp_exe")
grep -q '<activeCodePage[^>]*>UTF-8<' <<<"$narrow" || fail "no UTF-8 code page in the manifest"

step "the command line as on Linux"
# Each call in both builds: the same standard output and error (the C runtime's \r\n read as
# \n) and the same exit status.
mkdir -p "$work/calls"
printf 'key space\nfly away\n' >"$work/calls/bad.txt"
while IFS= read -r call; do
    # shellcheck disable=SC2086
    (cd "$work/calls" && set +e
     "$linux_tree/app/pwisp" $call >linux.out 2>linux.err; echo $? >linux.status
     "$wine_run" "$pwisp_exe" $call >windows.out 2>windows.err; echo $? >windows.status)
    for stream in out err status; do
        if ! cmp -s "$work/calls/linux.$stream" <(sed 's/\r$//' "$work/calls/windows.$stream"); then
            fail "pwisp $call: standard $stream differs: Linux '$(head -c 300 "$work/calls/linux.$stream")', Windows '$(head -c 300 "$work/calls/windows.$stream")'"
        fi
    done
done <<'CALLS'
--version
--help
--no-such-option
--headless
--headless --script missing.txt
--headless --script bad.txt
--scale 99
--headless --script bad.txt --fullscreen
CALLS

step "names in UTF-8"
dir="$work/Spiel-ü"
mkdir -p "$dir"
printf 'key space\nsnap Bild-ö.png\nkey space\n' >"$dir/Schritt-ß.txt"
(cd "$dir" && "$wine_run" "$pwisp_exe" --headless --script "$dir/Schritt-ß.txt" --wav "Töne.wav") ||
    fail "the UTF-8 named script did not play"
{ [ -s "$dir/Bild-ö.png" ] && [ -s "$dir/Töne.wav" ]; } || fail "no Bild-ö.png and Töne.wav: $(ls "$dir")"

step "the determinism scripts against $linux_tree"
WINDOWS_BUILD=$build CLANG_BUILD=$linux_tree tests/support/check-determinism.sh || fail "determinism"

step "the window under Xvfb"
# Sourced helpers written for sh: run outside set -e.
launch_xvfb "$work/xvfb" 800x600x24 120 || true
launch_pulse "$work" || fail "no PulseAudio server"
# Wine's desktop process, started by the runs before without a display, would serve this one
# too: end the prefix's server so that the next run starts one on this display.
wineserver -k 2>/dev/null || true
window=$work/window
mkdir -p "$window"
# A game to its end: pegs and the help line (photographed; nothing on the board yet depends on
# the hidden pattern or the real clock), two columns, a given-up game and its end, no replay.
cat >"$window/game.txt" <<SCRIPT
key space
key space
key 1 up 2 up 3 up 4
key f1
text $window/shoot.txt
wait 3
key enter
key 5 up 6 up 1 up 2 enter
key q
wait 6
text $window/over.txt
key n
SCRIPT
sed "s|^text $window/shoot.txt|snap board.png|" "$window/game.txt" >"$window/headless.txt"
(cd "$window" && "$wine_run" "$pwisp_exe" --headless --script headless.txt) || fail "the headless run"
(cd "$window" && exec "$wine_run" "$pwisp_exe" --script game.txt --scale 1 --speak >game.out 2>game.err) &
game=$!
if wait_for_file "$window/shoot.txt" 300; then
    sleep 0.5
    geometry=$(xwininfo -root -tree | sed -n 's/.*"Pigmento Wisp[^"]*": ("pwisp.exe".* \([0-9]*x[0-9]*+[0-9]*+[0-9]*\) .*/\1/p' | head -n 1)
    xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$window/window.png"
    differing=$(compare -metric AE "$window/window.png" "$window/board.png" null: 2>&1) || true
    [ "$geometry" = "640x480+80+60" ] || fail "the window is $geometry, not 640x480 in the middle"
    [ "$differing" = 0 ] || fail "the window's picture differs from the headless snap in $differing pixels"
else
    fail "the window's game never reached its picture"
fi
wait "$game" && status=0 || status=$?
[ "$status" = 0 ] || fail "the window's game ended with status $status"
[ -s "$window/over.txt" ] || fail "the window's game did not play to its end"
expected_err='pwisp: --speak: speech is not available on this system; going on without speech'
[ "$(sed 's/\r$//' "$window/game.err")" = "$expected_err" ] ||
    fail "the window's standard error: $(cat "$window/game.err")"

step "the installer"
installer=$(ls "$build"/pwisp-*-windows-x64.exe)
programs="$WINEPREFIX/drive_c/Program Files/Pigmento Wisp"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pigmento Wisp"
"$wine_run" "$installer" /S
wineserver -w
for file in "$programs/pwisp.exe" "$programs/README.txt" "$programs/LICENSE.txt" "$programs/Uninstall.exe" \
    "$menu/Pigmento Wisp.lnk" "$menu/Uninstall.lnk"; do
    [ -f "$file" ] || fail "the installer left no $file"
done
"$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pigmento Wisp' >/dev/null ||
    fail "the installer did not register its uninstaller"
mkdir -p "$work/installed"
(cd "$work/installed" && "$wine_run" 'C:\Program Files\Pigmento Wisp\pwisp.exe' --headless \
    --script "$work/window/headless.txt") || fail "the installed game did not play"
cmp -s "$work/installed/board.png" "$window/board.png" || fail "the installed game's snap differs"
"$wine_run" "$programs/Uninstall.exe" /S
wineserver -w
[ ! -e "$programs" ] || fail "the uninstaller left $(ls "$programs")"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
if "$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pigmento Wisp' >/dev/null 2>&1; then
    fail "the uninstaller left its registry entry"
fi

step "sound under wine's WASAPI"
# A server of its own at the game's rate, as the browser test's (no shared memory: a client in
# wine and parec outside it), and parec under way on its monitor before anything plays.
sound=$work/sound
mkdir -p "$sound/config"
(HOME=$sound XDG_CONFIG_HOME=$sound/config XDG_RUNTIME_DIR=$sound exec pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr --log-level=error \
    "--load=module-native-protocol-unix socket=$sound/native auth-anonymous=1" \
    "--load=module-null-sink sink_name=pwisp rate=48000 channels=1") 2>"$sound/server.log" &
sound_pid=$!
export PULSE_SERVER=unix:$sound/native PULSE_RUNTIME_PATH=$sound PULSE_SINK=pwisp
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
wineserver -k 2>/dev/null || true
record() {
    local out=$1
    shift
    parec --device=pwisp.monitor --rate=48000 --channels=1 --format=s16le --latency-msec=20 \
        --file-format=wav "$out" &
    local recorder=$!
    for _ in $(seq 100); do [ "$(stat -c %s "$out" 2>/dev/null || echo 0)" -gt 9600 ] && break; sleep 0.05; done
    sleep 1
    "$@" || fail "$* ended with status $?"
    sleep 0.5
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
}
# The title's tune, a refused column's beep twice with the device closed between, given up.
cat >"$sound/game.txt" <<'SCRIPT'
wait 5
key space
key space
key 1 up 2 up 3 enter
wait 1
key enter
wait 1
key q
wait 7
key n
SCRIPT
# One attempt, and a second when the first is not whole: wine's sound thread is at the mercy of
# the machine's load, and a recording spoilt by it is told from the game's fault by a second.
sound_whole() {
    (cd "$sound" && record recorded.wav "$wine_run" "$pwisp_exe" --script game.txt --trace window-trace.txt)
    # The hidden pattern and the tunes come from the clock: the headless run starts where the
    # window's clock stood when it seeded.
    local clock
    clock=$(awk '$2 == "seedRandom" { s = $3; printf "%02d:%02d:%05.2f", int(s / 3600), int(s % 3600 / 60), s - 60 * int(s / 60); exit }' \
        "$sound/window-trace.txt")
    (cd "$sound" && "$wine_run" "$pwisp_exe" --headless --script game.txt --clock "$clock" --wav headless.wav) ||
        fail "the headless run of the sound's game"
    # Wine loses the start of a stream, the bare SDL2 program's as well as the game's
    # (docs/performance.md says how much); the allowance is above that, and well below what a
    # starved stream loses (most of a beep).
    node tests/windows/compare_tones.mjs "$linux_tree/tools/wav_probe/wav_probe" "$sound/headless.wav" \
        "$sound/recorded.wav" --allow-short-ms 80
}
if ! sound_whole; then
    echo "windows: the sound was not whole; a second attempt"
    sound_whole || fail "the window's sound under wine"
fi
(cd "$sound" && record bare.wav "$wine_run" "$build/tests/windows/bare_sdl_beep.exe" >/dev/null)
"$linux_tree/tools/wav_probe/wav_probe" "$sound/bare.wav" |
    awk '$1 == "tone" { heard += $3; pieces += 1 }
         END { printf "bare SDL2 program under wine: %d of 70674 samples of its three sounds heard, in %d pieces\n", heard, pieces }'
kill "$sound_pid" 2>/dev/null
wait "$sound_pid" 2>/dev/null || true

step "done"
if [ "$failures" -ne 0 ]; then
    echo "windows: $failures check(s) failed"
    exit 1
fi
echo "windows: passed"
