# shellcheck shell=bash
# Running a command's parts as stages (sourced, not run), for scripts/test.sh,
# scripts/test-windows.sh and the Windows stage's scripts: every part runs even when an earlier
# one failed, says how long it took, and the failed ones are named at the end.
#
#   stages_begin WHO           the name the lines begin with ("WHO: NAME: 12 s")
#   stage NAME COMMAND...      runs the command (a function runs in this shell), a line with its
#                              time on stderr; notes a failure; returns the command's status
#   stages_end                 a line naming the failed stages, if any; false then

stages_begin() {
  STAGES_WHO=$1
  STAGES_FAILED=()
}

stage() {
  local name=$1 start=$SECONDS code=0
  shift
  "$@" || code=$?
  [ $code = 0 ] || STAGES_FAILED+=("$name")
  echo "$STAGES_WHO: $name: $((SECONDS - start)) s" >&2
  return $code
}

stages_end() {
  [ ${#STAGES_FAILED[@]} -eq 0 ] && return 0
  local list
  list=$(printf ', %s' "${STAGES_FAILED[@]}")
  echo "$STAGES_WHO: failed: ${list#, }" >&2
  return 1
}
