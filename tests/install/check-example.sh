#!/usr/bin/env bash
# check-example.sh <kwadryki or kwadryki.exe> <work folder> [<png to keep>]
# Runs the quadrics example (inside an X server of its own) and reads its frame back from the
# screen once its damped turn has come to rest: the sphere at the centre in its own orange-red,
# the background colour of its form file in a corner; then Esc must end it with status 0.
set -u
here=$(dirname "$(readlink -f "$0")")
program=$1 out=$2 keep=${3:-}
# shellcheck source=../../scripts/lib/x-session.sh
. "$here/../../scripts/lib/x-session.sh"
mkdir -p "$out"

# A Windows build of it (a .exe) runs under Wine, in the X server and prefix of the caller.
case "$program" in
  *.exe) start_program --log "$out/kwadryki.log" wine "$program" ;;
  *) start_program --log "$out/kwadryki.log" "$program" ;;
esac
# The damped rotation writes its speeds into the caption; it stops at exactly 0, 0.
wait_window 'Phi=0, Theta=0$' 180
# Under Wine the top-level X window holds Wine's own frame too; the client area is its child.
client=$WINDOW
case "$program" in
  *.exe)
    child=$(xwininfo -id "$WINDOW" -children | awk '/^ +0x/{print $1; exit}')
    [ -n "$child" ] && client=$child
    read -r WIN_X WIN_Y WIN_W WIN_H < <(window_geometry "$client")
    ;;
esac
echo "window $WINDOW at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"

# KolorTla = $402010 in the form file: red 0x10, green 0x20, blue 0x40.
background="16 32 64"
deadline=$((SECONDS + 60))
while :; do
  capture "$out/frame.png" "$client"
  # Lower left of the centre, off the axes: the front of the sphere, radius 0.7 at distance 10.
  cx=$((WIN_W / 2 - WIN_W / 25)) cy=$((WIN_H / 2 + WIN_W / 25))
  read -r r g b <<<"$(rgb_at "$out/frame.png" "$cx" "$cy")"
  corner=$(rgb_at "$out/frame.png" 8 8 5)
  if [ "$corner" = "$background" ] && [ "$r" -gt 100 ] && [ "$r" -gt $((g + 50)) ] && [ "$r" -gt $((b + 60)) ]; then
    break
  fi
  [ $SECONDS -lt $deadline ] || fail "frame: sphere at ($cx,$cy) is ($r $g $b), want an orange red; corner is ($corner), want ($background); see $out/frame.png"
  sleep 0.5
done
echo "sphere ($r $g $b), background ($corner)"
[ -n "$keep" ] && cp "$out/frame.png" "$keep"

end_with_escape 60 || fail "kwadryki did not end on Esc"
[ "$PROGRAM_STATUS" -eq 0 ] || fail "kwadryki ended with status $PROGRAM_STATUS after Esc"
echo "PASS: kwadryki drew its scene and ended with 0 on Esc"
