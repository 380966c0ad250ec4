#!/bin/sh
# Runs a program of the Windows build under wine: the build's tests (CMAKE_CROSSCOMPILING_EMULATOR),
# the Windows stage. The wine prefix is the build's own, build/wine, unless WINEPREFIX names
# another; wine's own chatter is off unless WINEDEBUG asks for it, and a new prefix is made
# without the .NET and HTML engines, which the program does not use.
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../../build/wine}"
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
exec wine "$@"
