#!/usr/bin/env bash
# The demo in a Wayland session, under weston, with DISPLAY unset: the platform picks Wayland
# by itself. weston draws no title bars, so Qt draws the window's own; the demo's frames then
# go through Qt's title-bar buffer.
#   1. weston's headless backend with its GL renderer: the window comes up with its title bar
#      and caption and shows the scene, the frames animate, the program stays up.
#   2. weston's X11 backend in an X server of its own (the only way to give weston real input
#      here), driven by xdotool: a click stops the turning, a left drag turns the scene, the
#      wheel zooms out, a right drag slides the scene, N puts up the room, F1 shows the help
#      box and Return closes it, Enter maximises and restores the window, Esc ends the program
#      with exit code 0.
# Pictures come from weston's screenshooter, of the whole output; the windows' captions and the
# pointer's place from weston's scene graph (weston-debug). Every wait follows what the
# pictures, the scene graph or the processes show, with a generous deadline. The frame probe,
# preloaded into the demo, checks that every frame the demo presents is the one its window
# shows (none lost, at any size).
#   wayland.sh DEMO FRAME_PROBE
set -u
demo=$1
probe=$2
[ -f "$probe" ] || { echo "FAIL: no frame probe at $probe" >&2; exit 1; }
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
demo_dir=$(dirname "$demo")
# Mesa's software renderer for weston and the demo alike, as in the X tests.
export LIBGL_ALWAYS_SOFTWARE=1

for tool in weston weston-screenshooter weston-debug Xvfb xdotool convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS) || fail "qtpaths6 cannot tell where Qt's plugins are"
ls "$plugins"/platforms/libqwayland* >/dev/null 2>&1 ||
  fail "Qt's Wayland platform plugin is not installed (package qt6-wayland)"

# A runtime folder of this test's own holds the compositor's socket.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
WESTON_PID=
on_exit 'stop_weston'
stop_weston() {
  [ -n "$WESTON_PID" ] || return 0
  kill "$WESTON_PID" 2>/dev/null
  wait "$WESTON_PID" 2>/dev/null
  WESTON_PID=
}

# start_weston NAME ARGS...: weston on socket NAME; returns once its screenshooter answers.
start_weston() {
  local name=$1 deadline=$((SECONDS + 120))
  shift
  SOCKET=$name
  weston --socket="$name" --debug --width=1280 --height=800 "$@" >"$work/weston-$name.log" 2>&1 &
  WESTON_PID=$!
  until shot "$work/ready.png" 2>/dev/null; do
    kill -0 "$WESTON_PID" 2>/dev/null || fail "weston ended: $(tail -n 5 "$work/weston-$name.log")"
    [ $SECONDS -lt "$deadline" ] || fail "weston's screenshooter did not answer within the deadline"
    sleep 0.5
  done
}

