#!/usr/bin/env bash
# check-demo.sh <kadrant launcher> <work folder>
# Starts the installed demo (inside an X server of its own) from a folder other than its own, as
# a desktop would, and reads its frame back from the screen: the lit cube and floor, not a black
# or flat window; then Esc must end it with status 0. A texture the launcher failed to find would
# stop the demo at a message box before its window shows, and the wait for the window fails.
set -u
here=$(dirname "$(readlink -f "$0")")
launcher=$(readlink -f "$1") out=$2
# shellcheck source=../../scripts/lib/x-session.sh
. "$here/../../scripts/lib/x-session.sh"
mkdir -p "$out"
cd "$out" || exit 1

# The launcher execs the demo, so the process it starts is the demo's.
start_program --log "$out/kadrant.log" "$launcher"
wait_window '^Kadrant, OpenGL' 120
echo "window $WINDOW at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"

wait_lit_scene "$out/frame.png" 60 ||
  fail "frame: $LIT of the window lit in $COLOURS colours; want a lit scene; see $out/frame.png"
echo "frame: $LIT of the window lit, $COLOURS colours"

end_with_escape 60 || fail "the demo did not end on Esc"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the demo ended with status $PROGRAM_STATUS after Esc"
echo "PASS: the installed demo drew its scene and ended with 0 on Esc"
