#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it in a folder that holds its textures.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it starts the demo in an X server of its
# own for a few seconds, says so, saves a screenshot and names it.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target kadrant
cd build/demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./kadrant
fi
shot="$root/build/demo/kadrant-screenshot.png"
echo "run: no display here; starting the demo under Xvfb for 5 seconds, screenshot: build/demo/kadrant-screenshot.png"
exec "$root/tests/run-in-x.sh" --wm -- bash -c '
  ./kadrant & pid=$!
  sleep 5
  import -window root "$1"
  xdotool search --sync --name "^Kadrant" windowactivate --sync key Escape >/dev/null 2>&1 || kill $pid
  wait $pid' _ "$shot"
