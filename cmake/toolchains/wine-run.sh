#!/bin/sh
# The cross build's emulator (cmake/toolchains/mingw-w64-x86_64.cmake): runs a Windows program
# under Wine, for the build-time tools and for ctest.
#   wine-run.sh <default prefix> <program.exe> [arguments...]
# The prefix is the one WINEPREFIX names, or else the default (the build folder's own), made on
# first use; parallel build steps wait for each other while it is being made. Wine's debug
# output is off unless WINEDEBUG says otherwise.
set -eu
default=$1
shift
export WINEPREFIX="${WINEPREFIX:-$default}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot --init >/dev/null 2>&1; wineserver -w; }'
fi
exec wine "$@"
