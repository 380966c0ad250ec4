#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: the unit tests, the headless
# whole-program scripts and the real window under Xvfb, in the AddressSanitizer +
# UndefinedBehaviorSanitizer build (GCC) and in an optimised Clang build, both with warnings as
# errors; the pictures and sound of the two builds compared byte for byte; the web page played
# in three browsers against the Clang build's headless runs; and the Windows program under wine.
#
# The stages below run side by side as far as the machine's cores allow (tests/support/stages.py):
# each writes its log to build/test-logs/STAGE.log, and the summary at the end names the stages
# that failed and shows the end of their logs. The exit status is 0 only when every stage passed.
#   scripts/test.sh                 every stage
#   scripts/test.sh ci-clang        one stage (and the stages it waits for), e.g. browsers, compare
#   scripts/test.sh --list          the stages
set -euo pipefail
cd "$(dirname "$0")/.."
[[ "${1:-}" == --list ]] || scripts/install-dependencies.sh --for-tests
# CORES is what the stage keeps busy; STAGE_CORES is what it was given (fewer on a small machine).
exec python3 tests/support/stages.py --logs build/test-logs "$@" <<'STAGES'
# stage         after                    cores  command
# The Windows program (MinGW-w64, its libraries from Debian's sources) is the longest build: it
# starts first, beside the two Linux trees, and is tested under wine in its own tree and prefix.
build-windows   -                        5      JOBS="$STAGE_CORES" scripts/windows.sh --package
build-ci-clang  -                        5      cmake --preset ci-clang && cmake --build --preset ci-clang -j "$STAGE_CORES"
build-ci        -                        5      cmake --preset ci && cmake --build --preset ci -j "$STAGE_CORES"
page            -                        3      scripts/test-web.sh --page-only
# The browsers mostly wait on the game's own time (about one and a half cores busy): given three
# cores they play eight parts at once, on a small machine as many as they have.
browsers        page,build-ci-clang      3      scripts/test-web.sh build/ci-clang --page-built --jobs "$(( STAGE_CORES >= 3 ? 8 : STAGE_CORES ))"
ci              build-ci                 4      ctest --preset ci -j "$STAGE_CORES"
ci-clang        build-ci-clang           3      ctest --preset ci-clang -j "$STAGE_CORES"
compare         build-ci,build-ci-clang  1      tests/support/check-determinism.sh
# The Clang tree only for comparing outputs.
windows   build-windows,build-ci-clang   4      JOBS="$STAGE_CORES" tests/windows/stage.sh --built build/ci-clang
STAGES
