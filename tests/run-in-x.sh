#!/usr/bin/env bash
# Runs a command in an X server of its own (Xvfb, 1920x1080x24), optionally with a window
# manager, and ends the server afterwards.  Usage: run-in-x.sh [--wm] [--size WxH] -- cmd args...
# The display is chosen by Xvfb itself (-displayfd), so tests can run in parallel.
set -u
wm=0
size=1920x1080
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1; shift ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: run-in-x.sh [--wm] [--size WxH] -- command..." >&2; exit 2; }

dir=$(mktemp -d)
trap 'kill $wm_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension GLX 3>"$dir/fd" \
  >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 num <"$dir/fd" || { echo "run-in-x: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$num"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
wm_pid=
if [ "$wm" = 1 ]; then
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  wm_pid=$!
  # wait until the window manager owns the screen
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
"$@"
