#!/usr/bin/env bash
# Plays the same scripts headless with the two trees the test command builds, GCC with
# AddressSanitizer + UndefinedBehaviorSanitizer (Debug, preset ci) and Clang (Release, preset
# ci-clang), and compares the PNG and WAV files byte for byte. Different compilers and
# optimisation levels must not change a pixel or a sample.
#   tests/support/check-determinism.sh
# GCC_BUILD=dir and CLANG_BUILD=dir choose other build directories.
# WINDOWS_BUILD=dir compares the Clang build with the Windows build's pwisp.exe under wine
# instead, and every file the runs write (snaps, text dumps, traces, narration, WAV) and their
# standard error too, read with the C runtime's \r\n line ends as \n.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
gcc_build="${GCC_BUILD:-$root/build/ci}"
clang_build="${CLANG_BUILD:-$root/build/ci-clang}"

windows_build="${WINDOWS_BUILD:-}"
if [ -n "$windows_build" ]; then
  gcc_build="$windows_build"
fi
for build in "$gcc_build" "$clang_build"; do
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "$build is not configured: run scripts/test.sh (or cmake --preset ci / ci-clang) first" >&2
    exit 1
  fi
done
compiler_of() { sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt"; }
gcc_compiler="$(compiler_of "$gcc_build")"
clang_compiler="$(compiler_of "$clang_build")"
[ -n "$windows_build" ] || "$gcc_compiler" -v 2>&1 | grep -q '^gcc version' || { echo "$gcc_build is not a GCC build" >&2; exit 1; }
"$clang_compiler" -v 2>&1 | grep -q 'clang version' || { echo "$clang_build is not a Clang build" >&2; exit 1; }
cmake --build "$gcc_build" --target pwisp >/dev/null
cmake --build "$clang_build" --target pwisp >/dev/null
# What runs each tree's program, and which of a run's files are compared.
gcc_run=("$gcc_build/app/pwisp")
clang_run=("$clang_build/app/pwisp")
compared='*.png sound.wav'
extra=()
if [ -n "$windows_build" ]; then
  gcc_run=("$root/cmake/windows/wine-run.sh" "$windows_build/app/pwisp.exe")
  compared='*'
  extra=(--trace trace.txt --narration narration.txt)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Through the introduction and its tune, pegs, a refused column's beep, the help line, the
# reveal, a given-up game, a replay and a lost game's tune.
cat >"$work/play.txt" <<'SCRIPT'
key space
snap title.png
key space
key 1 up 2 up 3
key enter
key f1
snap pegs.png
text pegs.txt
key up 4 enter
key 5 up 6 up 1 up 2 enter
key ?
key q
wait 6
snap end.png
key y
key 1 up 1 up 1 up 1 enter
key 2 up 2 up 2 up 2 enter
key 3 up 3 up 3 up 3 enter
key 4 up 4 up 4 up 4 enter
key 5 up 5 up 5 up 5 enter
key 6 up 6 up 6 up 6 enter
key 1 up 2 up 3 up 4 enter
key 2 up 3 up 4 up 5 enter
key 3 up 4 up 5 up 6 enter
key 4 up 5 up 6 up 1 enter
wait 8
snap last.png
key n
SCRIPT

settings=("vga||" "ega|--display ega|" "cga|--display cga|" "tail-cga||cga" "midnight|--clock 23:59:58.50|")
same=0
different=0
for setting in "${settings[@]}"; do
  IFS='|' read -r name options tail <<<"$setting"
  for compiler in gcc clang; do
    run=("${gcc_run[@]}")
    [ "$compiler" = clang ] && run=("${clang_run[@]}")
    mkdir -p "$work/$name/$compiler"
    # shellcheck disable=SC2086
    if [ -n "$windows_build" ]; then
      (cd "$work/$name/$compiler" &&
       "${run[@]}" --headless --script "$work/play.txt" --wav sound.wav "${extra[@]}" $options -- $tail \
         2>"$work/$name/$compiler.stderr")
      sed 's/\r$//' "$work/$name/$compiler.stderr" >"$work/$name/$compiler/stderr.txt"
    else
      (cd "$work/$name/$compiler" &&
       "${run[@]}" --headless --script "$work/play.txt" --wav sound.wav $options -- $tail)
    fi
  done
  for file in $(cd "$work/$name/gcc" && ls $compared); do
    file="$work/$name/gcc/$file"
    base="$(basename "$file")"
    if cmp -s "$file" "$work/$name/clang/$base"; then
      same=$((same + 1))
    else
      different=$((different + 1))
      echo "DIFFERENT: $name/$base ($(stat -c %s "$file") bytes with ${windows_build:+pwisp.exe, not }GCC, $(stat -c %s "$work/$name/clang/$base") with Clang)"
    fi
  done
  echo "$name: $(cd "$work/$name/gcc" && ls $compared | tr '\n' ' ')compared"
done

if [ -n "$windows_build" ]; then
  echo "Windows ($gcc_build, under $(wine --version 2>/dev/null)) against Clang $("$clang_compiler" -dumpversion): $same files identical, $different different"
  [ "$different" -eq 0 ]
  exit
fi
echo "GCC $("$gcc_compiler" -dumpfullversion) ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$gcc_build/CMakeCache.txt"), sanitizers: $(sed -n 's/^PWISP_SANITIZERS:[A-Z]*=//p' "$gcc_build/CMakeCache.txt")) against Clang $("$clang_compiler" -dumpversion) ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$clang_build/CMakeCache.txt")): $same files identical, $different different"
[ "$different" -eq 0 ]
