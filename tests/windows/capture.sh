#!/usr/bin/env bash
# Drags that leave the window, on the real window system, one table for every backend: the view
# kadrant_capture (tests/harness/capture), whose caption reads out its camera at every mouse
# event and its speeds at every tick of free rotation, driven by real X input (xdotool, XTest).
# Each case presses a button in the middle of the client area and drags out past its top-left
# corner:
#   turn   left button, released out there at rest: the turn follows the pointer outside (the
#          negative coordinates), the release outside commits it, and the next drag goes on
#          from there;
#   flick  left button, released out there while moving: free rotation starts;
#   pan    right button, released out there: the pan follows the pointer outside, is kept, and
#          the next right drag goes on from there.
# The committed camera is read with a wheel step, whose read-out shows it (and the distance).
#   capture.sh COMMAND...   the command that runs kadrant_capture: the Linux build's program, or
#                           wine with the Windows build's kadrant_capture.exe
set -u
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

start_program --dir "$work" "$@"
wait_window '^Chwytanie$' 120
form=$WINDOW

# The client area: under Wine the top-level X window holds Wine's own frame and the client is
# its child; on the Qt backend without a window manager the window is the client.
client=$(xwininfo -id "$form" -children | awk '/^ +0x/{print $1; exit}')
[ -n "$client" ] || client=$form
read -r left top width height < <(window_geometry "$client")
[ "$width" -gt 100 ] && [ "$height" -gt 100 ] || fail "the client area is ${width}x$height"
# Client coordinates to the screen's.
at() { xdotool mousemove "$((left + $1))" "$((top + $2))"; }
cx=$((width / 2))
cy=$((height / 2))
# Out past the top-left corner, in client coordinates.
ox=-60
oy=-45
focus "$form"

caption() { xdotool getwindowname "$form" 2>/dev/null; }
# wait_caption REGEX SECONDS: until the caption matches; sets CAPTION; false at the deadline.
wait_caption() {
  local deadline=$((SECONDS + $2))
  while :; do
    CAPTION=$(caption)
    [[ "$CAPTION" =~ $1 ]] && return 0
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
readout='^Kamera: R=([-0-9.eE+]+), Phi=(-?[0-9]+), Theta=(-?[0-9]+), X=([-0-9.eE+]+), Y=([-0-9.eE+]+)$'
# read_camera: the camera of the read-out in CAPTION: PHI THETA X Y (its distance is not used).
read_camera() {
  [[ "$CAPTION" =~ $readout ]] || fail "not a camera read-out: '$CAPTION'"
  PHI=${BASH_REMATCH[2]} THETA=${BASH_REMATCH[3]} X=${BASH_REMATCH[4]} Y=${BASH_REMATCH[5]}
}
# committed WHAT: a wheel step in the middle shows the committed camera (and a new distance);
# the steps go away and back by turns.
wheel=4
committed() {
  local before deadline=$((SECONDS + 30))
  before=$(caption)
  at "$cx" "$cy"
  xdotool click "$wheel"
  wheel=$((9 - wheel))
  while CAPTION=$(caption); [ "$CAPTION" = "$before" ] || ! [[ "$CAPTION" =~ $readout ]]; do
    [ $SECONDS -lt $deadline ] || fail "$1: a wheel step shows no new read-out (caption '$CAPTION')"
    sleep 0.1
  done
  read_camera
}
# angle_near A B: A and B (degrees) within a degree of each other, modulo 360.
angle_near() { awk -v a="$1" -v b="$2" 'BEGIN { d = (a - b) % 360; if (d < 0) d += 360; exit !(d <= 1 || d >= 359) }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.02 && d > -0.02) }'; }
angles_are() { read_camera && angle_near "$PHI" "$1" && angle_near "$THETA" "$2"; }
pan_is() { read_camera && near "$X" "$1" && near "$Y" "$2"; }
# expect WHAT CHECK ARGUMENTS...: the read-out in the caption passes CHECK (angles_are or pan_is)
# now or within 30 s; the last read-out is kept in PHI, THETA, X and Y.
expect() {
  local what=$1 deadline=$((SECONDS + 30))
  shift
  while :; do
    CAPTION=$(caption)
    if [[ "$CAPTION" =~ $readout ]] && "$@"; then return 0; fi
    [ $SECONDS -lt $deadline ] || fail "$what: the read-out is '$CAPTION'; expected $1 ${*:2}"
    sleep 0.1
  done
}
# drag_out BUTTON: presses BUTTON in the middle and moves out past the top-left corner.
drag_out() {
  at "$cx" "$cy"
  xdotool mousedown "$1"
  local step
  for step in 1 2 3 4 5 6 7 8; do at "$((cx + (ox - cx) * step / 8))" "$((cy + (oy - cy) * step / 8))"; done
}
# release_still BUTTON: releases BUTTON where the pointer is, at rest: for the left button the
# right one is pressed first (a press zeroes the speeds, so the left release starts no free
# rotation) and released last.
release_still() {
  if [ "$1" = 1 ]; then
    xdotool mousedown 3
    xdotool mouseup 1
    xdotool mouseup 3
  else
    xdotool mouseup "$1"
  fi
}
# Presses one after the other in the same place would be double clicks (the Win32 window class
# asks for them), which the view leaves alone: each kind of press has a place of its own.
# nudge BUTTON DX DY: a short drag from beside the middle, left with the button held.
nudge() {
  local x=$((cx + 15)) y=$((cy + 15))
  at "$x" "$y"
  xdotool mousedown "$1"
  at "$((x + $2 / 2))" "$((y + $3 / 2))"
  at "$((x + $2))" "$((y + $3))"
}

# What a drag from the middle out to (ox, oy) adds: a fifth of a degree per pixel, 75 pixels to
# a scene unit (up on the screen is up in the scene).
dphi=$(awk -v d=$((ox - cx)) 'BEGIN { print d / 5 }')
dtheta=$(awk -v d=$((oy - cy)) 'BEGIN { print d / 5 }')
dx=$(awk -v d=$((ox - cx)) 'BEGIN { print d / 75 }')
dy=$(awk -v d=$((oy - cy)) 'BEGIN { print -d / 75 }')
sum() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }

