#!/usr/bin/env bash
# The Windows stage inside its X server (scripts/test-windows.sh starts it through
# tests/run-in-x.sh): a fresh Wine prefix in the build folder, then the unit tests, the demo's
# end-to-end run, the table of drags that leave the window, the two views of the example
# examples/twoviews, the ZIP package and the frame comparison, for the build's architecture.
#   stage.sh <Windows build folder> <Linux build folder> <x86_64|i686>
set -u
build=$1
linux_build=$2
arch=$3
case "$arch" in
  x86_64) bits=64 ;;
  i686) bits=32 ;;
  *) echo "stage: no such architecture '$arch'" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
export WINEPREFIX="$build/test-prefix"
status=0
failed=()

# A fresh prefix each time. Managed=N: Wine draws the frames and keeps the focus itself, so no
# window hide or close waits for a window manager (there is none), and the keyboard does not
# follow the pointer.
start=$SECONDS
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 ||
  { echo "stage: the Wine prefix could not be set up" >&2; exit 1; }
wineserver -w
echo "-- fresh Wine prefix in $((SECONDS - start)) s ($arch)"

ctest --test-dir "$build" -L windows --output-on-failure --timeout 300 || { status=1; failed+=("unit tests"); }
bash "$here/demo-e2e.sh" "$build/demo/testable/kadrant.exe" || { status=1; failed+=("demo end to end"); }
bash "$here/capture.sh" wine "$build/tests/harness/capture/kadrant_capture.exe" || { status=1; failed+=("drags leaving the window"); }
bash "$here/../twoviews/twoviews.sh" wine "$build/examples/twoviews/dwawidoki.exe" || { status=1; failed+=("two views"); }
rm -f "$build"/kadrant-*-win*.zip
if cmake --build "$build" --target package >/dev/null; then
  bash "$here/package.sh" "$(ls "$build"/kadrant-*-win$bits.zip | head -n 1)" "$arch" || { status=1; failed+=("package"); }
else
  status=1
  failed+=("package")
fi
# The 64-bit build's frame is the Linux build's byte for byte. The 32-bit build's OpenGL calls
# are the 64-bit build's, and its own arithmetic is SSE2's (an x87 build draws the same frame),
# but they reach the i386 Mesa, whose clipper (C built for x87) places the vertices it makes
# where the room's walls leave the view a few millionths apart, and one pixel of this frame
# comes out one level apart: a few such pixels are let through there, nothing more.
if [ "$arch" = x86_64 ]; then allowed=0; else allowed=4; fi
bash "$here/same-frame.sh" "$build/tests/harness/frame/kadrant_frame.exe" \
  "$linux_build/tests/harness/frame/kadrant_frame" "$allowed" || { status=1; failed+=("same frame"); }

wineserver -k 2>/dev/null
[ ${#failed[@]} -eq 0 ] || echo "test-windows ($arch): failed: ${failed[*]}" >&2
exit $status
