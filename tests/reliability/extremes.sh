#!/usr/bin/env bash
# Extremes: a minimised window, a 1 x 1 client area, a window as large as the X server's
# screen, 10,000 wheel steps each way. The demo must stay up, raise no OpenGL error (counted
# by the preloaded glcheck shim) and show its scene again once the window is back to its size.
#   extremes.sh DEMO GLCHECK_SHIM     (run in an X server with a window manager and a big screen)
demo=$1
shim=$2
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

counter="$work/frames"
frames() { sed -n 's/^frames \([0-9]*\) errors \([0-9]*\).*/\1 \2/p' "$counter" 2>/dev/null; }
gl_ok() {
  local f e
  read -r f e < <(frames)
  [ "${e:-0}" = 0 ] || fail "$1: $e OpenGL error(s) so far ($(cat "$counter"))"
  program_alive || fail "$1: the demo ended"
}
wait_size() {  # wait_size WIN W H WHAT
  local end=$((SECONDS + 20)) w h
  until read -r _ _ w h < <(window_geometry "$1") && [ "$w" = "$2" ] && [ "$h" = "$3" ]; do
    [ $SECONDS -lt $end ] || { note "$4: the window is $w x $h, not $2 x $3"; return 1; }
    sleep 0.2
  done
}
wait_frames() {  # wait_frames N: until N more frames are presented (or 10 s pass)
  local f0 f end=$((SECONDS + 10))
  read -r f0 _ < <(frames)
  while read -r f _ < <(frames) && [ "$f" -lt $((f0 + $1)) ] && [ $SECONDS -lt $end ]; do sleep 0.1; done
}

export KADRANT_TEST_GLCHECK=$counter
start_program --dir "$(dirname "$demo")" env LD_PRELOAD="$shim${LD_PRELOAD:+:$LD_PRELOAD}" "$demo"
wait_window '^Kadrant, OpenGL' 60
win=$WINDOW
focus "$win"
read -r x0 y0 w0 h0 < <(window_geometry "$win")
note "window $win at $x0,$y0 with a client area of $w0 x $h0"
picture_ok "$win" start
gl_ok start

# minimised, then restored
xdotool windowminimize --sync "$win"
sleep 1
xwininfo -id "$win" | grep -q 'IsUnMapped' || fail "the window did not minimise"
gl_ok minimised
xdotool windowactivate --sync "$win"
wait_frames 5
picture_ok "$win" after-minimise
gl_ok after-minimise

# a 1 x 1 client area
xdotool windowsize "$win" 1 1
wait_size "$win" 1 1 "1 x 1" || fail "the client area could not be made 1 x 1"
wait_frames 5
gl_ok "1 x 1"
xdotool windowsize "$win" "$w0" "$h0"
wait_size "$win" "$w0" "$h0" restore || fail "the window did not come back to $w0 x $h0"
wait_frames 5
picture_ok "$win" after-1x1
gl_ok after-1x1

# as large as the screen, then larger than it (the X protocol's limit is 32767)
read -r sw sh < <(xwininfo -root | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w, h}')
sizes=("$sw $sh" "16384 16384" "32767 32767")
# KADRANT_TEST_SCREEN_ONLY=1: only the screen's size (to look at the other cases alone)
[ -n "${KADRANT_TEST_SCREEN_ONLY:-}" ] && sizes=("$sw $sh")
for size in "${sizes[@]}"; do
  read -r bw bh <<<"$size"
  xdotool windowmove "$win" 0 0 windowsize "$win" "$bw" "$bh"
  wait_size "$win" "$bw" "$bh" "largest" || true
  read -r _ _ w h < <(window_geometry "$win")
  wait_frames 3
  gl_ok "$w x $h"
  note "large window: asked $bw x $bh, got $w x $h, alive"
done
xdotool windowsize "$win" "$w0" "$h0" windowmove "$win" "$x0" "$y0"
wait_size "$win" "$w0" "$h0" restore || fail "the window did not come back to $w0 x $h0"
wait_frames 5
picture_ok "$win" after-largest
gl_ok after-largest

# 10,000 wheel steps each way; each step renders a frame
read -r x y w h < <(window_geometry "$win")
xdotool mousemove $((x + w / 2)) $((y + h / 2))
for button in 5 4; do
  read -r f0 _ < <(frames)
  xdotool click --repeat 10000 --delay 0 "$button"
  end=$((SECONDS + 300))
  while read -r f _ < <(frames) && [ "$f" -lt $((f0 + 10000)) ] && [ $SECONDS -lt $end ]; do
    program_alive || fail "the demo ended during the wheel steps"
    sleep 0.5
  done
  note "wheel button $button x 10000: $((f - f0)) frames"
  [ "$f" -ge $((f0 + 10000)) ] || fail "wheel button $button: only $((f - f0)) frames for 10,000 steps"
  gl_ok "wheel $button"
done
# The distance has gone to an extreme of the float range, so the cube is out of sight by
# design; the stationary room box (N) is drawn without the camera and shows that frames go on.
focus "$win"
xdotool key n
wait_frames 5
f="$work/room.png"
capture "$f" "$win"
blue=$(convert "$f" -fx '(b > 0.2 && b > 1.5*r && b > 1.5*g) ? 1 : 0' -format '%[fx:mean]' info:)
note "room box after the wheel: blue $blue"
awk -v b="$blue" 'BEGIN{exit !(b > 0.05)}' || fail "no room box on screen after the wheel steps (blue $blue)"
gl_ok "room box"

end_with_escape 60 || fail "the demo did not end on Esc"
[ "$PROGRAM_STATUS" = 0 ] || fail "Esc ended the demo with $PROGRAM_STATUS: $(program_log_tail 30)"
echo "extremes: passed ($(cat "$counter" | tr -s ' '))"
