#!/usr/bin/env bash
# The full random-play run: builds pwisp with AddressSanitizer + UndefinedBehaviorSanitizer
# (preset dev, build/dev) and plays thousands of seeded random scripts with it, as many at once as there are
# cores, then prints the figures.
#   tests/support/random-play.sh [count] [seed]     (default 3000 scripts of seed 1)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${PWISP_BUILD:-$root/build/dev}"
count="${1:-3000}"
seed="${2:-1}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset dev >/dev/null)
fi
cmake --build "$build" --target pwisp >/dev/null
python3 "$root/tests/support/random-play.py" --pwisp "$build/app/pwisp" --count "$count" --seed "$seed" \
        --jobs "$(nproc)" --timeout 20 --census
