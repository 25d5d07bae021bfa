#!/usr/bin/env bash
# The full soak: builds the demo and runs it in an X server of its own for 100,000 frames
# (or the number given) under random drags, wheel steps and keys sent by real X input, as fast
# as it renders. Passes when the demo stays up, raises no OpenGL error and its live heap outside
# the OpenGL driver (its own and the toolkit's) grows after the warm-up by at most 1 MB (1024
# kB, or the limit given). The resident memory is reported: it follows the driver's shader
# caches (docs/PERFORMANCE.md, "Memory over time").
#   bash scripts/soak.sh [FRAMES [MAX_GROWTH_KB [SEED]]]
set -eu
cd "$(dirname "$0")/.."
build=${KADRANT_BUILD_DIR:-build}
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options --most 3 -- "$@"
frames=${ARGS[0]:-100000}
max_kb=${ARGS[1]:-1024}
seed=${ARGS[2]:-$RANDOM}
cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target kadrant kadrant_glcheck kadrant_heapcount kadrant_xdrive
demo="$build/demo/kadrant"
shim="$build/tests/reliability/kadrant_glcheck.so"
xdrive="$build/tests/reliability/kadrant_xdrive"
echo "soak: $frames frames, growth limit $max_kb kB, seed $seed"
start=$SECONDS
status=0
tests/run-in-x.sh --wm -- bash tests/reliability/soak-demo.sh "$PWD/$demo" "$PWD/$shim" "$PWD/$xdrive" \
  "$frames" "$max_kb" "$seed" || status=$?
echo "soak: $((SECONDS - start)) s, status $status"
exit $status
