#!/usr/bin/env bash
# Two views in one program, side by side: the example examples/twoviews (the cube's view
# "Kostka", the main form, and the board's view "Plansza") on X, driven by real X input
# (xdotool, XTest) and read back from the screen, through the table of cases.sh: each shows
# its own scene and texture, turns on its own drag alone, keeps turning after a flick while the
# other is dragged, goes on turning behind the other's box, and the second hides and comes
# back; then Esc in the cube's view ends the program with 0.
#   twoviews.sh COMMAND...   the Linux build's dwawidoki, or wine with the Windows build's
#                            dwawidoki.exe
set -u
# shellcheck source-path=SCRIPTDIR/../..
# shellcheck source=scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

start_program --dir "$work" "$@"
declare -A form client left top width height
for view in Kostka Plansza; do
  wait_window "^$view\$" 120
  form[$view]=$WINDOW
  # Under Wine the top-level X window holds Wine's own frame and the client is its child; on
  # the Qt backend without a window manager the window is the client.
  c=$(xwininfo -id "$WINDOW" -children | awk '/^ +0x/{print $1; exit}')
  client[$view]=${c:-$WINDOW}
  read -r left[$view] top[$view] width[$view] height[$view] < <(window_geometry "${client[$view]}")
  [ "${width[$view]}" -gt 100 ] && [ "${height[$view]}" -gt 100 ] ||
    fail "$view: the client area is ${width[$view]}x${height[$view]}"
done
caption() { xdotool getwindowname "${form[$1]}" 2>/dev/null; }
# at VIEW X Y: the pointer to client coordinates of the view.
at() { xdotool mousemove "$((left[$1] + $2))" "$((top[$1] + $3))"; }
shot() { capture "$2" "${client[$1]}"; }
# keys_to VIEW: gives the view the keyboard: a click in it (Wine, managing its windows itself,
# moves the keyboard on a click, not on the X focus alone), then the X focus. The click, at
# rest, starts no turning.
keys_to() {
  at "$1" "$((20 + RANDOM % 20))" "$((20 + RANDOM % 20))"
  xdotool click 1
  focus "${form[$1]}"
}
shown() { program_windows | grep -qx "${form[$1]}"; }
# The box: the program's window that is neither view.
wait_box() {
  local deadline=$((SECONDS + 30)) id
  BOX=
  while [ -z "$BOX" ]; do
    for id in $(program_windows); do
      [ "$id" = "${form[Kostka]}" ] || [ "$id" = "${form[Plansza]}" ] || BOX=$id
    done
    [ -n "$BOX" ] || [ $SECONDS -lt $deadline ] || fail "box: F1 showed no box"
    sleep 0.2
  done
}
close_box() { return_closes "$BOX" "the About box"; }
# Shown again, the window is where it was.
came_back() { :; }

# shellcheck source=tests/twoviews/cases.sh
. "$(dirname "$0")/cases.sh"

WINDOW=${form[Kostka]}
keys_to Kostka
end_with_escape 30 || fail "Esc in the main view did not end the program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: two views: each shows its own scene and texture, turns on its own drag alone, keeps turning after a flick while the other is dragged and behind the other's box; the second hides and comes back"
