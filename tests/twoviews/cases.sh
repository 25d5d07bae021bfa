# shellcheck shell=bash disable=SC2154  # work, width and height come from the front end
# The table of cases of the two-view test (tests/twoviews/twoviews.sh on X, under Wine too;
# tests/wayland/twoviews-wayland.sh under weston), sourced after the front end has found the two
# views of examples/twoviews and defined, for a view ("Kostka", the main form, or "Plansza"):
#   width[VIEW], height[VIEW]   its client area
#   caption VIEW                its caption now
#   at VIEW X Y                 the pointer to client coordinates of the view
#   shot VIEW FILE              a picture of its client area as the screen shows it
#   keys_to VIEW                gives it the keyboard
#   shown VIEW                  whether it is on the screen
#   wait_box, close_box         waits until the program shows a box; gives it Return and waits
#                               until it is gone
#   came_back VIEW              after it was shown again, finds it where the front end wants it
# and the session library's fail, note, rgb_at, program_alive and program_log_tail. Runs:
#   scene   each window shows its own background in a corner and its own texture (red and
#           white on the cube, green and white on the board), none of the other's;
#   drag    a left drag in each view turns that view alone: its caption's Phi grows by a fifth
#           of the drag's pixels, the other view's caption and picture stay as they were;
#   flick   a flick in one keeps it turning (its speed read-out goes on changing, its picture
#           moves) while the other is dragged, and the other turns by its own drag;
#   box     F1 in the cube's view opens a box, and the board's view goes on turning behind it;
#   hide    Esc in the board's view hides it and the program goes on; P in the cube's view
#           shows it again, with its scene.
# The front end then ends the program with Esc in the cube's view.

# The table of views: name, background (KolorTla of its form file, as "r g b"), the texture's
# colour that the view shows and the other's that it must not.
views=(Kostka Plansza)
declare -A background=([Kostka]="16 24 64" [Plansza]="48 48 48")
declare -A own=([Kostka]=red [Plansza]=green)
declare -A others=([Kostka]=green [Plansza]=red)
other_of() { [ "$1" = Kostka ] && echo Plansza || echo Kostka; }

