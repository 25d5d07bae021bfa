#!/usr/bin/env bash
# check-no-seams.sh <kadrant launcher> <demo program> <work folder>
# The installed demo carries no test seam: the environment variables of the test library
# (KADRANT_TEST_FAIL, KADRANT_TEST_BOX_AUTO, KADRANT_TEST_BOX_LOG) change nothing in it. Runs
# inside an X server of its own.
#   1. Started by its launcher with every set-up call named in KADRANT_TEST_FAIL, it shows no
#      box and draws its lit scene; Esc ends it with 0.
#   2. The program itself, started from a folder without textures with KADRANT_TEST_BOX_AUTO=1
#      and KADRANT_TEST_BOX_LOG=FILE, shows each of its three missing-texture boxes as a real
#      window, which a real Return closes; then its window comes up, F1 shows its help in a real
#      box too, Esc ends it with 0, and FILE never appears.
set -u
here=$(dirname "$(readlink -f "$0")")
launcher=$(readlink -f "$1") program=$(readlink -f "$2") out=$3
# shellcheck source=../../scripts/lib/x-session.sh
. "$here/../../scripts/lib/x-session.sh"
mkdir -p "$out"
cd "$out" || exit 1

# -- 1. injected failures ------------------------------------------------------------------
WINDOW=
start_program --log "$out/fail.log" env KADRANT_TEST_FAIL=ChoosePixelFormat,wglCreateContext,wglMakeCurrent "$launcher"
# A box of a set-up failure would come before the window: none may show while it starts.
deadline=$((SECONDS + 120))
until win=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Kadrant, OpenGL' 2>/dev/null | head -n1) &&
  [ -n "$win" ]; do
  program_alive || fail "the demo ended during start-up: $(program_log_tail)"
  # The main window itself may have come up since the look-up above: only another one is a box.
  if box=$(other_window); then
    name=$(xdotool getwindowname "$box" 2>/dev/null)
    case "$name" in
      "Kadrant, OpenGL"*) ;;
      *) fail "with KADRANT_TEST_FAIL set the demo showed a box ($name)" ;;
    esac
  fi
  [ $SECONDS -lt $deadline ] || fail "with KADRANT_TEST_FAIL set the demo's window never showed"
  sleep 0.2
done
wait_window '^Kadrant, OpenGL' 10
wait_lit_scene "$out/fail-frame.png" 60 ||
  fail "with KADRANT_TEST_FAIL set: $LIT of the window lit in $COLOURS colours; want a lit scene; see $out/fail-frame.png"
other_window >/dev/null && fail "with KADRANT_TEST_FAIL set a box is open beside the scene"
end_with_escape 60 || fail "the demo did not end on Esc"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the demo ended with status $PROGRAM_STATUS after Esc"
note "KADRANT_TEST_FAIL: no box, the scene drawn ($LIT lit, $COLOURS colours), exit code 0"

# -- 2. boxes neither answered nor logged ----------------------------------------------------
empty=$out/no-textures
log=$out/boxes.log
mkdir -p "$empty"
rm -f "$log"

# close_box WHAT [BEFORE-WINDOW]: waits for a real box of the program beside WINDOW (none yet: any window of the
# program that is not the main one), closes it with Return and waits for it to go; with BEFORE-WINDOW it also checks that the main window is not yet shown.
close_box() {
  local what=$1 deadline=$((SECONDS + 60)) box
  until box=$(other_window); do
    program_alive || fail "the demo ended while $what was awaited: $(program_log_tail)"
    [ $SECONDS -lt $deadline ] || fail "no real box for $what"
    sleep 0.2
  done
  # the main window is shown only after the constructor: not while the texture boxes come
  [ -z "${2:-}" ] || ! xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Kadrant, OpenGL' >/dev/null 2>&1 ||
    fail "the main window showed while the box for $what was open"
  focus "$box"
  xdotool key Return
  deadline=$((SECONDS + 30))
  while xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; do
    [ $SECONDS -lt $deadline ] || fail "the box for $what did not close on Return"
    sleep 0.1
  done
}

WINDOW=
start_program --dir "$empty" --log "$out/boxes-program.log" \
  env KADRANT_TEST_BOX_AUTO=1 KADRANT_TEST_BOX_LOG="$log" "$program"
for texture in tekstura1.bmp tekstura2.bmp tekstura3.bmp; do
  close_box "the missing $texture" before-window
done
wait_window '^Kadrant, OpenGL' 60
focus "$WINDOW"
xdotool key F1
close_box "the help box (F1)"
end_with_escape 60 || fail "the demo did not end on Esc"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the demo ended with status $PROGRAM_STATUS after Esc"
[ ! -e "$log" ] || fail "the installed demo wrote the box log $log: $(head -n 3 "$log")"
note "KADRANT_TEST_BOX_AUTO, KADRANT_TEST_BOX_LOG: four real boxes closed by Return, no log, exit code 0"
echo "PASS: the installed demo takes none of the test seams' variables"
