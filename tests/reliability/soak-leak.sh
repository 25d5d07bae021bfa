#!/usr/bin/env bash
# The soak's memory verdict catches a real leak. A short soak (FRAMES frames, no walk through
# the switch combinations) runs twice with a leak of LEAK bytes per presented frame:
#   1. the demo with kadrant_leakinject.so preloaded: a library leaks from the buffer swap,
#      which the heapcount shim counts under "other"
#   2. kadrant_leakydemo, the demo with the leak in its own glFlush: counted under "program"
# Each run must fail, and only for the growth of the live heap outside the OpenGL driver: the
# demo stayed up, raised no OpenGL error and ended with 0 on Esc; the leaking category must
# have grown by at least half of what the frames after the warm-up leaked, and the reported
# growth must be over the limit. The same short soak of the demo without a leak passes, so
# that the failures are the leaks' and not the short run's.
#   soak-leak.sh DEMO LEAKY_DEMO GLCHECK_SHIM XDRIVE LEAKINJECT FRAMES
set -u
demo=$1
leaky=$2
shim=$3
xdrive=$4
inject=$5
frames=$6
leak=8192
limit=1024
here=$(dirname "$0")
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The growth in kB of one category (program, other or driver) from the soak's heap line.
delta() {
  sed -n "s/.*live heap after the warm-up and at the end, kB:.* $1 [0-9]* -> [0-9]* (\([-+][0-9]*\),.*/\1/p" "$out" |
    head -n1
}

# soak_leaks WHAT CATEGORY EXE [PRELOAD]
soak_leaks() {
  local what=$1 cat=$2 exe=$3 status grown growth want
  echo "-- $what: $exe, $leak bytes per frame${4:+, preloaded $4}" >&2
  KADRANT_SOAK_WALK=0 KADRANT_SOAK_PRELOAD=${4:-} KADRANT_TEST_LEAK_BYTES=$leak \
    bash "$here/soak-demo.sh" "$exe" "$shim" "$xdrive" "$frames" "$limit" 1 >"$out" 2>&1
  status=$?
  cat "$out" >&2
  [ $status != 0 ] || fail "$what: the soak passed"
  grep -q '^soak: FAILED: OpenGL errors' "$out" && fail "$what: the soak failed for OpenGL errors"
  grep -q '^soak: the program ended' "$out" && fail "$what: the demo ended during the soak"
  grep -q '^FAIL: the demo ended\|^FAIL: Esc ended\|^FAIL: the demo did not end\|^FAIL: no window of the program\|^FAIL: the program ended' "$out" &&
    fail "$what: the soak failed for another reason than memory"
  grep -q '^FAIL: the soak failed' "$out" || fail "$what: no soak verdict"
  growth=$(sed -n 's/^soak: FAILED: the live heap outside the OpenGL driver grew by \([0-9]*\) kB (limit.*/\1/p' "$out")
  [ -n "$growth" ] || fail "$what: the soak did not fail for the live heap outside the driver"
  [ "$growth" -gt "$limit" ] || fail "$what: a growth of $growth kB reported over the limit of $limit kB"
  grown=$(delta "$cat")
  [ -n "$grown" ] || fail "$what: no live heap line for $cat"
  # the warm-up is a fifth of the frames; at least half of the rest must show up
  want=$((frames * 4 / 5 * leak / 1024 / 2))
  [ "${grown#+}" -ge "$want" ] || fail "$what: $cat grew by $grown kB, less than the $want kB expected"
  echo "-- $what: failed as it should, $cat grew by $grown kB, outside the driver $growth kB" >&2
}

echo "-- without a leak: $demo" >&2
KADRANT_SOAK_WALK=0 bash "$here/soak-demo.sh" "$demo" "$shim" "$xdrive" "$frames" "$limit" 1 >"$out" 2>&1
status=$?
cat "$out" >&2
[ $status = 0 ] || fail "without a leak: the short soak failed"
grep -q 'live heap after the warm-up and at the end' "$out" || fail "without a leak: no live heap line"

soak_leaks "a library's leak" other "$demo" "$inject"
soak_leaks "the program's leak" program "$leaky"
echo "soak-leak: passed"
