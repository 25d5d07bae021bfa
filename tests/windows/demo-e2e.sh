#!/usr/bin/env bash
# The Windows build of the demo under Wine, driven by real X input (xdotool, XTest), in the X
# server and Wine prefix that tests/windows/stage.sh made. Two runs of the demo's test build
# (boxes logged in KADRANT_TEST_BOX_LOG, still shown and answered with the keyboard):
#   1. from a folder without textures: the three missing-texture boxes, real ones, come before
#      the form's window is shown and are closed with Return; the caption; F1 opens the help
#      box with the demo's text; Esc ends the program with exit code 0;
#   2. from a folder with the textures: no box; the window's icon is MAINICON; a click stops
#      the turning scene and the frame then holds still; keys N, T, M and 0 each change the
#      frame, and pressed again give the same frame back pixel for pixel; Enter maximises and
#      restores the window; a left drag turns the scene and, released while moving, leaves it
#      turning; a right drag pans and the wheel zooms (each a different frame); Esc ends it
#      with exit code 0.
#   demo-e2e.sh <kadrant.exe>   (the textures are beside it)
set -u
exe=$1
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
command -v wine >/dev/null || fail "wine is not installed"

exe_dir=$(dirname "$exe")
for t in 1 2 3; do
  [ -f "$exe_dir/tekstura$t.bmp" ] || fail "tekstura$t.bmp is not beside $exe"
done
bare="$work/bare"
textured="$work/textured"
mkdir -p "$bare" "$textured"
cp "$exe" "$bare/kadrant.exe"
cp "$exe" "$exe_dir"/tekstura?.bmp "$textured/"
boxes="$work/boxes.log"
# The log is written in text mode: Windows ends its lines with CR LF.
box_log() { tr -d '\r' <"$boxes"; }
start_demo() {
  : >"$boxes"
  start_program --dir "$1" env KADRANT_TEST_BOX_LOG="$(winepath -w "$boxes" 2>/dev/null)" wine kadrant.exe
}

# ---- 1. Without textures
start_demo "$bare"

form_visible() {
  local id
  for id in $(program_windows); do
    xdotool getwindowname "$id" 2>/dev/null | grep -q '^Kadrant, OpenGL' && return 0
  done
  return 1
}

# The three boxes, one after the other, each with the application's title as its caption.
for n in 1 2 3; do
  wait_window '^kadrant$' 120
  box=$WINDOW
  form_visible && fail "the form's window is on screen while texture box $n is open"
  lines=$(wc -l <"$boxes")
  [ "$lines" = $n ] || fail "box $n is open but the box log has $lines lines"
  return_closes "$box" "texture box $n"
done
expected=$(printf 'kadrant\t0\tBrak pliku tekstury tekstura%s.bmp\n' 1 2 3)
[ "$(box_log)" = "$expected" ] || fail "the texture boxes were: $(box_log)"
note "three missing-texture boxes before the form"

wait_window '^Kadrant, OpenGL ' 120
form=$WINDOW
caption=$(xdotool getwindowname "$form")
[[ "$caption" =~ ^Kadrant,\ OpenGL\ [0-9]+\.[0-9]+.*,\ \ \ F1\ -\ Pomoc$ ]] || fail "caption: '$caption'"
note "caption: $caption"

lines=$(wc -l <"$boxes")
focus "$form"
xdotool key F1
wait_window '^TKadrant$' 60
help=$WINDOW
[ "$(wc -l <"$boxes")" = $((lines + 1)) ] || fail "F1's box is not in the box log"
text=$(box_log | tail -n 1)
case "$text" in
  "TKadrant	64	Kadrant 1.1\n\nOpenGL, wersja "*"\nGLU, wersja "*"\n\n+/- - Jasność światła otoczenia\nstrzałki - ruch obiektu\n\nQ - Animacja\nB - Alpha blending\nA - Antyaliasing\nM - Mgła\nN - Nieruchomy pokój\nT - Teksturowanie") ;;
  *) fail "F1's box: $text" ;;
esac
focus "$help"
xdotool key Return
deadline=$((SECONDS + 30))
while program_windows | grep -qx "$help"; do
  [ $SECONDS -lt $deadline ] || fail "the help box did not close on Return"
  sleep 0.2
done
note "F1: the help box with the demo's keys"

WINDOW=$form
end_with_escape 60 || fail "Esc did not end the program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
note "run without textures: Esc ends it with exit code 0"

