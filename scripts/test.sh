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
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
# shellcheck source=lib/windows.sh
. scripts/lib/windows.sh
quick=0
parse_options --most 0 --quick -- "$@"
bash scripts/install-deps.sh || exit 1
jobs=$(nproc)
stages_begin test

if [ $quick = 0 ]; then
  stage "sanitizer suite" bash scripts/sanitize.sh --short
  stage "short fuzz runs" bash scripts/fuzz.sh -n 40000 -j 4
fi

build_tree() { cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null && cmake --build build -j"$jobs"; }
stage build build_tree || { echo "test: the build failed" >&2; exit 1; }
stage "test suite" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
if [ $quick = 0 ]; then
  # After the normal build: its frame program is compared with the Windows builds'.
  for arch in $(windows_architectures); do
    windows_arch "$arch"
    stage "Windows stage ($arch)" bash scripts/test-windows.sh --arch "$arch" "$WINDOWS_BUILD" build
  done
fi
echo "test: all: $((SECONDS / 60)) min $((SECONDS % 60)) s" >&2
stages_end
