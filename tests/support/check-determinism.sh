#!/usr/bin/env bash
# Plays the same scripts headless with the two trees the test command builds, GCC with
# AddressSanitizer + UndefinedBehaviorSanitizer (Debug, preset ci) and Clang (Release, preset
# ci-clang), and compares the PNG and WAV files byte for byte. Different compilers and
# optimisation levels must not change a pixel or a sample.
#   tests/support/check-determinism.sh
# GCC_BUILD=dir and CLANG_BUILD=dir choose other build directories.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
gcc_build="${GCC_BUILD:-$root/build/ci}"
clang_build="${CLANG_BUILD:-$root/build/ci-clang}"

for build in "$gcc_build" "$clang_build"; do
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "$build is not configured: run scripts/test.sh (or cmake --preset ci / ci-clang) first" >&2
    exit 1
  fi
done
compiler_of() { sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt"; }
gcc_compiler="$(compiler_of "$gcc_build")"
clang_compiler="$(compiler_of "$clang_build")"
"$gcc_compiler" -v 2>&1 | grep -q '^gcc version' || { echo "$gcc_build is not a GCC build" >&2; exit 1; }
"$clang_compiler" -v 2>&1 | grep -q 'clang version' || { echo "$clang_build is not a Clang build" >&2; exit 1; }
cmake --build "$gcc_build" --target pwisp >/dev/null
cmake --build "$clang_build" --target pwisp >/dev/null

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
    build="$gcc_build"
    [ "$compiler" = clang ] && build="$clang_build"
    mkdir -p "$work/$name/$compiler"
    # shellcheck disable=SC2086
    (cd "$work/$name/$compiler" &&
     "$build/app/pwisp" --headless --script "$work/play.txt" --wav sound.wav $options -- $tail)
  done
  for file in "$work/$name/gcc/"*.png "$work/$name/gcc/sound.wav"; do
    base="$(basename "$file")"
    if cmp -s "$file" "$work/$name/clang/$base"; then
      same=$((same + 1))
    else
      different=$((different + 1))
      echo "DIFFERENT: $name/$base ($(stat -c %s "$file") bytes with GCC, $(stat -c %s "$work/$name/clang/$base") with Clang)"
    fi
  done
  echo "$name: $(cd "$work/$name/gcc" && ls *.png sound.wav | tr '\n' ' ')compared"
done

echo "GCC $("$gcc_compiler" -dumpfullversion) ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$gcc_build/CMakeCache.txt"), sanitizers: $(sed -n 's/^PWISP_SANITIZERS:[A-Z]*=//p' "$gcc_build/CMakeCache.txt")) against Clang $("$clang_compiler" -dumpversion) ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$clang_build/CMakeCache.txt")): $same files identical, $different different"
[ "$different" -eq 0 ]
