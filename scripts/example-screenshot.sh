#!/usr/bin/env bash
# Makes docs/example.png, the guide's picture of the quadrics example: builds the example if
# needed, runs it in an X server of its own until its damped turn has come to rest, saves the
# window as the screen shows it and ends the program with Esc.
#   bash scripts/example-screenshot.sh [build folder]   default build
set -eu
cd "$(dirname "$0")/.."
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
parse_options --most 1 -- "$@"
build=${ARGS[0]:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target kwadryki
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tests/run-in-x.sh -- bash tests/install/check-example.sh "$build/examples/quadrics/kwadryki" "$work" docs/example.png
echo "wrote docs/example.png"
