#!/usr/bin/env bash
# No display: started with no X server or Wayland compositor reachable, the demo prints one
# line on stderr that names the problem, nothing on stdout, and exits with a non-zero code of
# its own (not a signal, so no core dump).
#   nodisplay.sh DEMO
KADRANT_EXE=$1
set -u
dir=$(dirname "$KADRANT_EXE")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # check WHAT env-arguments...
  local what=$1; shift
  (cd "$work" && ulimit -c unlimited 2>/dev/null
   exec env "$@" timeout 60 "$KADRANT_EXE" >"$work/out" 2>"$work/err")
  local rc=$? lines
  lines=$(grep -c '' "$work/err")
  local problem=""
  if [ "$rc" = 0 ]; then problem="exit code 0"
  elif [ "$rc" = 124 ]; then problem="still running after 60 s"
  elif [ "$rc" -ge 128 ]; then problem="ended by signal $((rc - 128))"
  elif [ "$lines" != 1 ]; then problem="$lines lines on stderr"
  elif [ -s "$work/out" ]; then problem="output on stdout"
  elif ! grep -qiE 'display|x server|wayland|:99999' "$work/err"; then problem="the line names no display"
  elif compgen -G "$work/core*" >/dev/null; then problem="a core file was written"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $what: $problem (exit code $rc); stderr:" >&2
    head -c 2000 "$work/err" >&2
    failed=1
  else
    echo "-- $what: exit code $rc, stderr: $(cat "$work/err")" >&2
  fi
  rm -f "$work"/core* "$work/out" "$work/err"
}

# The program reads its textures from its folder; it must fail before it gets there, but it
# is started from a folder of its own making so that nothing else is in the way.
cp "$dir"/tekstura*.bmp "$work"/ 2>/dev/null

check "no DISPLAY, no WAYLAND_DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
check "no DISPLAY, QT_QPA_PLATFORM=xcb" -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
check "DISPLAY=:99999 (no such server)" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999
check "WAYLAND_DISPLAY of no compositor" -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=kadrant-none XDG_RUNTIME_DIR="$work"
[ $failed = 0 ] && echo "nodisplay: passed"
exit $failed
