#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite built by Clang with
# AddressSanitizer and UndefinedBehaviorSanitizer (less its long runs and outside builds, see
# scripts/sanitize.sh --short), short runs of the fuzz targets, then the whole suite in the
# normal build (GUI tests in X servers of their own, under Xvfb), then the Windows stage for
# 64-bit and for 32-bit Windows (the cross builds under Wine, scripts/test-windows.sh, in
# build-windows and build-windows-i686). Every part runs even when an earlier one fails; the
# exit status is non-zero when any failed.
#   bash scripts/test.sh [--quick]   --quick: the normal build's suite only
set -u
cd "$(dirname "$0")/.." || exit 1
bash scripts/install-deps.sh || exit 1
jobs=$(nproc)
status=0
failed=()
# stage NAME COMMAND...: runs one part, says how long it took, and notes a failure.
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@" || { status=1; failed+=("$name"); }
  echo "test: $name: $((SECONDS - start)) s" >&2
}

if [ "${1:-}" != --quick ]; then
  stage "sanitizer suite" bash scripts/sanitize.sh --short
  stage "short fuzz runs" bash scripts/fuzz.sh -n 40000 -j 4
fi

start=$SECONDS
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null && cmake --build build -j"$jobs" || { echo "test: the build failed" >&2; exit 1; }
echo "test: build: $((SECONDS - start)) s" >&2
stage "test suite" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
if [ "${1:-}" != --quick ]; then
  # After the normal build: its frame program is compared with the Windows builds'.
  stage "Windows stage (x86_64)" bash scripts/test-windows.sh --arch x86_64 build-windows build
  stage "Windows stage (i686)" bash scripts/test-windows.sh --arch i686 build-windows-i686 build
fi
echo "test: all: $((SECONDS / 60)) min $((SECONDS % 60)) s" >&2
[ ${#failed[@]} -eq 0 ] || echo "test: failed: ${failed[*]}" >&2
exit $status
