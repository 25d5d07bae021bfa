#!/usr/bin/env bash
# The programs' per-monitor DPI awareness under Wine, at 96 DPI and at 144 DPI (the Wine prefix's
# LogPixels), each in a fresh prefix of its own (scripts/test-windows.sh runs this in an X server
# large enough for the demo's window at 144 DPI):
#   - the fixed-camera frame program (tests/harness/frame) made from its form file (420 x 340,
#     96-DPI values) is 630 x 510 at 144 DPI, and the frame it draws at its client size is, byte
#     for byte, the frame the 96-DPI run draws at that size: the same scene at the real pixels;
#   - the demo's window at 144 DPI is its form's 870 x 500 at (193, 169) scaled by 1.5, and its
#     client area shows the lit scene;
#   - in examples/quadrics (read-outs on) a right drag and a left drag of 1.5 times the 96-DPI
#     pixels at 144 DPI give the caption's camera numbers of the 96-DPI drags, and the pan of a
#     60-pixel drag is 0.8 (60 / 75) at both.
#   dpi.sh <Windows build folder> <x86_64|i686>
set -u
build=$(readlink -f "$1") arch=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/scripts/lib/x-session.sh"
# shellcheck source=../../scripts/lib/windows.sh
. "$src/scripts/lib/windows.sh"
windows_arch "$arch" dpi || exit 2

# make_prefix <dpi>: a fresh prefix at that DPI, in $work/prefix-<dpi>.
make_prefix() {
  windows_test_prefix --fresh "$work/prefix-$1" "$1" || fail "the Wine prefix at $1 DPI could not be set up"
  on_exit "WINEPREFIX='$WINEPREFIX' wineserver -k 2>/dev/null"
}
use_prefix() { export WINEPREFIX="$work/prefix-$1"; }
make_prefix 96
make_prefix 144

# The client area of a Wine top-level window: its child (Wine draws the frame in the top level).
client_of() {
  local child
  child=$(xwininfo -id "$1" -children | awk '/^ +0x/{print $1; exit}')
  echo "${child:-$1}"
}

# The frame program, at 144 DPI from its form file, at 96 DPI at the same client size.
frame_exe=$build/tests/harness/frame/kadrant_frame.exe
use_prefix 144
sizes=$(cd "$work" && KADRANT_FRAME_CLIENT=form timeout 120 wine "$frame_exe" frame-144.ppm) ||
  fail "the frame program at 144 DPI failed: $sizes"
read -r _ outer _ client <<<"$sizes"
[ "$outer" = 630x510 ] || fail "at 144 DPI the frame program's window is $outer, not 630x510 (its form's 420x340 scaled)"
use_prefix 96
(cd "$work" && KADRANT_FRAME_CLIENT=$client timeout 120 wine "$frame_exe" frame-96.ppm >/dev/null) ||
  fail "the frame program at 96 DPI failed"
[ "$(colour_count "$work/frame-144.ppm")" -gt 100 ] || fail "the 144-DPI frame is nearly blank"
cmp -s "$work/frame-96.ppm" "$work/frame-144.ppm" ||
  fail "the frame drawn at 144 DPI ($client) is not the 96-DPI run's frame at that size"
note "frame program: window $outer at 144 DPI; its $client frame is the 96-DPI frame of that size"