# The client area: Wine's own frame is part of the top-level X window, the client its child.
client_geometry() {
  local child
  child=$(xwininfo -id "$form" -children | awk '/^ +0x/{print $1; exit}')
  [ -n "$child" ] || child=$form
  window_geometry "$child"
}
shot_n=0
shot() {
  local x y w h
  shot_n=$((shot_n + 1))
  SHOT="$work/shot-$shot_n.png"
  read -r x y w h < <(client_geometry)
  import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOT" || fail "import could not read the screen"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
# A frame that stays the same for a while: the scene is still.
still_shot() {
  local deadline=$((SECONDS + 30)) previous
  shot
  previous=$SHOT
  while :; do
    sleep 0.3
    shot
    [ "$(differing "$previous" "$SHOT")" = 0 ] && return 0
    [ $SECONDS -lt $deadline ] || fail "$1: the frame does not hold still"
    previous=$SHOT
  done
}
# changed_since REF WHAT: a new shot, which must differ from REF's picture; fails saying WHAT.
changed_since() {
  shot
  [ "$(differing "$1" "$SHOT")" -gt 0 ] || fail "$2"
}
# stop_with_click WHAT: a click in the middle without motion takes the anchor and stops free
# rotation; waits for the frame to hold still and keeps it in base.
stop_with_click() {
  xdotool mousemove "$CX" "$CY" click 1
  still_shot "$1"
  base=$SHOT
}
centre() {
  local x y w h
  read -r x y w h < <(client_geometry)
  CX=$((x + w / 2))
  CY=$((y + h / 2))
}

# ---- 2. With the textures
start_demo "$textured"
wait_window '^Kadrant, OpenGL ' 120
form=$WINDOW
[ -s "$boxes" ] && fail "boxes with the textures there: $(box_log)"

# The window's icon is the program's MAINICON resource: the 32 x 32 one that Wine hands to the X
# server (_NET_WM_ICON, ARGB) has the pixels of demo/kadrant.png, transparent ones included.
argb() { awk '{a = int($1 / 16777216); print (a == 0) ? 0 : $1}'; }
xprop -id "$form" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' >"$work/icon.txt"
[ "$(sed -n 1,2p "$work/icon.txt" | tr '\n' ' ')" = "32 32 " ] || fail "the window has no 32 x 32 icon"
sed -n 3,1026p "$work/icon.txt" | argb >"$work/icon-shown.txt"
convert "$(dirname "$0")/../../demo/kadrant.png" -depth 8 RGBA:- | od -An -v -tu1 -w4 |
  awk '{printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3}' | argb >"$work/icon-drawn.txt"
cmp -s "$work/icon-shown.txt" "$work/icon-drawn.txt" ||
  fail "the window's icon differs from demo/kadrant.png in $(paste "$work/icon-shown.txt" "$work/icon-drawn.txt" | awk '$1 != $2' | wc -l) pixels"
note "the window's icon is MAINICON, the pixels of demo/kadrant.png"

centre
focus "$form"
shot
first=$SHOT
sleep 0.5
changed_since "$first" "the scene does not turn after the start"
stop_with_click "after a click"
note "free rotation at the start, still after a click"

# shot_until same|differs REF SECONDS: shots until one is (or is not) REF's picture; sets
# COUNT to the pixels that differ in the last one. The key reaches the program a moment after
# xdotool returns.
shot_until() {
  local want=$1 ref=$2 deadline=$((SECONDS + $3))
  while :; do
    shot
    COUNT=$(differing "$ref" "$SHOT")
    if [ "$want" = same ]; then [ "$COUNT" = 0 ] && return 0; else [ "$COUNT" -gt 0 ] && return 0; fi
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
for key in n t m 0; do
  xdotool key "$key"
  shot_until differs "$base" 5 || fail "key $key changed nothing"
  changed=$COUNT
  xdotool key "$key"
  shot_until same "$base" 5 || fail "key $key pressed twice leaves $COUNT pixels changed"
  note "key $key: $changed pixels, pressed again the same frame"
done

read -r _ _ w0 h0 < <(window_geometry "$form")
xdotool key Return
deadline=$((SECONDS + 30))
while read -r _ _ w h < <(window_geometry "$form") && [ "$w" -le "$w0" ]; do
  [ $SECONDS -lt $deadline ] || fail "Enter did not maximise the window (${w}x$h)"
  sleep 0.2
done
xdotool key Return
deadline=$((SECONDS + 30))
while read -r _ _ w h < <(window_geometry "$form") && [ "$w" != "$w0" ] || [ "$h" != "$h0" ]; do
  [ $SECONDS -lt $deadline ] || fail "Enter again did not restore the window (${w}x$h, was ${w0}x$h0)"
  sleep 0.2
done
note "Enter maximises and restores"
centre
still_shot "after restoring"
base=$SHOT

# Left drag, released while moving: the scene turns and keeps turning.
xdotool mousemove "$CX" "$CY" mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove "$((CX + 8 * step))" "$((CY + 3 * step))"; done
xdotool mouseup 1
changed_since "$base" "a left drag did not turn the scene"
previous=$SHOT
sleep 0.5
changed_since "$previous" "released while moving, the scene does not keep turning"
stop_with_click "after stopping the flick"
note "left drag turns, a flick keeps turning, a click stops it"

xdotool mousemove "$CX" "$CY" mousedown 3
for step in 1 2 3 4 5 6; do xdotool mousemove "$((CX + 10 * step))" "$((CY - 5 * step))"; done
xdotool mouseup 3
still_shot "after a right drag"
[ "$(differing "$base" "$SHOT")" -gt 0 ] || fail "a right drag did not pan the scene"
base=$SHOT
xdotool click 4
still_shot "after the wheel"
[ "$(differing "$base" "$SHOT")" -gt 0 ] || fail "the wheel did not zoom"
note "right drag pans, the wheel zooms"

WINDOW=$form
end_with_escape 60 || fail "Esc did not end the program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: the Windows demo under Wine: boxes, caption, F1, keys, Enter, drag, flick, pan, wheel, Esc with 0"
