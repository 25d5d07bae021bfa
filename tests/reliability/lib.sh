# Shared helpers of the reliability tests (sourced). They drive the demo with real X input
# (xdotool sends through XTest) in the X server that tests/run-in-x.sh started.
#   KADRANT_EXE   the demo executable; it runs in its own folder, beside its textures
set -u
# the main window's caption begins so (another program on the framework may be named)
main_name=${KADRANT_TEST_MAIN_NAME:-^Kadrant, OpenGL}

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*" >&2; }

work=$(mktemp -d)
trap 'cleanup' EXIT
cleanup() {
  if [ -n "${demo_pid:-}" ] && kill -0 "$demo_pid" 2>/dev/null; then
    kill "$demo_pid" 2>/dev/null
    wait "$demo_pid" 2>/dev/null
  fi
  rm -rf "$work"
}

# Starts the demo in the background in its folder: start_demo [wrapper and its arguments...].
# Its stderr goes to $work/stderr; demo_pid is the process (the wrapper's, which execs it).
start_demo() {
  local dir
  dir=$(dirname "$KADRANT_EXE")
  (cd "$dir" && exec "$@" "$KADRANT_EXE" 2>"$work/stderr") &
  demo_pid=$!
}

alive() { kill -0 "$demo_pid" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$demo_pid/status" 2>/dev/null; }

# The demo's main window (its caption begins "Kadrant, OpenGL"), once it is shown: the id on
# stdout. wait_main_window TIMEOUT_SECONDS
wait_main_window() {
  local end=$((SECONDS + $1)) id
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --onlyvisible --name "$main_name" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    alive || fail "the demo ended before its window was shown: $(tail -n 20 "$work/stderr")"
    sleep 0.2
  done
  fail "no demo window within $1 s"
}

# A shown window of the demo's process other than its main window (a message box), or none.
other_window() {
  local id name
  for id in $(xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null)
    [[ "$name" =~ $main_name ]] && continue
    echo "$id"
    return 0
  done
  return 1
}

# Gives the window the keyboard focus (with a window manager through it, else directly).
focus() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1
}

# Waits for the demo to end and sets rc to its exit status (not in a subshell: only this
# shell can wait for its child). wait_exit TIMEOUT_SECONDS
wait_exit() {
  local end=$((SECONDS + $1))
  while [ $SECONDS -lt $end ]; do
    if ! kill -0 "$demo_pid" 2>/dev/null || grep -q '^State:.*Z' "/proc/$demo_pid/status" 2>/dev/null; then
      wait "$demo_pid"
      rc=$?
      demo_pid=
      return 0
    fi
    sleep 0.2
  done
  fail "the demo did not end within $1 s"
}

# Client geometry of a window: "x y w h" (root coordinates).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

# Screenshot of the window's client area as it is on the screen: shot WINDOW FILE
shot() {
  local g
  read -r x y w h < <(geometry "$1")
  import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# Fraction (0..1) of pixels in the picture that are not near black, and of those that are
# clearly red (the floor's red squares): picture_stats FILE -> "lit red"
picture_stats() {
  local lit red
  lit=$(convert "$1" -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
  red=$(convert "$1" -fx '(r > 0.35 && r > 1.6*g && r > 1.6*b) ? 1 : 0' -format '%[fx:mean]' info:)
  echo "$lit $red"
}

# Checks that the demo's scene is on screen: enough lit pixels. The red of the floor is only
# reported: the scene keeps turning, and at some angles the floor is edge-on or dimly lit.
# picture_ok WINDOW WHAT
picture_ok() {
  local f="$work/shot-$RANDOM.png" lit red
  sleep 0.5
  shot "$1" "$f" || fail "$2: no screenshot"
  read -r lit red < <(picture_stats "$f")
  note "$2: lit $lit, red $red"
  awk -v l="$lit" 'BEGIN{exit !(l > 0.03)}' ||
    { cp "$f" "${KADRANT_FAIL_DIR:-/tmp}/kadrant-$2.png" 2>/dev/null; fail "$2: the scene is not on screen (lit $lit, red $red)"; }
}
