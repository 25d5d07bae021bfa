#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (GUI tests in X servers of
# their own, under Xvfb). Exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
