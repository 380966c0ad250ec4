#!/bin/sh
# The window's --speak on a private speech-dispatcher, on a private Xvfb display: the cases and
# their checks are in speech_cases.py beside this.
#   speak_case.sh PWISP CLOSE_WINDOW WORK_DIR [CASE...]
# Exit status 0 passed, 1 failed, 77 skipped.
set -u
here=$(dirname "$0")
. "$here/../../support/checks.sh"
for tool in Xvfb python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
rm -rf "$3"
mkdir -p "$3"
work=$(cd "$3" && pwd)
. "$here/../../support/xvfb-display.sh"
start_xvfb "$work" 800x600x24
pwisp=$1
close_window=$2
shift 3
python3 "$here/speech_cases.py" "$pwisp" "$close_window" "$work" "$@"