run_case() {
  local name=$1 p0 t0 x0 y0 p1 t1 x1 y1
  committed "$name, before"
  p0=$PHI t0=$THETA x0=$X y0=$Y
  case "$name" in
    turn)
      drag_out 1
      # The pointer out at (ox, oy), not where it left the window.
      expect "turn, out past the corner" angles_are "$(sum "$p0" "$dphi")" "$(sum "$t0" "$dtheta")"
      release_still 1
      committed "turn, after the release outside"
      expect "turn, committed by the release outside" angles_are "$(sum "$p0" "$dphi")" "$(sum "$t0" "$dtheta")"
      expect "turn, the pan" pan_is "$x0" "$y0"
      p1=$PHI t1=$THETA
      nudge 1 10 0
      expect "turn, the next drag" angles_are "$(sum "$p1" 2)" "$t1"
      release_still 1
      ;;
    flick)
      drag_out 1
      xdotool mouseup 1
      wait_caption '^Szybkosc obrotow: Phi=' 30 || fail "flick: released outside while moving, no free rotation (caption '$(caption)')"
      # A click stops it.
      at "$((cx - 15))" "$((cy + 15))"
      xdotool click 1
      ;;
    pan)
      drag_out 3
      expect "pan, out past the corner" pan_is "$(sum "$x0" "$dx")" "$(sum "$y0" "$dy")"
      release_still 3
      committed "pan, after the release outside"
      expect "pan, kept after the release outside" pan_is "$(sum "$x0" "$dx")" "$(sum "$y0" "$dy")"
      expect "pan, the angles" angles_are "$p0" "$t0"
      x1=$X y1=$Y
      nudge 3 75 0
      expect "pan, the next right drag" pan_is "$(sum "$x1" 1)" "$y1"
      release_still 3
      ;;
  esac
  note "$name: passed"
}

for name in turn flick pan; do run_case "$name"; done

WINDOW=$form
end_with_escape 30 || fail "Esc did not end the program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: drags that leave the window: the turn and the pan follow the pointer outside and are kept, a flick released outside turns on"
