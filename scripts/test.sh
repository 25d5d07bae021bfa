#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (less its long runs and outside builds, see
# scripts/sanitize.sh --short), short runs of the fuzz targets, then the whole suite in the
# normal build (GUI tests in X servers of their own, under Xvfb), then the Windows stage (the
# cross build under Wine, scripts/test-windows.sh, in build-windows). Every part runs even when
# an earlier one fails; the exit status is non-zero when any failed.
#   bash scripts/test.sh [--quick]   --quick: the normal build's suite only
set -u
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1
jobs=$(nproc)
status=0
failed=()

if [ "${1:-}" != --quick ]; then
  bash scripts/sanitize.sh --short || { status=1; failed+=("sanitizer suite"); }
  bash scripts/fuzz.sh -n 40000 -j 4 || { status=1; failed+=("short fuzz runs"); }
fi

cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null && cmake --build build -j"$jobs" || { echo "test: the build failed" >&2; exit 1; }
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 || { status=1; failed+=("test suite"); }
if [ "${1:-}" != --quick ]; then
  # After the normal build: its frame program is compared with the Windows build's.
  bash scripts/test-windows.sh build-windows build || { status=1; failed+=("Windows stage"); }
fi
[ ${#failed[@]} -eq 0 ] || echo "test: failed: ${failed[*]}" >&2
exit $status
