#!/usr/bin/env bash
# Soak: the demo presents FRAMES frames under random drags of both buttons, wheel steps and
# keys (never Esc or F1) sent by real X input as fast as it renders. It must stay up, raise
# no OpenGL error (the preloaded glcheck shim drains the error state after every frame) and
# grow its live heap outside the OpenGL driver (the program's and the toolkit's, counted by
# the preloaded heapcount shim) after the warm-up by at most MAX_KB; the resident memory,
# which follows the driver's shader caches, is reported. Esc then ends it with 0.
#   soak-demo.sh DEMO GLCHECK_SHIM XDRIVE FRAMES [MAX_KB] [SEED]   (in an X server; the full
#   soak command, which builds what it needs and makes the server, is scripts/soak.sh)
# KADRANT_SOAK_PRELOAD: more libraries to preload into the demo alone (after the shims).
# KADRANT_SOAK_WALK=0: no walk through the switch combinations before the random run (a short
# run whose memory is compared against itself only, such as the test that a leak is caught).
demo=$1
shim=$2
xdrive=$3
frames=$4
max_kb=${5:-1024}
seed=${6:-$RANDOM}
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"

export KADRANT_TEST_GLCHECK="$work/frames"
preload="$shim${KADRANT_SOAK_PRELOAD:+:$KADRANT_SOAK_PRELOAD}${LD_PRELOAD:+:$LD_PRELOAD}"
# With a memory limit the heapcount shim counts the demo's live heap by caller, so that the
# growth of the program's own heap can be told from the OpenGL driver's caches. Both shims go
# to the demo alone: the tools run meanwhile must not open the same files.
heap=
if [ "$max_kb" -ge 0 ]; then
  heap="$work/heap"
  preload="$(dirname "$shim")/kadrant_heapcount.so:$preload"
fi
start_program --dir "$(dirname "$demo")" env LD_PRELOAD="$preload" KADRANT_TEST_HEAPCOUNT="$heap" "$demo"
wait_window '^Kadrant, OpenGL' 60
win=$WINDOW
focus "$win"
# KADRANT_SOAK_SIZE=WxH: a smaller client area renders faster on a software rasteriser
if [ -n "${KADRANT_SOAK_SIZE:-}" ]; then
  xdotool windowsize "$win" "${KADRANT_SOAK_SIZE%x*}" "${KADRANT_SOAK_SIZE#*x}"
  sleep 1
fi
note "window $win ($(window_geometry "$win")), seed $seed, driver ${GALLIUM_DRIVER:-default}"
# The warm-up: a walk through every combination of the switches, then a fifth of the random
# run, at most 10,000 frames. Without a memory limit (a sanitizer build) there is no walk.
warm=$((frames / 5)); [ $warm -gt 10000 ] && warm=10000
cover=1; { [ "$max_kb" -lt 0 ] || [ "${KADRANT_SOAK_WALK:-1}" = 0 ]; } && cover=0
"$xdrive" --pid "$PROGRAM_PID" --window "$win" --counter "$KADRANT_TEST_GLCHECK" --frames "$frames" \
  --warmup "$warm" --seed "$seed" --max-growth-kb "$max_kb" --cover $cover ${heap:+--heap "$heap"}
result=$?
program_alive || fail "the demo ended during the soak: $(program_log_tail 30)"
end_with_escape 60 || fail "the demo did not end on Esc after the soak"
[ "$PROGRAM_STATUS" = 0 ] || fail "Esc ended the demo with $PROGRAM_STATUS after the soak: $(program_log_tail 30)"
[ $result = 0 ] || fail "the soak failed (seed $seed)"
echo "soak: passed"
