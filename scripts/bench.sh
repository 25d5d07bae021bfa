#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench) and runs every one of them, ours, its
# baselines and its peers (GLFW, SDL2, freeglut, QOpenGLWidget, QOpenGLWindow; stb_image,
# SDL2_image, TurboJPEG) alternately, in an X server of its own big enough for seven 3840 x 2160
# windows side by side (the frame and input runs of a round run at once and take turns); then
# the Windows demo beside a bare Win32/WGL program, both under Wine. Prints the tables of
# medians and ratios (docs/PERFORMANCE.md explains them) and writes them, with the plot of frame
# cost against pixel count (frame-cost.png) and every frame run's median (frame-rounds.csv), to
# build-bench/results.
#   bash scripts/bench.sh           the full run (about 20 minutes)
#   bash scripts/bench.sh --quick   a tiny version of each; checks that every run works, no times
# Any further arguments go to the driver, e.g. --only frame,texture or --rounds 9 (--only
# without "wine" leaves the Wine runs out; --only wine runs them alone).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
# The demo's test build: the driver has its boxes answered at once, so that none stops a run.
cmake --build build-bench --target kadrant_benchmarks kadrant_testable -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results=build-bench/results
mkdir -p "$results"
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
only=""
parse_options --pass --only=only -- "$@"
{
  echo "bench: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-)," \
    "$(free -g | awk '/^Mem:/ {print $2}') GB, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "$(date -u '+%Y-%m-%d %H:%M UTC')"
} | tee "$results/machine.txt"
# The Windows side: the tree's Windows build (the demo) and the bare Win32/WGL program
# (bench/win32, configured on its own with the same toolchain), placed beside the demo's textures.
wine_args=()
if [ "$only" = "" ] || [[ ",$only," == *,wine,* ]]; then
  if bash scripts/build-windows.sh build-bench-windows >build-bench/windows-build.log 2>&1; then
    cmake -S bench/win32 -B build-bench-wgl -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build build-bench-wgl
    mkdir -p build-bench-wgl/run
    cp build-bench-wgl/kadrant_bare_wgl.exe build-bench-windows/demo/tekstura*.bmp build-bench-wgl/run/
    wine_args=(--wine-demo build-bench-windows/demo/kadrant.exe --wine-bare build-bench-wgl/run/kadrant_bare_wgl.exe)
  else
    echo "bench: the Windows build failed (build-bench/windows-build.log); no runs under Wine" >&2
  fi
fi
status=0
# Wine's server runs for the whole run in the benchmarks' X server, so that the programs under
# Wine are timed from their own start, not the server's.
export WINEPREFIX="$PWD/build-bench-windows/wine" WINEDEBUG=-all
tests/run-in-x.sh --size 7680x8640 -- bash -c '
  if [ -n "$1" ]; then wineserver -p; wine cmd /c exit 0 >/dev/null 2>&1 || true; fi
  shift
  "$@"; s=$?
  wineserver -k 2>/dev/null || true
  exit $s' bench "${wine_args[*]:-}" \
  build-bench/bench/kadrant_bench --bin build-bench/bench --demo build-bench/demo/testable/kadrant \
  --textures build-bench/demo/testable --work "$work" --plot "$results/frame-cost.mvg" \
  "${wine_args[@]}" "$@" | tee "$results/tables.md" || status=1
echo "bench: load at the end $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$results/machine.txt"
# The plot, drawn by ImageMagick from the driver's drawing.
if [ -f "$results/frame-cost.mvg" ]; then
  convert "mvg:$results/frame-cost.mvg" "$results/frame-cost.png" || { echo "bench: the plot was not drawn" >&2; status=1; }
fi
exit $status
