#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the demo: builds the demo if needed, starts
# it in its own folder (which holds its textures) in an X server of its own with a window
# manager, lets it turn for a few seconds, saves its window with the frame as the screen shows
# it, and ends it with Esc.
# Usage: scripts/screenshot.sh [build folder, default build]
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target kadrant
cd "$build/demo"
"$root/tests/run-in-x.sh" --wm -- bash -c '
  set -eu
  ./kadrant & pid=$!
  win=$(xdotool search --sync --onlyvisible --name "^Kadrant, OpenGL" | head -n 1)
  sleep 3
  # The frame that the window manager put around the window: left, right, top, bottom.
  read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
  info=$(xwininfo -id "$win")
  x=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
  y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
  w=$(sed -n "s/.*Width: *//p" <<<"$info")
  h=$(sed -n "s/.*Height: *//p" <<<"$info")
  import -window root -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$1"
  xdotool windowfocus --sync "$win" key Escape
  wait "$pid"' _ "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
