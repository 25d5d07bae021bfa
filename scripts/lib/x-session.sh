# shellcheck shell=bash
# The X session of the scripts and the script-driven tests (sourced, not run): start a
# program, find its own visible window, drive it and read it back from the X server, end it
# with Esc. Every wait has a deadline and fails with a message that says what it waited for.
# Runs inside an X server (tests/run-in-x.sh makes one); xdotool sends the input through XTest.
# The other shell libraries beside it: options.sh (the entry scripts' options), stages.sh (parts
# run and timed as stages) and windows.sh (the Windows architectures, the tests' Wine prefix,
# the check of a program's DLL imports).
#
#   start_program [--dir DIR] [--log FILE] COMMAND...   sets PROGRAM_PID
#   program_alive
#   program_windows                   the program's visible windows
#   wait_window PATTERN [SECONDS]     the program's visible window whose name matches; sets
#                                     WINDOW and its client area WIN_X, WIN_Y, WIN_W, WIN_H
#   window_geometry WIN               "x y w h" of the client area, root coordinates
#   frame_geometry WIN                "x y w h" with the window manager's frame, if any
#   other_window                      a visible window of the program other than WINDOW
#   focus WIN
#   capture FILE [WIN] [--frame]      the window (WINDOW) as the screen shows it, as a PNG
#   wait_program_exit SECONDS         sets PROGRAM_STATUS; false when it did not end in time
#   end_with_escape [SECONDS]         Esc to WINDOW, then wait_program_exit; a program that has
#                                     not ended by then is killed, with a line saying so
#   rgb_at, lit_fraction, colour_count, picture_stats: what a picture shows (ImageMagick)
#   wait_lit_scene FILE SECONDS       captures WINDOW into FILE until it shows a lit scene; sets
#                                     LIT and COLOURS; false at the deadline
#
# $work is a temporary folder of the caller's session, removed at exit together with a program
# that is still running; on_exit adds a command to run then.
set -u

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
note() { echo "-- $*" >&2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kadrant-session.XXXXXX")
PROGRAM_PID=
PROGRAM_EXE=
exit_hooks=()
on_exit() { exit_hooks+=("$*"); }
session_cleanup() {
  local hook
  for hook in "${exit_hooks[@]}"; do eval "$hook"; done
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    # shellcheck disable=SC2046 # one word per process id
    kill $(program_pids) 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
  fi
  rm -rf "$work"
}
trap session_cleanup EXIT

# start_program [--dir DIR] [--log FILE] COMMAND...: runs the command in the background, in DIR
# if given (the demo reads its textures from its working folder), its output in FILE (default
# $work/program.log). The command must exec the program (env, valgrind and apitrace do), so
# that PROGRAM_PID is the program's own process and its windows carry that id.
start_program() {
  local dir=. log="$work/program.log"
  while [ $# -gt 0 ]; do
    case "$1" in
      --dir) dir=$2; shift 2 ;;
      --log) log=$2; shift 2 ;;
      *) break ;;
    esac
  done
  PROGRAM_LOG=$log
  PROGRAM_EXE=
  local word
  for word in "$@"; do
    word=${word//\\//}
    word=${word,,}
    case "$word" in *.exe) PROGRAM_EXE=${word##*/}; break ;; esac
  done
  (cd "$dir" && exec "$@" >"$log" 2>&1) &
  PROGRAM_PID=$!
}

