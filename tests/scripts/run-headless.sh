#!/usr/bin/env bash
# The README's run command on a machine without a display, with everything it needs present:
# it must end by itself with 0 and leave a picture of the demo's window, the lit scene.
#   run-headless.sh SOURCE_DIR BUILD_DIR
set -u
src=$1 build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
shot=$build/demo/kadrant-screenshot.png
rm -f "$shot"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
start=$SECONDS
env -u DISPLAY -u WAYLAND_DISPLAY KADRANT_BUILD_DIR="$build" timeout 300 bash "$src/scripts/run.sh" >"$out" 2>&1
status=$?
cat "$out"
[ $status = 0 ] || fail "scripts/run.sh ended with $status"
[ -f "$shot" ] || fail "scripts/run.sh left no screenshot at $shot"
# The demo's client area alone (no window manager): 870 x 500 less nothing, since without a
# frame the client area takes the whole outer size.
size=$(identify -format '%wx%h' "$shot") || fail "the screenshot is not a picture"
[ "$size" = 870x500 ] || fail "the screenshot is $size, not the window's 870x500"
lit=$(convert "$shot" -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
colours=$(convert "$shot" -format '%k' info:)
awk -v f="$lit" 'BEGIN { exit !(f > 0.02 && f < 0.95) }' && [ "$colours" -gt 200 ] ||
  fail "the screenshot shows no lit scene ($lit lit, $colours colours)"
echo "PASS: scripts/run.sh ended with 0 after $((SECONDS - start)) s, screenshot $size, $lit lit, $colours colours"
