#!/usr/bin/env bash
# The Windows stage for one architecture: cross-builds the tree (scripts/build-windows.sh), then
# in an X server of its own (Xvfb, no window manager) and a fresh Wine prefix runs
#   - the backend-independent unit tests as Windows executables (ctest -L windows);
#   - the demo's test build under Wine, driven by real X input (tests/windows/demo-e2e.sh);
#   - the drags that leave the window (tests/windows/capture.sh);
#   - the two views of examples/twoviews, each in its own context (tests/twoviews/twoviews.sh);
#   - the ZIP package, unpacked and its program started (tests/windows/package.sh);
#   - the fixed-camera frame of both builds, compared pixel for pixel
#     (tests/windows/same-frame.sh; the Linux build's kadrant_frame must be built);
#   - then, in an X server of its own, outside programs: the SDK's guide program and the tree as
#     a subproject, cross-built and run under Wine (tests/windows/sdk.sh; the Linux build's
#     guide_snippets must be built);
#   - then, in an X server of its own, the programs at 96 and at 144 DPI (tests/windows/dpi.sh).
# Every part runs even when an earlier one fails; the exit status is non-zero when any failed.
#   bash scripts/test-windows.sh [--arch x86_64|i686] [Windows build folder] [Linux build folder]
#   defaults: x86_64; build-windows (build-windows-i686 for i686); build
set -u
cd "$(dirname "$0")/.." || exit 1
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
# shellcheck source=lib/windows.sh
. scripts/lib/windows.sh
arch=x86_64
parse_options --most 2 --arch=arch -- "$@"
windows_arch "$arch" test-windows || exit 2
build=${ARGS[0]:-$WINDOWS_BUILD}
linux_build=${ARGS[1]:-build}
stages_begin "test-windows ($arch)"
stage "Windows build" bash scripts/build-windows.sh --arch "$arch" "$build" ||
  { echo "test-windows: the Windows build ($arch) failed" >&2; exit 1; }
build=$(cd "$build" && pwd)
stage "tests under Wine" bash tests/run-in-x.sh --size 1280x1024 -- bash tests/windows/stage.sh "$build" "$linux_build" "$arch"
stage "outside programs" bash tests/run-in-x.sh --size 1280x1024 -- bash tests/windows/sdk.sh "$build" "$linux_build" "$arch"
# Room for the demo's window at 144 DPI (1305 x 750 at 290, 254).
stage "96 and 144 DPI" bash tests/run-in-x.sh --size 1920x1200 -- bash tests/windows/dpi.sh "$build" "$arch"
stages_end
