#!/usr/bin/env bash
# The Windows stage inside its X server (scripts/test-windows.sh starts it through
# tests/run-in-x.sh): a fresh Wine prefix in the build folder, then the unit tests, the demo's
# end-to-end run, the table of drags that leave the window, the two views of the example
# examples/twoviews, the ZIP package and the frame comparison, for the build's architecture.
# Each part is a stage of scripts/lib/stages.sh: it runs even when an earlier one failed.
#   stage.sh <Windows build folder> <Linux build folder> <x86_64|i686>
set -u
build=$1
linux_build=$2
arch=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/stages.sh
. "$here/../../scripts/lib/stages.sh"
# shellcheck source=../../scripts/lib/windows.sh
. "$here/../../scripts/lib/windows.sh"
windows_arch "$arch" stage || exit 2
stages_begin "test-windows ($arch)"

stage "fresh Wine prefix" windows_test_prefix --fresh "$build/test-prefix" ||
  { echo "stage: the Wine prefix could not be set up" >&2; exit 1; }
stage "unit tests" ctest --test-dir "$build" -L windows --output-on-failure --timeout 300
stage "demo end to end" bash "$here/demo-e2e.sh" "$build/demo/testable/kadrant.exe"
stage "drags leaving the window" bash "$here/capture.sh" wine \
  "$build/tests/harness/capture/kadrant_capture.exe"
stage "two views" bash "$here/../twoviews/twoviews.sh" wine "$build/examples/twoviews/dwawidoki.exe"
# package: the ZIP made afresh, then unpacked and checked.
package() {
  rm -f "$build"/kadrant-*-win*.zip
  cmake --build "$build" --target package >/dev/null &&
    bash "$here/package.sh" "$(ls "$build"/kadrant-*-"$WINDOWS_ZIP".zip | head -n 1)" "$arch"
}
stage package package
# The 64-bit build's frame is the Linux build's byte for byte. The 32-bit build's OpenGL calls
# are the 64-bit build's, and its own arithmetic is SSE2's (an x87 build draws the same frame),
# but they reach the i386 Mesa, whose clipper (C built for x87) places the vertices it makes
# where the room's walls leave the view a few millionths apart, and one pixel of this frame
# comes out one level apart: a few such pixels are let through there, nothing more.
if [ "$arch" = x86_64 ]; then allowed=0; else allowed=4; fi
stage "same frame" bash "$here/same-frame.sh" \
  "$build/tests/harness/frame/kadrant_frame.exe" \
  "$linux_build/tests/harness/frame/kadrant_frame" \
  "$allowed"

wineserver -k 2>/dev/null
stages_end
