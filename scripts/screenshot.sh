#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the demo: builds the demo if needed, starts
# it in its own folder (which holds its textures) in an X server of its own with a window
# manager, lets it turn for a few seconds, saves its window with the frame as the screen shows
# it, and ends it with Esc.
#   bash scripts/screenshot.sh [build folder]   default build
set -eu
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options --most 1 -- "$@"
build=${ARGS[0]:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target kadrant kadrant_xshot
"$root/tests/run-in-x.sh" --wm -- bash -c '
  . "$1/scripts/lib/x-session.sh"
  start_program --dir "$2/demo" ./kadrant
  wait_window "^Kadrant, OpenGL" 60
  sleep 3
  "$2/tools/xshot/kadrant_xshot" "$WINDOW" "$1/docs/screenshot.png" --frame >/dev/null || fail "no screenshot"
  end_with_escape 30 || exit 1
  [ "$PROGRAM_STATUS" = 0 ] || fail "the demo ended with status $PROGRAM_STATUS"' _ "$root" "$(cd "$build" && pwd)"
echo "wrote docs/screenshot.png"
