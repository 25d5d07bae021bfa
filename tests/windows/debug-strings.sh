#!/usr/bin/env bash
# The diagnostic lines of a Windows program reach a debugger: each line that goes to stderr
# goes to OutputDebugStringW too, once, as a line of its own. Read through Wine's debug channel
# of exceptions (seh), which logs every debug string as it is dispatched to a debugger (the
# DBG_PRINTEXCEPTION that OutputDebugString raises), with OutputDebugStringW's text in the ANSI
# code page (ś as s in the C locale's 1252; UTF-8 bytes would show as bytes). The program is the guide-style
# entry with the stand-in view (tests/windows/entry/), in a folder without textures:
#   - without Application->Initialize(): the failure of CreateForm;
#   - a property assigned before Inicjuj(), and a texture that is missing (its box answered at
#     once by the test seams).
# Run by ctest in the Windows stage (label windows), in the stage's Wine prefix.
#   debug-strings.sh <kadrant_entry_guide.exe>
set -u
exe=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/kadrant-debug-strings.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
name=kadrant_entry_guide

# run MODE: the program's stderr with Wine's seh channel on, in $work/MODE.log.
run() {
  (cd "$work" && LC_ALL=C.UTF-8 WINEDEBUG=-all,warn+seh KADRANT_TEST_ENTRY=$1 KADRANT_TEST_BOX_AUTO=1 \
    timeout 120 wine "$exe" >/dev/null 2>"$work/$1.log")
  local code=$?
  [ "$code" = 0 ] || { echo "FAIL: $1: exit code $code" >&2; status=1; }
}
# expect MODE LINE: LINE went to stderr once, and to the debugger once, with its line end.
expect() {
  local mode=$1 stderr_line=$2 debug_line=$3 count
  count=$(tr -d '\r' <"$work/$mode.log" | grep -cxF -- "$stderr_line")
  [ "$count" = 1 ] || { echo "FAIL: $mode: the line '$stderr_line' is on stderr $count times" >&2; status=1; }
  count=$(grep -cF -- ":dispatch_exception \"$debug_line\\r\\n\"" "$work/$mode.log")
  if [ "$count" = 1 ]; then
    echo "-- $mode: to the debugger: $debug_line" >&2
  else
    echo "FAIL: $mode: the debugger got '$debug_line' $count times; its strings were:" >&2
    grep -F ':dispatch_exception "' "$work/$mode.log" >&2
    status=1
  fi
}

run no-initialize
line="$name: The window system is not initialised (Application->Initialize)"
expect no-initialize "$line" "$line"

run diagnostics
line="$name: TForm1: KolorTla assigned before the constructor called Inicjuj(). Make Inicjuj() the first statement of the constructor: it gives the form file's values, the projection and the lights, which replace what was set before it."
expect diagnostics "$line" "$line"
expect diagnostics "$name: texture brak ściany.bmp: the file is missing or cannot be read (No such file or directory)" \
  "$name: texture brak sciany.bmp: the file is missing or cannot be read (No such file or directory)"

[ $status = 0 ] && echo "PASS: every diagnostic line goes to stderr and to the debugger, once"
exit $status
