#!/usr/bin/env bash
# default-generator.sh <source dir> <work dir> <C compiler> <C++ compiler> <jobs>
# The tree as a user first builds it, with CMake's default generator (Unix Makefiles on Linux;
# every other build of the tests uses Ninja, which makes its outputs' folders itself, where Make
# does not): configured from an empty build folder with no option, built and installed; then
# again from another empty folder with the tests (-DBUILD_TESTING=ON), built and installed. The
# second build's tests are the suite's own, which the normal build runs: here they are built
# and counted, not run again.
set -eu
src=$1 work=$2 cc=$3 cxx=$4 jobs=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
# The default generator is the one CMake picks by itself: no -G, no CMAKE_GENERATOR.
unset CMAKE_GENERATOR

rm -rf "$work"
mkdir -p "$work"
# build NAME [cmake arguments...]: configures from an empty folder, builds and installs.
build() {
  local name=$1 start=$SECONDS
  shift
  cmake -S "$src" -B "$work/$name" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" \
    >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: configuring with the default generator"; }
  grep -qx 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$work/$name/CMakeCache.txt" ||
    fail "$name: the default generator is not Unix Makefiles: $(grep '^CMAKE_GENERATOR:' "$work/$name/CMakeCache.txt")"
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 60 "$work/$name.log"; fail "$name: building with Unix Makefiles"; }
  cmake --install "$work/$name" --prefix "$work/$name-prefix" >>"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log"; fail "$name: installing from the Unix Makefiles build"; }
  local f
  for f in include/kadrant/Kadrant.h bin/kadrant_formconv bin/kadrant share/man/man1/kadrant_formconv.1.gz \
           share/man/man6/kadrant.6.gz; do
    [ -f "$work/$name-prefix/$f" ] || fail "$name: the install has no $f"
  done
  [ -n "$(find "$work/$name-prefix" -name libkadrant_framework.a)" ] || fail "$name: the install has no libkadrant_framework.a"
  echo "$name: configured, built and installed with Unix Makefiles in $((SECONDS - start)) s"
}

build plain
build tests -DBUILD_TESTING=ON
tests=$(ctest --test-dir "$work/tests" -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" -gt 0 ] || fail "the build with -DBUILD_TESTING=ON has no tests"
[ -x "$work/tests/tests/platform/core/platform_core_tests" ] || fail "the build with -DBUILD_TESTING=ON built no unit tests"
echo "PASS: with the default generator, a plain build and one with its $tests tests configure, build and install from empty folders"
