#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench) and runs every one of them, ours and its
# baseline alternately, in an X server of its own big enough for a 3840 x 2160 window; prints
# one table of medians and ratios (docs/PERFORMANCE.md explains it).
#   bash scripts/bench.sh           the full run (about 15 minutes, most of it the memory run)
#   bash scripts/bench.sh --quick   a tiny version of each; checks that every run works, no times
# Any further arguments go to the driver, e.g. --only frame,texture or --rounds 9.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
# The demo's test build: the driver has its boxes answered at once, so that none stops a run.
cmake --build build-bench --target kadrant_benchmarks kadrant_testable -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "bench: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-), $(date -u '+%Y-%m-%d %H:%M UTC')"
tests/run-in-x.sh --size 3840x2160 -- build-bench/bench/kadrant_bench --bin build-bench/bench \
  --demo build-bench/demo/testable/kadrant --textures build-bench/demo/testable --work "$work" "$@"
