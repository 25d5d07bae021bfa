#!/usr/bin/env bash
# The two views of examples/twoviews in a Wayland session: weston's X11 backend in the X server
# that tests/run-in-x.sh makes (the only way to give weston real input here), DISPLAY unset for
# the program, driven by xdotool through weston's window, through the table of
# tests/twoviews/cases.sh. weston places new windows where it likes, often one over the other,
# so the views are first dragged by the title bars that Qt draws to places side by side. The
# windows' places, client areas (their opaque regions) and captions come from weston's scene
# graph (weston-debug), the pictures from its screenshooter. Then Esc in the cube's view ends
# the program with 0.
#   twoviews-wayland.sh DWAWIDOKI
set -u
program=$(readlink -f "$1")
# shellcheck source-path=SCRIPTDIR/../..
# shellcheck source=scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
export LIBGL_ALWAYS_SOFTWARE=1
for tool in weston weston-screenshooter weston-debug xdotool convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET=kadrant-twoviews
weston --socket=$SOCKET --debug --width=1280 --height=800 --backend=x11-backend.so >"$work/weston.log" 2>&1 &
WESTON_PID=$!
on_exit 'kill $WESTON_PID 2>/dev/null; wait $WESTON_PID 2>/dev/null'

# output FILE: weston's whole output as it renders it.
output() {
  local dir
  dir=$(mktemp -d "$work/output.XXXXXX")
  (cd "$dir" && WAYLAND_DISPLAY=$SOCKET timeout 30 weston-screenshooter) >/dev/null 2>&1 && mv "$dir"/*.png "$1"
  local status=$?
  rm -rf "$dir"
  return $status
}
deadline=$((SECONDS + 120))
until output "$work/ready.png" 2>/dev/null; do
  kill -0 $WESTON_PID 2>/dev/null || fail "weston ended: $(tail -n 5 "$work/weston.log")"
  [ $SECONDS -lt $deadline ] || fail "weston's screenshooter did not answer within the deadline"
  sleep 0.5
done
weston_window=$(xdotool search --class "^Weston Compositor$" | head -n 1)
[ -n "$weston_window" ] || fail "weston's window is not on the X server"
read -r OUT_X OUT_Y OUT_W OUT_H < <(window_geometry "$weston_window")
xdotool windowfocus "$weston_window"

# toplevels: the program's top-level windows in weston's scene graph, topmost first, one a line:
# surface id, the window's box and its opaque box (x1 y1 x2 y2 each, output coordinates, or
# four ? while weston has none), caption.
toplevels() {
  WAYLAND_DISPLAY=$SOCKET timeout 30 weston-debug scene-graph 2>/dev/null | awk -v pid="$PROGRAM_PID" '
    /View [0-9]+ \(/ { id = "" }
    /role xdg_toplevel/ {
      if (!index($0, "PID " pid ",")) next
      match($0, /surface ID [0-9]+/); id = substr($0, RSTART + 11, RLENGTH - 11)
      c = $0; sub(/^.*top-level window \047/, "", c); sub(/\047 of .*$/, "", c)
      caption[id] = c; order[++n] = id; next
    }
    id != "" && /position:/ && !(id in box) { gsub(/[(),>-]/, " "); box[id] = $2 " " $3 " " $4 " " $5 }
    id != "" && /opaque:/ && !(id in opaque) { gsub(/[][(),>:-]/, " "); opaque[id] = $2 " " $3 " " $4 " " $5 }
    END {
      for (i = 1; i <= n; i++) {
        id = order[i]
        print id, (id in box ? box[id] : "? ? ? ?"), (id in opaque ? opaque[id] : "? ? ? ?"), caption[id]
      }
    }'
}
# find_view VIEW: the view's surface, window box and client area, as the scene graph has them.
declare -A surface wx wy left top width height
find_view() {
  local id x1 y1 x2 y2 o1 o2 o3 o4 rest
  while read -r id x1 y1 x2 y2 o1 o2 o3 o4 rest; do
    [ "$id" = "${surface[$1]}" ] && [[ "$x1" =~ ^[0-9]+$ ]] || continue
    # A window shown again may have no opaque region: its client area lies inside the title
    # bar and borders that the first windows had.
    if [ "$o1" = "?" ]; then
      [ -n "${margins:-}" ] || return 1
      read -r o1 o2 o3 o4 <<<"$(awk -v m="$margins" -v a="$x1 $y1 $x2 $y2" 'BEGIN {
        split(m, d); split(a, b); print b[1] + d[1], b[2] + d[2], b[3] - d[3], b[4] - d[4] }')"
    fi
    wx[$1]=$x1 wy[$1]=$y1 left[$1]=$o1 top[$1]=$o2 width[$1]=$((o3 - o1)) height[$1]=$((o4 - o2))
    return 0
  done < <(toplevels)
  return 1
}
pointer() { xdotool mousemove "$((OUT_X + $1))" "$((OUT_Y + $2))"; }

start_program --dir "$work" env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SOCKET" "$program"
deadline=$((SECONDS + 120))
surface=([Kostka]="" [Plansza]="")
until [ -n "${surface[Kostka]}" ] && [ -n "${surface[Plansza]}" ] && find_view Kostka && find_view Plansza; do
  while read -r id _ _ _ _ _ _ _ _ name; do
    case "$name" in Kostka | Plansza) surface[$name]=$id ;; esac
  done < <(toplevels)
  program_alive || fail "the program ended before its windows appeared: $(program_log_tail)"
  [ $SECONDS -lt $deadline ] || fail "no windows Kostka and Plansza within the deadline: $(toplevels | tr '\n' '|')"
  sleep 0.3
done

# The title bar and the borders around a client area: left, top, right, bottom.
margins="$((left[Kostka] - wx[Kostka])) $((top[Kostka] - wy[Kostka])) 0 0"
read -r _ _ _ x2 y2 _ _ o3 o4 _ < <(toplevels | grep "^${surface[Kostka]} ")
margins="${margins% 0 0} $((x2 - o3)) $((y2 - o4))"

# weston's X11 backend takes the pointer's place from X only when the pointer enters its
# window, and follows X's motion by the distance moved after that: the pointer leaves weston's
# window (the X screen is larger) and enters it again.
xdotool mousemove $((OUT_X + OUT_W + 40)) $((OUT_Y + OUT_H + 40))
sleep 0.3
pointer 20 $((OUT_H - 20))
sleep 0.3

# move_view VIEW X Y: drags the view by its title bar (the 30 pixels above the client area)
# until its window's box begins at (X, Y).
move_view() {
  local view=$1 step deadline=$((SECONDS + 30))
  find_view "$view" || fail "$view is not in the scene graph"
  [ "${wx[$view]} ${wy[$view]}" = "$2 $3" ] && return 0
  local fx=$((wx[$view] + 150)) fy=$((wy[$view] + 15)) tx=$(($2 + 150)) ty=$(($3 + 15))
  pointer "$fx" "$fy"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    pointer "$((fx + (tx - fx) * step / 10))" "$((fy + (ty - fy) * step / 10))"
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  until find_view "$view" && [ "${wx[$view]} ${wy[$view]}" = "$2 $3" ]; do
    [ $SECONDS -lt $deadline ] || fail "$view: dragged by its title bar to $2,$3, its window is at ${wx[$view]},${wy[$view]}"
    sleep 0.3
  done
  note "$view: moved to $2,$3, client area ${width[$view]}x${height[$view]} at ${left[$view]},${top[$view]}"
}
# The topmost view goes to the lower left, or the lower right where the lower left would cover
# the other's title bar; the other then to the top, below weston's panel, clear of it.
read -r first _ < <(toplevels)
if [ "$first" = "${surface[Kostka]}" ]; then first=Kostka; else first=Plansza; fi
second=$([ $first = Kostka ] && echo Plansza || echo Kostka)
find_view "$second"
if [ "${wy[$second]}" -lt 780 ] && [ $((wy[$second] + 30)) -gt 440 ] && [ "${wx[$second]}" -lt 420 ]; then
  move_view "$first" 860 440
else
  move_view "$first" 20 440
fi
move_view "$second" 440 40

caption() {
  local id rest
  while read -r id _ _ _ _ _ _ _ _ rest; do
    [ "$id" = "${surface[$1]}" ] && { echo "$rest"; return 0; }
  done < <(toplevels)
}
at() { pointer "$((left[$1] + $2))" "$((top[$1] + $3))"; }
shot() {
  output "$work/whole.png" || fail "weston's screenshooter failed"
  convert "$work/whole.png" -crop "${width[$1]}x${height[$1]}+${left[$1]}+${top[$1]}" +repage "$2"
}
# A click in the view gives it weston's keyboard; at rest it starts no turning.
keys_to() {
  at "$1" "$((20 + RANDOM % 20))" "$((20 + RANDOM % 20))"
  xdotool click 1
}
# Shown: the program has a top-level window besides the other view's (shown again, the view
# may be a new surface).
shown() { toplevels | awk -v other="${surface[$(other_of "$1")]}" '$1 != other { found = 1 } END { exit !found }'; }
# The box: a top-level window of the program besides the two views; Return closes it (weston
# gives a new window the keyboard).
box_count() { toplevels | awk -v a="${surface[Kostka]}" -v b="${surface[Plansza]}" '$1 != a && $1 != b' | wc -l; }
wait_box() {
  local deadline=$((SECONDS + 30))
  until [ "$(box_count)" -gt 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "box: F1 showed no box"
    sleep 0.3
  done
}
close_box() {
  local deadline=$((SECONDS + 30))
  sleep 0.5
  xdotool key Return
  until [ "$(box_count)" = 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "box: Return did not close the About box"
    sleep 0.3
  done
}
# Shown again, the view may be a new surface in a new place: it is found among the program's
# windows and dragged back.
came_back() {
  local id deadline=$((SECONDS + 30))
  until find_view "$1"; do
    while read -r id _; do
      [ "$id" != "${surface[$(other_of "$1")]}" ] && surface[$1]=$id
    done < <(toplevels)
    [ $SECONDS -lt "$deadline" ] || fail "$1, shown again: not in weston's scene graph"
    sleep 0.3
  done
  move_view "$1" 440 40
}

# shellcheck source=tests/twoviews/cases.sh
. "$(dirname "$0")/../twoviews/cases.sh"

keys_to Kostka
xdotool key Escape
wait_program_exit 30 || fail "Esc in the main view did not end the program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: two views under Wayland: each shows its own scene and texture, turns on its own drag alone, keeps turning after a flick while the other is dragged and behind the other's box; the second hides and comes back"
