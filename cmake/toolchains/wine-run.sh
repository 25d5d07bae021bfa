#!/bin/sh
# The cross build's emulator (cmake/toolchains/mingw-w64.cmake): runs a Windows program under
# Wine, for the build-time tools and for ctest.
#   wine-run.sh <default prefix> <program.exe> [arguments...]
# The prefix is the one WINEPREFIX names, or else the default (the build folder's own), made on
# first use; parallel build steps wait for each other while it is being made. Wine's debug
# output is off unless WINEDEBUG says otherwise.
#
# A prefix holds the Windows side of the Wine that made it: one made before the system's Wine
# changed (another version, or its 32-bit loader installed or removed) fails to start programs
# ("could not load kernel32.dll, status c0000135"). The prefixes made here carry a stamp of the
# Wine installation that made them (its loader and the kernel32.dll of each architecture it has);
# one whose stamp differs, and the default prefix when it has no stamp, are made again, with a
# line saying so. A prefix made elsewhere (WINEPREFIX, without a stamp) is left as it is.
set -eu
default=$1
shift
export WINEPREFIX="${WINEPREFIX:-$default}"
export WINEDEBUG="${WINEDEBUG:--all}"
stamp_file="$WINEPREFIX/kadrant-wine.stamp"

wine_stamp() {
  for f in "$(command -v wine)" /usr/lib/wine/wine /usr/lib/wine/wine64 /usr/lib*/*/wine/*-windows/kernel32.dll \
    /usr/lib*/wine/*-windows/kernel32.dll /usr/local/lib*/wine/*-windows/kernel32.dll; do
    [ -e "$f" ] && stat -L -c '%n %s %Y' "$f"
  done
  return 0
}

# usable: the prefix exists and was made by this Wine (or elsewhere, then taken as it is).
usable() {
  [ -f "$WINEPREFIX/system.reg" ] || return 1
  if [ -f "$stamp_file" ]; then
    [ "$(cat "$stamp_file")" = "$(wine_stamp)" ]
  else
    [ "$WINEPREFIX" != "$default" ]
  fi
}

if ! usable; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One maker at a time; the others find the prefix made when they get the lock.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if ! usable; then
    if [ -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-run: the Wine prefix $WINEPREFIX was made by another Wine installation (or before it changed); making it again" >&2
      wineserver -k 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    wineboot --init >/dev/null 2>&1
    wineserver -w
    wine_stamp >"$stamp_file"
  fi
  flock -u 9
  exec 9>&-
fi
exec wine "$@"
