# Helpers for the end-to-end scripts, sourced inside an X server of their own (tests/run-in-x.sh):
# start a program, find its window, read its pixels back from the screen, end it with Esc.
# Every wait has a deadline and fails with a message saying what it waited for.

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_program <log> <command>...: runs the command in the background; sets PROGRAM_PID.
start_program() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  PROGRAM_PID=$!
}

# wait_window <name regex> [seconds]: waits until a visible window's name matches; sets WINDOW,
# WIN_X, WIN_Y, WIN_W, WIN_H (client area, in root coordinates: the tests run without a
# window manager, so the window is the client area).
wait_window() {
  local pattern=$1 deadline=$((SECONDS + ${2:-120})) id
  while :; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || { wait "$PROGRAM_PID"; fail "the program ended (status $?) before a window named /$pattern/ appeared"; }
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    [ $SECONDS -lt $deadline ] || fail "no window named /$pattern/ within the deadline; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
    sleep 0.2
  done
  WINDOW=$id
  eval "$(xdotool getwindowgeometry --shell "$WINDOW" | sed 's/^/WIN_/')"
  WIN_W=$WIN_WIDTH
  WIN_H=$WIN_HEIGHT
  [ "$WIN_W" -gt 0 ] && [ "$WIN_H" -gt 0 ] || fail "window $WINDOW has no size"
}

# capture <png>: the window's area of the screen, as the user sees it.
capture() {
  import -window root -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$1" ||
    fail "import could not read the screen"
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

# press_escape_and_wait [seconds]: gives the window the keyboard, presses Esc and waits for the
# program to end; returns with its exit status in PROGRAM_STATUS.
press_escape_and_wait() {
  local deadline=$((SECONDS + ${1:-60}))
  timeout 10 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
  xdotool key Escape
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { kill "$PROGRAM_PID"; fail "the program did not end after Esc"; }
    sleep 0.2
  done
  wait "$PROGRAM_PID"
  PROGRAM_STATUS=$?
}