# The demo at 144 DPI.
use_prefix 144
start_program --dir "$build/demo" wine kadrant.exe
wait_window '^Kadrant, OpenGL ' 60
read -r x y w h < <(window_geometry "$WINDOW")
[ "$x $y $w $h" = "290 254 1305 750" ] || fail "the demo's window at 144 DPI is ${w}x$h at ($x, $y), not 1305x750 at (290, 254)"
client=$(client_of "$WINDOW")
read -r _ _ cw ch < <(window_geometry "$client")
WINDOW_TOP=$WINDOW
WINDOW=$client
wait_lit_scene "$work/demo-144.png" 60 || fail "the demo's client area at 144 DPI shows no lit scene (lit $LIT, $COLOURS colours)"
read -r pw ph < <(identify -format '%w %h\n' "$work/demo-144.png")
[ "$pw $ph" = "$cw $ch" ] || fail "the demo's picture is ${pw}x$ph, its client area ${cw}x$ch"
WINDOW=$WINDOW_TOP
end_with_escape 30 || fail "Esc did not end the demo at 144 DPI"
[ "$PROGRAM_STATUS" = 0 ] || fail "the demo ended with $PROGRAM_STATUS at 144 DPI"
note "demo at 144 DPI: window 1305x750 at (290, 254), client ${cw}x$ch, lit $LIT with $COLOURS colours"

# drag <from x> <from y> <by x> <by y> <button>, in client pixels, in steps of a tenth.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4 button=$5 i
  xdotool mousemove $((CX + x)) $((CY + y))
  sleep 0.3
  xdotool mousedown "$button"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((CX + x + dx * i / 10)) $((CY + y + dy * i / 10))
    sleep 0.05
  done
}
# caption_with <text> <failure>: the window's caption once it holds the text (within 20 s), read
# again half a second later, when the drag's last moves have been drawn.
caption_with() {
  local deadline=$((SECONDS + 20)) caption
  until caption=$(xdotool getwindowname "$WINDOW") && [[ "$caption" == *"$1"* ]]; do
    [ $SECONDS -lt $deadline ] || fail "$2: $caption"
    sleep 0.2
  done
  sleep 0.5
  xdotool getwindowname "$WINDOW"
}
# camera_numbers <dpi> <scale numerator> <scale denominator>: the quadrics' caption after a
# right drag (pan) and after a left drag (turn), both of the 96-DPI distances times the scale.
camera_numbers() {
  local n=$2 d=$3
  use_prefix "$1"
  start_program --dir "$work" wine "$build/examples/quadrics/kwadryki.exe"
  # At rest after its damped start.
  wait_window 'Phi=0, Theta=0$' 180
  focus "$WINDOW"
  read -r CX CY _ _ < <(window_geometry "$(client_of "$WINDOW")")
  drag $((200 * n / d)) $((150 * n / d)) $((60 * n / d)) $((-40 * n / d)) 3
  PAN=$(caption_with ", X=0.8" "at $1 DPI a right drag of $((60 * n / d)) pixels does not pan by 0.8") || exit 1
  xdotool mouseup 3
  # 30 pixels down turn Theta by 6 degrees (a fifth of a degree a pixel).
  theta=$(sed -n 's/.*, Theta=\([0-9]*\),.*/\1/p' <<<"$PAN")
  [ -n "$theta" ] || fail "no Theta in the caption '$PAN'"
  drag $((240 * n / d)) $((160 * n / d)) $((-50 * n / d)) $((30 * n / d)) 1
  TURN=$(caption_with ", Theta=$(((theta + 6) % 360))," "at $1 DPI a left drag of $((30 * n / d)) pixels down does not turn Theta by 6") || exit 1
  end_with_escape 30 || fail "Esc did not end kwadryki at $1 DPI"
  xdotool mouseup 1
}
camera_numbers 96 1 1
pan_96=$PAN turn_96=$TURN
camera_numbers 144 3 2
[ "$PAN" = "$pan_96" ] || fail "the pan read-out at 144 DPI is '$PAN', at 96 DPI '$pan_96'"
[ "$TURN" = "$turn_96" ] || fail "the turn read-out at 144 DPI is '$TURN', at 96 DPI '$turn_96'"
[ "$TURN" != "$PAN" ] || fail "the left drag turned nothing: $TURN"
note "quadrics: '$pan_96' and '$turn_96' at 96 DPI and at 144 DPI (1.5 times the pixels)"
echo "PASS: at 144 DPI the programs scale their form's 96-DPI geometry, draw the 96-DPI scene at the real pixels, and drag at the 96-DPI rates ($arch)"
