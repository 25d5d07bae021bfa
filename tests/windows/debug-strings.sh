#!/usr/bin/env bash
# The diagnostic lines of a Windows program reach a debugger: each line that goes to stderr goes
# to OutputDebugStringW too, once, as a line of its own. Read through Wine's debug channel of
# exceptions (seh), which logs every debug string as it is dispatched to a debugger (the
# DBG_PRINTEXCEPTION that OutputDebugString raises), with OutputDebugStringW's text in the ANSI
# code page (ś as s in the C locale's 1252; UTF-8 handed on as bytes would show as bytes). The
# programs are the probes of tests/windows/entry/, run in a folder without textures:
#   - the guide's entry, whose view assigns a property before Inicjuj() and loads a texture that
#     is missing (its box answered at once by the test seams);
#   - an entry without Application->Initialize(): the failure of CreateForm.
# Run by ctest in the Windows stage (label windows), in the stage's Wine prefix.
#   debug-strings.sh <kadrant_entry_guide.exe> <kadrant_entry_arguments.exe>
set -u
guide=$(readlink -f "$1") bare=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kadrant-debug-strings.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0

# run NAME EXE: the program's stderr with Wine's seh channel on, in $work/NAME.log.
run() {
  (cd "$work" && LC_ALL=C.UTF-8 WINEDEBUG=-all,warn+seh KADRANT_TEST_ENTRY=diagnostics KADRANT_TEST_BOX_AUTO=1 \
    timeout 120 wine "$2" >/dev/null 2>"$work/$1.log")
  local code=$?
  [ "$code" = 0 ] || { echo "FAIL: $1: exit code $code" >&2; status=1; }
}
# expect NAME STDERR-LINE DEBUG-LINE: the line went to stderr once, and to the debugger once,
# with its line end.
expect() {
  local name=$1 stderr_line=$2 debug_line=$3 count
  count=$(tr -d '\r' <"$work/$name.log" | grep -cxF -- "$stderr_line")
  [ "$count" = 1 ] || { echo "FAIL: $name: the line '$stderr_line' is on stderr $count times" >&2; status=1; }
  count=$(grep -cF -- ":dispatch_exception \"$debug_line\\r\\n\"" "$work/$name.log")
  if [ "$count" = 1 ]; then
    echo "-- $name: to the debugger: $debug_line" >&2
  else
    echo "FAIL: $name: the debugger got '$debug_line' $count times; its strings were:" >&2
    grep -F ':dispatch_exception "' "$work/$name.log" >&2
    status=1
  fi
}

run kadrant_entry_guide "$guide"
line="kadrant_entry_guide: TForm1: KolorTla assigned before the constructor called Inicjuj(). Make Inicjuj() the first statement of the constructor: it gives the form file's values, the projection and the lights, which replace what was set before it."
expect kadrant_entry_guide "$line" "$line"
expect kadrant_entry_guide \
  "kadrant_entry_guide: texture brak ściany.bmp: the file is missing or cannot be read (No such file or directory)" \
  "kadrant_entry_guide: texture brak sciany.bmp: the file is missing or cannot be read (No such file or directory)"

run kadrant_entry_arguments "$bare"
line="kadrant_entry_arguments: The window system is not initialised (Application->Initialize)"
expect kadrant_entry_arguments "$line" "$line"

[ $status = 0 ] && echo "PASS: every diagnostic line goes to stderr and to the debugger, once"
exit $status
