#!/usr/bin/env bash
# Start-up faults: each of the three set-up failures, injected, shows its message in a real
# box that is closed by a real key press; the program then stays up, and Esc ends it with
# exit code 0. A second pass answers the boxes automatically and checks the same.
#   faults.sh DEMO
demo=$1
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

declare -A message=(
  [ChoosePixelFormat]="Nie udało się ustalić formatu pikseli"
  [wglCreateContext]="Nie udało się pobrać uchwytu kontekstu grafiki"
  [wglMakeCurrent]="Inicjacja grafiki OpenGL nie powiodła się"
)
known="${message[ChoosePixelFormat]}|${message[wglCreateContext]}|${message[wglMakeCurrent]}"

for auto in 0 1; do
  for failure in ChoosePixelFormat wglCreateContext wglMakeCurrent; do
    what="$failure (boxes $([ $auto = 1 ] && echo answered by the harness || echo closed by Return))"
    log="$work/boxes-$failure-$auto.log"
    : >"$log"
    if [ $auto = 1 ]; then
      export KADRANT_TEST_BOX_AUTO=1
    else
      unset KADRANT_TEST_BOX_AUTO
    fi
    WINDOW=
    start_program --dir "$(dirname "$demo")" env KADRANT_TEST_FAIL=$failure KADRANT_TEST_BOX_LOG="$log" "$demo"
    # close every box the start-up shows, until the main window is up
    closed=0 end=$((SECONDS + 60)) win=
    while [ $SECONDS -lt $end ]; do
      program_alive || fail "$what: the demo ended during start-up: $(program_log_tail)"
      win=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Kadrant, OpenGL' 2>/dev/null | head -n1)
      WINDOW=$win
      if box=$(other_window); then
        focus "$box"
        xdotool key Return
        closed=$((closed + 1))
        # wait for that box to go before looking again
        for _ in $(seq 1 50); do
          xdotool getwindowname "$box" >/dev/null 2>&1 && xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || break
          sleep 0.1
        done
        continue
      fi
      # up, and every box logged so far has been seen and closed (a box is logged before it maps)
      if [ -n "$win" ] && { [ $auto = 1 ] || [ "$closed" -ge "$(wc -l <"$log")" ]; }; then
        break
      fi
      sleep 0.2
    done
    [ -n "$win" ] || fail "$what: the main window never showed"
    [ -s "$log" ] || fail "$what: no box was shown"
    first=$(head -n1 "$log" | cut -f3)
    [ "$first" = "${message[$failure]}" ] || fail "$what: the first box says \"$first\", not \"${message[$failure]}\""
    # every box of the start-up is one of the three set-up messages (one cause may show more)
    while IFS=$'\t' read -r _ _ text; do
      [[ "$text" =~ ^($known)$ ]] || fail "$what: unexpected box \"$text\""
    done <"$log"
    if [ $auto = 0 ]; then
      [ "$closed" -ge "$(wc -l <"$log")" ] || fail "$what: $(wc -l <"$log") boxes logged, $closed closed by Return"
    fi
    # the program stays up with its window
    sleep 2
    program_alive || fail "$what: the demo ended after its boxes"
    xwininfo -id "$win" 2>/dev/null | grep -q IsViewable || fail "$what: the window went away"
    WINDOW=$win
    end_with_escape 30 || fail "$what: Esc did not end the demo"
    [ "$PROGRAM_STATUS" = 0 ] || fail "$what: Esc ended the demo with $PROGRAM_STATUS: $(program_log_tail)"
    note "$what: $(wc -l <"$log") box(es), first \"$first\", exit code 0"
  done
done
echo "faults: passed"