# fraction PNG COLOUR: the fraction of pixels clearly of that hue (a lit texel of the checker).
fraction() {
  local fx
  case "$2" in
    red) fx='(r > 0.3 && r > 2*g && r > 2*b)' ;;
    green) fx='(g > 0.3 && g > 2*r && g > 2*b)' ;;
  esac
  convert "$1" -fx "$fx ? 1 : 0" -format '%[fx:mean]' info:
}
# differs A B: the two pictures differ in more than a few pixels.
differs() {
  local n
  n=$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{print int($1)}')
  [ "${n:-0}" -gt 20 ]
}
readout='Phi=(-?[0-9]+)'
# phi VIEW: the Phi of the camera read-out in the view's caption.
phi() {
  local c
  c=$(caption "$1")
  [[ "$c" =~ ^Kamera:.*$readout ]] || fail "$1: not a camera read-out: '$c'"
  echo "${BASH_REMATCH[1]}"
}
# camera VIEW: a wheel step in the middle makes the view write its camera read-out afresh (the
# steps go away and back by turns).
wheel=5
camera() {
  local before deadline=$((SECONDS + 30))
  before=$(caption "$1")
  at "$1" "$((width[$1] / 2))" "$((height[$1] / 2))"
  xdotool click "$wheel"
  wheel=$((9 - wheel))
  until c=$(caption "$1"); [ "$c" != "$before" ] && [[ "$c" =~ ^Kamera: ]]; do
    [ $SECONDS -lt $deadline ] || fail "$1: a wheel step wrote no new camera read-out ('$c')"
    sleep 0.1
  done
}
# wait_caption VIEW REGEX SECONDS: until the view's caption matches; false at the deadline.
wait_caption() {
  local deadline=$((SECONDS + $3))
  until [[ "$(caption "$1")" =~ $2 ]]; do
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# scene VIEW WHAT: the view shows its own background and texture, none of the other's.
scene() {
  local view=$1 f="$work/$1-$2.png" deadline=$((SECONDS + 60)) corner mine theirs
  while :; do
    shot "$view" "$f"
    corner=$(rgb_at "$f" 8 8 5)
    mine=$(fraction "$f" "${own[$view]}")
    theirs=$(fraction "$f" "${others[$view]}")
    [ "$corner" = "${background[$view]}" ] && awk -v m="$mine" -v t="$theirs" 'BEGIN { exit !(m > 0.02 && t < 0.001) }' &&
      break
    [ $SECONDS -lt $deadline ] || {
      cp "$f" "${KADRANT_FAIL_DIR:-${TMPDIR:-/tmp}}/kadrant-twoviews-$view-$2.png" 2>/dev/null
      fail "$view, $2: corner $corner (want ${background[$view]}), ${own[$view]} $mine (want > 0.02), ${others[$view]} $theirs (want none)"
    }
    sleep 0.5
  done
  note "$view, $2: its own scene (corner $corner, ${own[$view]} $mine, ${others[$view]} $theirs)"
}

# drag VIEW DX: a left drag from beside the middle, DX pixels to the right in steps of 10,
# released at rest (the right button pressed first zeroes the speeds, so no free rotation).
# Each view's presses go to places of its own: presses one after the other in one place would
# be double clicks (the Win32 window class asks for them), which the view leaves alone.
drag() {
  local view=$1 x y step
  x=$((width[$view] / 2 - $2 / 2)) y=$((height[$view] / 2 + RANDOM % 20))
  at "$view" "$x" "$y"
  xdotool mousedown 1
  for ((step = 10; step <= $2; step += 10)); do
    at "$view" "$((x + step))" "$y"
    sleep 0.05
  done
  xdotool mousedown 3
  xdotool mouseup 1
  xdotool mouseup 3
}

# scene: each window shows its own scene.
for view in "${views[@]}"; do scene "$view" start; done

# drag: each view turns on its own drag alone.
for view in "${views[@]}"; do camera "$view"; done
for view in "${views[@]}"; do
  other=$(other_of "$view")
  before=$(phi "$view")
  other_caption=$(caption "$other")
  # The pointer out of the other view, which is looked at (weston's pictures show the pointer).
  at "$view" 5 5
  sleep 0.3
  shot "$other" "$work/other-before.png"
  drag "$view" 60
  # 60 pixels to the right: 12 degrees.
  deadline=$((SECONDS + 30))
  until [ "$(phi "$view")" = "$(((before + 12) % 360))" ]; do
    [ $SECONDS -lt $deadline ] || fail "$view, drag: Phi went from $before to $(phi "$view"), want $(((before + 12) % 360))"
    sleep 0.1
  done
  sleep 0.5
  [ "$(caption "$other")" = "$other_caption" ] || fail "$view, drag: the caption of $other changed to '$(caption "$other")'"
  shot "$other" "$work/other-after.png"
  differs "$work/other-before.png" "$work/other-after.png" && fail "$view, drag: the picture of $other changed"
  scene "$view" "after its drag"
  note "$view, drag: Phi $before -> $(phi "$view"), $other unchanged"
done

# flick VIEW: a left drag released while moving, 8 pixels a move: free rotation starts.
flick() {
  local x=$((width[$1] / 2 - 40)) y=$((height[$1] / 2 - 20)) step
  at "$1" "$x" "$y"
  xdotool mousedown 1
  for step in 1 2 3 4; do at "$1" "$((x + 8 * step))" "$y"; done
  xdotool mouseup 1
  wait_caption "$1" '^Szybkosc obrotow: Phi=[1-9]' 30 || fail "$1, flick: no free rotation ('$(caption "$1")')"
}

# flick: one view keeps turning while the other is dragged.
for view in "${views[@]}"; do
  other=$(other_of "$view")
  flick "$view"
  camera "$other"
  before=$(phi "$other")
  # The other's drag, slowly, with pictures and speed read-outs of the turning view in between.
  ox=$((width[$other] / 2 - 30)) oy=$((height[$other] / 2 + 25))
  at "$other" "$ox" "$oy"
  xdotool mousedown 1
  turning=0
  shot "$view" "$work/turning-0.png"
  for step in 1 2 3 4 5 6; do
    at "$other" "$((ox + 10 * step))" "$oy"
    sleep 0.3
    shot "$view" "$work/turning-$step.png"
    differs "$work/turning-$((step - 1)).png" "$work/turning-$step.png" && turning=$((turning + 1))
  done
  speeds=$(caption "$view")
  xdotool mousedown 3
  xdotool mouseup 1
  xdotool mouseup 3
  [ "$turning" -ge 3 ] || fail "$view, flick: its picture moved in $turning of 6 steps of the drag in $other"
  [[ "$speeds" =~ ^Szybkosc\ obrotow:\ Phi=[1-9] ]] || fail "$view, flick: the speed read-out during the drag in $other is '$speeds'"
  deadline=$((SECONDS + 30))
  until [ "$(phi "$other")" = "$(((before + 12) % 360))" ]; do
    [ $SECONDS -lt $deadline ] || fail "$view, flick: $other's Phi went from $before to $(phi "$other"), want $(((before + 12) % 360))"
    sleep 0.1
  done
  # A click stops the flicked view.
  at "$view" "$((width[$view] / 2 + 30))" "$((height[$view] / 2 - 30))"
  xdotool click 1
  scene "$view" "after its flick"
  scene "$other" "after its drag during the flick"
  note "$view, flick: turned through $turning of 6 steps of $other's drag ('$speeds'), $other's Phi $before -> $(phi "$other")"
done

# box: F1 in the cube's view opens its About box; behind it the board's view, set turning,
# goes on turning in its own context; Return closes the box, and both views show their scenes.
flick Plansza
keys_to Kostka
xdotool key F1
wait_box
shot Plansza "$work/behind-0.png"
turning=0
for step in 1 2 3 4; do
  sleep 0.3
  shot Plansza "$work/behind-$step.png"
  differs "$work/behind-$((step - 1)).png" "$work/behind-$step.png" && turning=$((turning + 1))
done
[ "$turning" -ge 2 ] || fail "box: behind the box the board's picture moved in $turning of 4 pictures"
close_box
at Plansza "$((width[Plansza] / 2 + 30))" "$((height[Plansza] / 2 - 30))"
xdotool click 1
scene Kostka "after its box"
scene Plansza "turning behind the box"
note "box: the board turned in $turning of 4 pictures behind the cube's box"

# hide: Esc hides the board's view, the program goes on, P brings it back.
# key_to VIEW KEY SHOWN WHAT: the key in the view, then waits until the board's view is shown
# (SHOWN yes) or hidden (no); fails with WHAT.
key_to() {
  local deadline=$((SECONDS + 30))
  keys_to "$1"
  xdotool key "$2"
  until { shown Plansza && [ "$3" = yes ]; } || { ! shown Plansza && [ "$3" = no ]; }; do
    [ $SECONDS -lt $deadline ] || fail "hide: $4"
    sleep 0.2
  done
}
key_to Plansza Escape no "Esc did not hide the board's view"
sleep 1
program_alive || fail "hide: the program ended with the board's view: $(program_log_tail)"
scene Kostka "with the board's view hidden"
key_to Kostka p yes "P did not show the board's view again"
came_back Plansza
scene Plansza "shown again"