# shot FILE: the compositor's whole output as weston renders it.
shot() {
  local dir
  dir=$(mktemp -d "$work/shot.XXXXXX")
  (cd "$dir" && WAYLAND_DISPLAY=$SOCKET timeout 30 weston-screenshooter) >/dev/null 2>&1 &&
    mv "$dir"/*.png "$1" 2>/dev/null
  local status=$?
  rm -rf "$dir"
  return $status
}

# scene_graph: weston's scene graph now, one view's lines after another.
scene_graph() { WAYLAND_DISPLAY=$SOCKET timeout 30 weston-debug scene-graph 2>/dev/null; }

# toplevels: the demo's top-level windows in the scene graph, topmost first, one caption a line.
toplevels() {
  scene_graph | sed -n "s/^.*View [0-9]* (role xdg_toplevel, PID $PROGRAM_PID, .*top-level window '\(.*\)' of .*$/\1/p"
}

# wait_toplevel REGEX WHAT: waits until a top-level window of the demo has a caption that
# matches REGEX (extended).
wait_toplevel() {
  local deadline=$((SECONDS + 60))
  until toplevels | grep -qE -- "$1"; do
    program_alive || fail "the demo ended: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] || fail "$2; the demo's windows: $(toplevels | tr '\n' '|')"
    sleep 0.3
  done
}

# weston_pointer: "x1 y1 x2 y2", the place of the pointer's image on weston's output.
weston_pointer() {
  scene_graph | awk '/role wl_pointer-cursor/{c=1; next} c && /position:/{gsub(/[(),>-]/, " "); print $2, $3, $4, $5; exit}'
}

# pointer_at X Y: moves X's pointer to (X, Y) of weston's output and waits until weston's
# pointer is there too (its image covers the point).
pointer_at() {
  local deadline=$((SECONDS + 30)) x1 y1 x2 y2
  xdotool mousemove $((OUT_X + $1)) $((OUT_Y + $2))
  while :; do
    read -r x1 y1 x2 y2 < <(weston_pointer)
    [ -n "${x2:-}" ] && [ "$x1" -le "$1" ] && [ "$1" -lt "$x2" ] && [ "$y1" -le "$2" ] && [ "$2" -lt "$y2" ] && return 0
    [ $SECONDS -lt "$deadline" ] || fail "weston's pointer is at ${x1:-?},${y1:-?}, not at $1,$2 where X's is"
    sleep 0.2
  done
}

# main_window_size: "w h" of the demo's main window on weston's output, title bar included.
main_window_size() {
  scene_graph | awk -v pid="$PROGRAM_PID" '
    index($0, "role xdg_toplevel, PID " pid ",") && /F1 - Pomoc/ {c=1; next}
    c && /position:/ {gsub(/[(),>-]/, " "); print $4 - $2, $5 - $3; exit}'
}

# The demo's caption, on its window in weston, and the window's outer size: the form's 870 by
# 500, title bar included. Its place is weston's choice, not the form's 193, 169.
check_caption() {
  local size deadline
  wait_toplevel "^Kadrant, OpenGL [0-9].*,   F1 - Pomoc\$" "$1: the window's caption is not \"Kadrant, OpenGL <version>,   F1 - Pomoc\""
  note "$1: caption \"$(toplevels | head -n 1)\""
  deadline=$((SECONDS + 30))
  until size=$(main_window_size) && [ "$size" = "870 500" ]; do
    [ $SECONDS -lt "$deadline" ] ||
      fail "$1: the window is ${size:-not in the scene graph}, not 870 by 500 with its title bar"
    sleep 0.3
  done
}

# check_frames SESSION: the probe's counts; every presented frame reached the window.
check_frames() {
  local presented lost
  read -r _ _ _ presented _ lost _ _ _ < "$frames" ||
    fail "$1: the frame probe wrote nothing ($frames)"
  note "$1: $(tr -s ' ' <"$frames")"
  [ "$presented" -ge 50 ] || fail "$1: only $presented frames presented"
  [ "$lost" = 0 ] || fail "$1: $lost of $presented presented frames did not reach the window"
}

# client_box PNG: "w h x y" of the demo's client area, the largest black area of the output
# (its scene lies inside it; thin black lines such as the pointer's outline are opened away).
client_box() {
  convert "$1" -colorspace gray -threshold 3% -negate -morphology Open Square:3 -format '%@' info: 2>/dev/null |
    sed 's/[x+]/ /g'
}

# crop PNG OUT: the client area found last (BOX_*), cut out of PNG.
crop() { convert "$1" -crop "${BOX_W}x${BOX_H}+${BOX_X}+${BOX_Y}" +repage "$2"; }

# differs A B: the two pictures of the client area differ in more than 0.1 per cent of pixels.
differs() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  awk -v n="${n%% *}" -v all=$((BOX_W * BOX_H)) 'BEGIN{exit !(n > all / 1000)}'
}

# wait_window: the demo's client area is on the output and shows the lit scene; sets
# BOX_W, BOX_H, BOX_X, BOX_Y and leaves the picture in $work/window.png.
wait_window() {
  local deadline=$((SECONDS + 120)) lit
  while :; do
    program_alive || fail "the demo ended before its window showed: $(program_log_tail)"
    if shot "$work/window.png"; then
      read -r BOX_W BOX_H BOX_X BOX_Y < <(client_box "$work/window.png")
      if [ "${BOX_W:-0}" -ge 200 ] && [ "${BOX_H:-0}" -ge 150 ]; then
        crop "$work/window.png" "$work/client.png"
        lit=$(lit_fraction "$work/client.png")
        awk -v l="$lit" 'BEGIN{exit !(l > 0.02)}' && return 0
      fi
    fi
    [ $SECONDS -lt "$deadline" ] || fail "no window with the scene within the deadline (box ${BOX_W:-}x${BOX_H:-})"
    sleep 0.5
  done
}

# client_now OUT: a picture of the client area (BOX_*) now.
client_now() {
  shot "$work/now.png" || fail "weston's screenshooter failed"
  crop "$work/now.png" "$1"
}

# wait_still OUT [SECONDS]: waits until two pictures of the client area in a row are the same
# (nothing turns any more) and leaves the last in OUT.
wait_still() {
  local deadline=$((SECONDS + ${2:-60}))
  client_now "$work/still-a.png"
  while :; do
    sleep 0.3
    client_now "$work/still-b.png"
    differs "$work/still-a.png" "$work/still-b.png" || { mv "$work/still-b.png" "$1"; return 0; }
    mv "$work/still-b.png" "$work/still-a.png"
    program_alive || fail "the demo ended: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] || fail "the picture did not come to rest within the deadline"
  done
}

# wait_change BEFORE OUT [SECONDS]: waits until the client area differs from BEFORE.
wait_change() {
  local deadline=$((SECONDS + ${3:-60}))
  while :; do
    client_now "$2"
    differs "$1" "$2" && return 0
    program_alive || fail "the demo ended: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.3
  done
}

# The title bar that Qt draws: the strip just above the client area is light, unlike weston's
# background, and carries the caption's text.
check_title_bar() {
  local strip=$work/title.png mean dark
  [ "$BOX_Y" -ge 24 ] || fail "no room above the client area for a title bar (client at y $BOX_Y)"
  convert "$work/window.png" -crop "${BOX_W}x20+${BOX_X}+$((BOX_Y - 22))" +repage "$strip"
  mean=$(convert "$strip" -colorspace gray -format '%[fx:mean]' info:)
  dark=$(convert "$strip" -colorspace gray -threshold 75% -negate -format '%[fx:mean]' info:)
  note "$1: title bar brightness $mean, text pixels $dark"
  awk -v m="$mean" -v d="$dark" 'BEGIN{exit !(m > 0.75 && d > 0.01 && d < 0.5)}' ||
    { cp "$work/window.png" "${KADRANT_FAIL_DIR:-${TMPDIR:-/tmp}}/kadrant-wayland-title.png" 2>/dev/null
      fail "$1: no title bar above the client area (brightness $mean, text pixels $dark)"; }
}

check_animates() {
  client_now "$work/anim-a.png"
  wait_change "$work/anim-a.png" "$work/anim-b.png" 60 || fail "$1: the frames do not animate"
  note "$1: the frames animate"
}

# start_demo SESSION: the demo, with the frame probe counting into $frames.
start_demo() {
  frames=$work/frames-$1.txt
  start_program --dir "$demo_dir" env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SOCKET" \
    LD_PRELOAD="$probe${LD_PRELOAD:+:$LD_PRELOAD}" KADRANT_TEST_FRAMES="$frames" "$demo"
}

# 1. Headless weston, as in a session without input.
start_weston kadrant-headless --backend=headless-backend.so --use-gl
start_demo headless
wait_window
note "headless: client area ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y"
check_title_bar headless
check_caption headless
check_animates headless
program_alive || fail "headless: the demo ended: $(program_log_tail)"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null
PROGRAM_PID=
check_frames headless
stop_weston

# 2. weston on an X server of its own, for real input.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
XVFB_PID=$!
on_exit "kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null"
read -r -t 30 number <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$number"
start_weston kadrant-x11 --backend=x11-backend.so
weston_window=$(xdotool search --class "^Weston Compositor$" | head -n 1)
[ -n "$weston_window" ] || fail "weston's window is not on the X server"
read -r OUT_X OUT_Y OUT_W OUT_H < <(window_geometry "$weston_window")
start_demo x11
wait_window
note "x11: client area ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y"
check_title_bar x11
check_caption x11
check_animates x11
box="$BOX_W $BOX_H $BOX_X $BOX_Y"
# The middle of the client area, on weston's output.
centre_x=$((BOX_X + BOX_W / 2)) centre_y=$((BOX_Y + BOX_H / 2))

# weston's X11 backend takes the pointer's place from X only when the pointer enters its window;
# after that it follows X's motion by the distance moved. Xvfb starts with the pointer in the
# middle of its screen, inside weston's window, so weston's pointer would be off from X's by
# wherever weston put its own at start. The pointer therefore leaves weston's window (the X
# screen is larger), enters it on its background (not on its panel), then goes to the demo; a
# click there gives the demo the keyboard and stops the turning.
xdotool mousemove $((OUT_X + OUT_W + 40)) $((OUT_Y + OUT_H + 40))
sleep 0.3
pointer_at 20 $((OUT_H - 20))
pointer_at "$centre_x" "$centre_y"
xdotool click 1
wait_still "$work/rest.png"
note "a click stopped the turning"

# A left drag turns the scene; held still at its end, the picture rests on the turned scene.
xdotool mousedown 1
for _ in $(seq 1 10); do
  xdotool mousemove_relative -- 15 0
  sleep 0.05
done
wait_still "$work/dragged.png"
xdotool mouseup 1
differs "$work/rest.png" "$work/dragged.png" || fail "a left drag did not turn the scene"
note "a left drag turned the scene"
# The release of a moving drag (its last move measured the speed) sets the scene turning again;
# a click stops it.
wait_change "$work/dragged.png" "$work/flicked.png" 30 || fail "the release of a left drag did not set the scene turning"
note "the release set the scene turning"
xdotool click 1
wait_still "$work/rest.png"

# Three notches of the wheel away from the user: the camera moves away, the scene shrinks.
lit_before=$(lit_fraction "$work/rest.png")
xdotool click 4 click 4 click 4
wait_change "$work/rest.png" "$work/zoomed.png" || fail "the wheel changed nothing"
wait_still "$work/zoomed.png"
lit_after=$(lit_fraction "$work/zoomed.png")
note "the wheel: lit $lit_before before, $lit_after after"
awk -v a="$lit_before" -v b="$lit_after" 'BEGIN{exit !(b < 0.9 * a)}' ||
  fail "three wheel notches away did not shrink the scene (lit $lit_before, then $lit_after)"

# A right drag to the right slides the scene with the pointer: more of it lies in the right
# half of the client area than before. Its release sets nothing turning.
right_minus_left() {
  local left right
  left=$(convert "$1" -gravity west -crop 50%x100%+0+0 +repage -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
  right=$(convert "$1" -gravity east -crop 50%x100%+0+0 +repage -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
  awk -v l="$left" -v r="$right" 'BEGIN{print r - l}'
}
side_before=$(right_minus_left "$work/zoomed.png")
xdotool mousedown 3
for _ in $(seq 1 10); do
  xdotool mousemove_relative -- 15 0
  sleep 0.05
done
xdotool mouseup 3
wait_change "$work/zoomed.png" "$work/panned.png" || fail "a right drag changed nothing"
wait_still "$work/panned.png"
side_after=$(right_minus_left "$work/panned.png")
note "a right drag: lit right minus left $side_before before, $side_after after"
# How far it slides depends on how many of the motions reach the window after the press (on a
# loaded machine the first ones may come before it): the direction is what is checked.
awk -v a="$side_before" -v b="$side_after" 'BEGIN{exit !(b > a + 0.01)}' ||
  fail "a right drag to the right did not slide the scene to the right (right minus left $side_before, then $side_after)"
cp "$work/panned.png" "$work/zoomed.png"

# N puts up the blue room around the scene.
blue() { convert "$1" -scale 25% -fx '(b > 0.4 && b > 2 * r && b > 2 * g) ? 1 : 0' -format '%[fx:mean]' info:; }
blue_before=$(blue "$work/zoomed.png")
xdotool key n
wait_change "$work/zoomed.png" "$work/room.png" || fail "the N key changed nothing"
wait_still "$work/room.png"
blue_after=$(blue "$work/room.png")
note "N: blue $blue_before before, $blue_after after"
awk -v a="$blue_before" -v b="$blue_after" 'BEGIN{exit !(b > a + 0.2)}' ||
  fail "the N key did not put up the room (blue $blue_before, then $blue_after)"
# N again, with Caps Lock on (which changes the letter, not the key), takes it down: the client
# area is black around the scene again.
xdotool key Caps_Lock
sleep 0.3
xdotool key n
wait_change "$work/room.png" "$work/rest.png" || fail "the N key with Caps Lock on did not take the room down"
xdotool key Caps_Lock
wait_still "$work/rest.png"
blue_now=$(blue "$work/rest.png")
note "N with Caps Lock on: blue $blue_now"
awk -v a="$blue_before" -v b="$blue_now" 'BEGIN{exit !(b < a + 0.02)}' ||
  fail "the N key with Caps Lock on did not take the room down (blue $blue_now)"

# F1 shows the help box, a surface of its own over the output; Return closes it. The light
# part of the output (the box's face) grows while it is up.
light() { convert "$1" -colorspace gray -threshold 85% -format '%[fx:mean]' info:; }
# wait_light FILE TEST WHAT: takes pictures of the output until awk's TEST holds for the light
# part l of the picture.
wait_light() {
  local deadline=$((SECONDS + 60))
  while :; do
    shot "$1" || fail "weston's screenshooter failed"
    LIGHT=$(light "$1")
    awk -v l="$LIGHT" "BEGIN{exit !($2)}" && return 0
    program_alive || fail "the demo ended: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] || fail "$3 (light part of the output $LIGHT)"
    sleep 0.3
  done
}
shot "$work/before-box.png" || fail "weston's screenshooter failed"
light_before=$(light "$work/before-box.png")
xdotool key F1
wait_toplevel "^TKadrant\$" "F1 showed no box captioned \"TKadrant\""
wait_light "$work/box.png" "l > $light_before + 0.03" "the help box shows no face"
note "F1: the box \"TKadrant\" is up (light part of the output $light_before, then $LIGHT)"
sleep 0.5
xdotool key Return
wait_light "$work/after-box.png" "l < $light_before + 0.01" "Return did not close the box"
toplevels | grep -qx TKadrant && fail "Return took the box's face away, but the box is still there"
read -r BOX_W BOX_H BOX_X BOX_Y < <(client_box "$work/after-box.png")
[ "$BOX_W $BOX_H $BOX_X $BOX_Y" = "$box" ] ||
  fail "the window changed while the box was up: client ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y, was $box"
note "Return closed the box; the demo is still up"

# wait_box TEST WHAT: takes pictures until awk's TEST holds for the client area's w and h, and
# it shows the scene; sets BOX_* and leaves the picture of the client area in $work/client.png.
wait_box() {
  local deadline=$((SECONDS + 60)) lit=0
  while :; do
    shot "$work/sized.png" || fail "weston's screenshooter failed"
    read -r BOX_W BOX_H BOX_X BOX_Y < <(client_box "$work/sized.png")
    if awk -v w="${BOX_W:-0}" -v h="${BOX_H:-0}" "BEGIN{exit !($1)}"; then
      crop "$work/sized.png" "$work/client.png"
      lit=$(lit_fraction "$work/client.png")
      awk -v l="$lit" 'BEGIN{exit !(l > 0.02)}' && return 0
    fi
    program_alive || fail "the demo ended: $(program_log_tail)"
    [ $SECONDS -lt "$deadline" ] || fail "$2 (client ${BOX_W:-}x${BOX_H:-}, lit $lit)"
    sleep 0.3
  done
}

# Enter maximises the window, which weston allows: the still scene is drawn at the new size.
# Enter again restores the size it had.
read -r w0 h0 _ _ <<<"$box"
pointer_at "$centre_x" "$centre_y"
xdotool click 1
sleep 0.5
xdotool key Return
wait_box "w > $w0 + 200 && h > $h0 + 100" "Enter did not maximise the window with the scene in it"
note "Enter: maximised, client ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y"
xdotool key Return
wait_box "w == $w0 && h == $h0" "Enter again did not restore the window with the scene in it"
note "Enter again: restored, client ${BOX_W}x${BOX_H} at $BOX_X,$BOX_Y"

# Esc ends the program, with exit code 0.
xdotool key Escape
wait_program_exit 60 || fail "the demo did not end within 60 s of Esc"
[ "$PROGRAM_STATUS" = 0 ] || fail "the demo ended with $PROGRAM_STATUS after Esc: $(program_log_tail)"
check_frames x11
stop_weston
echo "wayland: passed"
