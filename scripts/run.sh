#!/usr/bin/env bash
# Installs what the demo needs, builds it and starts it in build/demo/, the folder that holds
# its textures (it reads them from its working directory). Without a display (neither DISPLAY
# nor WAYLAND_DISPLAY) it starts the demo in an X server of its own for a few seconds, saves a
# picture of its window to build/demo/kadrant-screenshot.png and ends it with Esc; a demo that
# does not end then is killed, and the script fails.
#   bash scripts/run.sh
# KADRANT_BUILD_DIR: another build folder than build/ (one that exists is used as it is).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options --most 0 -- "$@"
build=${KADRANT_BUILD_DIR:-build}
bash scripts/install-deps.sh --run
# A new build folder builds the demo alone: no test, so none of the test tools is needed.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target kadrant kadrant_xshot
build=$(cd "$build" && pwd)
cd "$build/demo"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./kadrant
fi

shot=$build/demo/kadrant-screenshot.png
echo "run: no display here; starting the demo in an X server of its own (Xvfb) for 5 seconds"
exec "$root/tests/run-in-x.sh" -- bash -c '
  . "$1/scripts/lib/x-session.sh"
  start_program ./kadrant
  wait_window "^Kadrant, OpenGL" 60
  sleep 5
  "$2/tools/xshot/kadrant_xshot" "$WINDOW" "$2/demo/kadrant-screenshot.png" >/dev/null || fail "no screenshot"
  echo "run: a picture of the window is in $3"
  end_with_escape 10 || { echo "run: the demo did not end on Esc; it was killed" >&2; exit 1; }
  [ "$PROGRAM_STATUS" = 0 ] || fail "the demo ended with status $PROGRAM_STATUS"
  echo "run: the demo ended on Esc" ' _ "$root" "$build" "${shot#"$root"/}"
