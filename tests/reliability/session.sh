#!/usr/bin/env bash
# A scripted session of the demo driven by real X input: start, left and right drags, the
# wheel both ways, every key binding, F1 with its box opened and closed by a key press, a
# resize, Enter twice, Esc. With "valgrind" it runs under memcheck and must end with no
# invalid access and no definite leak outside the suppressed system libraries; without it
# (the sanitizer build) AddressSanitizer and LeakSanitizer watch the same session.
#   session.sh DEMO [valgrind SUPPRESSIONS]
demo=$1
mode=${2:-plain}
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

export KADRANT_TEST_BOX_LOG="$work/boxes.log"
wrapper=()
slow=60
if [ "$mode" = valgrind ]; then
  wrapper=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
           --show-leak-kinds=definite --errors-for-leak-kinds=definite
           --keep-debuginfo=yes --child-silent-after-fork=yes
           --suppressions="$3" --num-callers=40 --log-file="$work/valgrind.log")
  # llvmpipe's render threads only slow memcheck down
  export LP_NUM_THREADS=0
  slow=400
fi
start_program --dir "$(dirname "$demo")" "${wrapper[@]}" "$demo"
wait_window '^Kadrant, OpenGL' $slow
win=$WINDOW
note "window $win"
focus "$win"

read -r x y w h < <(window_geometry "$win")
cx=$((x + w / 2)) cy=$((y + h / 2))

drag() {  # drag BUTTON DX DY
  xdotool mousemove "$cx" "$cy" mousedown "$1"
  for i in 1 2 3 4 5; do
    xdotool mousemove $((cx + $2 * i / 5)) $((cy + $3 * i / 5))
    sleep 0.05
  done
  xdotool mouseup "$1"
}
drag 1 120 40
drag 3 -60 30
xdotool mousemove "$cx" "$cy" click --repeat 3 --delay 50 4 click --repeat 3 --delay 50 5

# every binding of the demo, twice so that each switch ends where it began
for k in 0 1 2 3 4 5 6 7 equal minus a b m n t; do
  xdotool key --delay 30 "$k" "$k"
done
program_alive || fail "the demo ended during the key presses"

# F1: the help box, shown for real, closed with Return
xdotool key F1
end=$((SECONDS + slow)); box=
while [ $SECONDS -lt $end ]; do
  box=$(other_window) && break
  program_alive || fail "the demo ended after F1"
  sleep 0.3
done
[ -n "$box" ] || fail "no help box after F1"
[ "$(xdotool getwindowname "$box")" = TKadrant ] || fail "the box after F1 is titled \"$(xdotool getwindowname "$box")\""
grep -q $'^TKadrant\t' "$KADRANT_TEST_BOX_LOG" || fail "the box log has no help box"
focus "$box"
xdotool key Return
end=$((SECONDS + slow))
while other_window >/dev/null; do
  [ $SECONDS -lt $end ] || fail "the help box did not close on Return"
  program_alive || fail "the demo ended while the help box was open"
  sleep 0.3
done
note "help box opened and closed"

focus "$win"
xdotool windowsize "$win" 640 360
end=$((SECONDS + slow))
until read -r _ _ w h < <(window_geometry "$win") && [ "$w" = 640 ] && [ "$h" = 360 ]; do
  [ $SECONDS -lt $end ] || fail "the window did not take the size 640 x 360 (it is $w x $h)"
  sleep 0.3
done
xdotool key Return
sleep 1
xdotool key Return
sleep 1
program_alive || fail "the demo ended after the resize and Enter"

end_with_escape $slow || fail "Esc did not end the demo within $slow s"
rc=$PROGRAM_STATUS
if [ "$mode" = valgrind ]; then
  grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:' "$work/valgrind.log" | sed 's/^==[0-9]*== //'
  if [ "$rc" != 0 ]; then
    cat "$work/valgrind.log" >&2
    fail "the demo under memcheck ended with $rc (99: memcheck found errors)"
  fi
  grep -q 'ERROR SUMMARY: 0 errors' "$work/valgrind.log" || { cat "$work/valgrind.log" >&2; fail "memcheck reported errors"; }
  grep -qE 'Invalid (read|write|free)' "$work/valgrind.log" && fail "invalid memory access"
else
  [ "$rc" = 0 ] || { cat "$PROGRAM_LOG" >&2; fail "the demo ended with $rc"; }
fi
echo "session: passed (exit code $rc)"