# program_pids: PROGRAM_PID and, when that is Wine's start.exe, the process it started. Wine's
# 32-bit loader, when it is installed, runs a 64-bit program through start.exe /exec, which
# starts the program in a process of its own (not a child of start.exe) and waits for it,
# passing on its exit status; the program's windows carry that process's id. It is the process
# in the same Wine prefix, started after start.exe, that runs the first .exe of the command
# start_program was given (start.exe's own command line is soon overwritten).
program_pids() {
  [ -n "$PROGRAM_PID" ] || return 0
  echo "$PROGRAM_PID"
  [ -n "$PROGRAM_EXE" ] || return 0
  local comm prefix since p first
  read -r comm 2>/dev/null <"/proc/$PROGRAM_PID/comm" || return 0
  [ "$comm" = start.exe ] || return 0
  prefix=$(tr '\0' '\n' <"/proc/$PROGRAM_PID/environ" 2>/dev/null | grep '^WINEPREFIX=')
  since=$(awk '{print $22}' "/proc/$PROGRAM_PID/stat" 2>/dev/null)
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    # The kernel keeps the first 15 characters of a process's name.
    read -r comm 2>/dev/null <"/proc/$p/comm" || continue
    [ "${comm,,}" = "${PROGRAM_EXE:0:15}" ] && [ "$p" != "$PROGRAM_PID" ] || continue
    first=$(head -z -n 1 "/proc/$p/cmdline" 2>/dev/null | tr -d '\0')
    first=${first//\\//}
    first=${first,,}
    [ "${first##*/}" = "$PROGRAM_EXE" ] || continue
    [ "$(tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep '^WINEPREFIX=')" = "$prefix" ] || continue
    [ "$(awk '{print $22}' "/proc/$p/stat" 2>/dev/null)" -ge "${since:-0}" ] 2>/dev/null || continue
    echo "$p"
    return 0
  done
}

# program_windows: the program's visible windows (of the processes program_pids names).
program_windows() {
  local p
  for p in $(program_pids); do
    xdotool search --onlyvisible --pid "$p" 2>/dev/null
  done
}

# A program that has ended but was not waited for is a zombie: not alive.
program_alive() {
  [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null &&
    ! grep -q '^State:.*Z' "/proc/$PROGRAM_PID/status" 2>/dev/null
}

program_log_tail() { tail -n 20 "$PROGRAM_LOG" 2>/dev/null; }

window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

# The frame's extents come from the window manager (_NET_FRAME_EXTENTS: left, right, top,
# bottom); without one the frame is the client area.
frame_geometry() {
  local x y w h l=0 r=0 t=0 b=0 extents
  read -r x y w h < <(window_geometry "$1")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  [ -n "$extents" ] && read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# wait_window PATTERN [SECONDS]: the program's own visible window whose name matches PATTERN
# (an extended regular expression). Only windows of PROGRAM_PID count: a toolkit's hidden
# helper windows and other programs' windows never match.
wait_window() {
  local pattern=$1 deadline=$((SECONDS + ${2:-120})) id
  while :; do
    for id in $(program_windows); do
      if xdotool getwindowname "$id" 2>/dev/null | grep -qE -- "$pattern"; then
        WINDOW=$id
        # shellcheck disable=SC2034 # WIN_X and WIN_Y are for the caller
        read -r WIN_X WIN_Y WIN_W WIN_H < <(window_geometry "$WINDOW")
        [ "$WIN_W" -gt 0 ] && [ "$WIN_H" -gt 0 ] || fail "window $WINDOW has no size"
        return 0
      fi
    done
    program_alive || fail "the program ended before a window named /$pattern/ appeared: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] ||
      fail "no window of the program named /$pattern/ within the deadline; its windows: $(for id in $(program_windows); do xdotool getwindowname "$id"; done 2>/dev/null | tr '\n' '|')"
    sleep 0.2
  done
}

# A visible window of the program other than WINDOW (a message box), or false.
other_window() {
  local id
  for id in $(program_windows); do
    [ "$id" = "${WINDOW:-}" ] && continue
    echo "$id"
    return 0
  done
  return 1
}

# Gives the window the keyboard (through the window manager when there is one).
focus() {
  timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"
}

# return_closes BOX WHAT [SECONDS]: gives the box the keyboard, presses Return and waits until
# the box is no longer on screen; fails naming WHAT when it stays.
return_closes() {
  local box=$1 what=$2 deadline=$((SECONDS + ${3:-30}))
  focus "$box"
  xdotool key Return
  while program_windows | grep -qx "$box"; do
    [ $SECONDS -lt $deadline ] || fail "$what did not close on Return"
    sleep 0.2
  done
}

# capture FILE [WIN] [--frame]: the window's client area (with --frame: and the window
# manager's frame around it) as the screen shows it.
capture() {
  local file=$1 win=${2:-$WINDOW} x y w h
  if [ "${3:-}" = --frame ]; then
    read -r x y w h < <(frame_geometry "$win")
  else
    read -r x y w h < <(window_geometry "$win")
  fi
  import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$file" || fail "import could not read the screen"
}

# wait_program_exit SECONDS: waits for the program to end and sets PROGRAM_STATUS to its exit
# status (in this shell: only the shell that started it can wait for it); false at the deadline.
wait_program_exit() {
  local deadline=$((SECONDS + $1))
  while program_alive; do
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.2
  done
  wait "$PROGRAM_PID"
  PROGRAM_STATUS=$?
  PROGRAM_PID=
  return 0
}

# end_with_escape [SECONDS]: presses Esc in WINDOW and waits for the program to end (sets
# PROGRAM_STATUS). One that is still running after SECONDS (default 30) is killed, and the
# function says so and returns false.
end_with_escape() {
  local seconds=${1:-30}
  # Real input (XTest) to the focused window: a program may ignore keys sent to a window.
  focus "$WINDOW"
  xdotool key Escape
  wait_program_exit "$seconds" && return 0
  echo "the program did not end within $seconds s of Esc; killing it" >&2
  local pids
  pids=$(program_pids)
  kill $pids 2>/dev/null
  sleep 1
  kill -9 $pids 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  # shellcheck disable=SC2034 # for the caller
  PROGRAM_STATUS=
  PROGRAM_PID=
  return 1
}

# rgb_at <png> <x> <y> [size]: mean colour of the size x size patch centred on (x, y), "r g b".
rgb_at() {
  local size=${4:-9} half
  half=$((size / 2))
  convert "$1" -crop "${size}x${size}+$(($2 - half))+$(($3 - half))" +repage -scale '1x1!' \
    -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# lit_fraction <png>: the fraction of pixels brighter than 8 per cent grey, 0 to 1.
lit_fraction() {
  convert "$1" -colorspace gray -threshold 8% -format '%[fx:mean]' info:
}

# colour_count <png>: how many different colours the picture holds.
colour_count() {
  convert "$1" -format '%k' info:
}

# picture_stats <png>: "lit red", the fractions of pixels that are not near black and of those
# that are clearly red (the demo floor's red squares).
picture_stats() {
  local lit red
  lit=$(lit_fraction "$1")
  red=$(convert "$1" -fx '(r > 0.35 && r > 1.6*g && r > 1.6*b) ? 1 : 0' -format '%[fx:mean]' info:)
  echo "$lit $red"
}

# wait_lit_scene FILE SECONDS: captures WINDOW into FILE until the picture is a lit scene in many
# shades, not a black or a flat window, and sets LIT and COLOURS to what the last capture showed;
# false when SECONDS pass first. The demo's black background leaves most of the window dark; its
# textured cube alone lights some 5 per cent of it (more once a turn shows the floor and the
# mirror image), in many shades.
wait_lit_scene() {
  local deadline=$((SECONDS + $2))
  while :; do
    capture "$1"
    LIT=$(lit_fraction "$1")
    COLOURS=$(colour_count "$1")
    awk -v f="$LIT" 'BEGIN { exit !(f > 0.02 && f < 0.95) }' && [ "$COLOURS" -gt 200 ] && return 0
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

# picture_ok WIN WHAT: the demo's scene is on the screen: enough lit pixels. The red of the
# floor is only reported: the scene keeps turning, and at some angles the floor is edge-on.
picture_ok() {
  local f="$work/shot-$RANDOM.png" lit red
  sleep 0.5
  capture "$f" "$1"
  read -r lit red < <(picture_stats "$f")
  note "$2: lit $lit, red $red"
  awk -v l="$lit" 'BEGIN{exit !(l > 0.03)}' ||
    { cp "$f" "${KADRANT_FAIL_DIR:-${TMPDIR:-/tmp}}/kadrant-$2.png" 2>/dev/null; fail "$2: the scene is not on screen (lit $lit, red $red)"; }
}
