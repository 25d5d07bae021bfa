#!/usr/bin/env bash
# outside.sh <source dir> <work dir> <generator> <run: x|wine|none> [cmake arguments...]
# A small outside project that includes the Kadrant tree with add_subdirectory and sets no
# language standard: its own program, a copy of the quadrics example that includes the headers
# as <kadrant/...>, under the example's own target name, kwadryki. Configures it (the arguments
# go to cmake: a toolchain file for a cross build), builds it, checks that it got none of the
# tree's tests or programs, and runs its program: in an X server of its own (x), under Wine
# within the X server it is already in (wine), or not at all (none).
set -eu
src=$(readlink -f "$1") work=$2 generator=$3 run=$4
shift 4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/project/kwadryki"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outside LANGUAGES CXX)
add_subdirectory("$src" kadrant)
add_subdirectory(kwadryki)
CMAKE
cp "$src/examples/quadrics/Kwadryki.form" "$src/examples/quadrics/CMakeLists.txt" "$work/project/kwadryki/"
sed -E 's@^#include "((Kadrant|KadrantVersion|Teksturowanie)\.h|platform/[A-Za-z0-9]+\.h)"@#include <kadrant/\1>@' \
  "$src/examples/quadrics/Kwadryki.cpp" >"$work/project/kwadryki/Kwadryki.cpp"
grep -q '^#include <kadrant/Kadrant.h>' "$work/project/kwadryki/Kwadryki.cpp" || fail "the example does not include Kadrant.h"
! grep -rq 'CMAKE_CXX_STANDARD' "$work/project" || fail "the outside project sets a language standard"

cmake -S "$work/project" -B "$work/build" -G "$generator" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring the outside project"; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log"; fail "building the outside project"; }

# None of the tree's tests, none of its programs: the only program is the project's own.
tests=$(ctest --test-dir "$work/build" -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" = 0 ] || fail "the outside project has $tests tests of the tree"
programs=$(find "$work/build" -path "$work/build/kadrant/host-tools" -prune -o -type f \
  \( -name '*.exe' -o -perm -u+x \) ! -name '*.sh' ! -path '*/CMakeFiles/*' -print |
  sed "s@^$work/build/@@" | sort | tr '\n' ' ')
# On Linux the tree's form converter runs in the build; a cross build runs the build machine's
# own (in kadrant/host-tools) and builds no Windows one.
case "$programs" in
  "kadrant/tools/formconv/kadrant_formconv kwadryki/kwadryki " | "kwadryki/kwadryki.exe ") ;;
  *) fail "the outside build made these programs: $programs (want its kwadryki and at most the form converter)" ;;
esac
grep -q '^CMAKE_CXX_STANDARD:' "$work/build/CMakeCache.txt" && fail "a language standard reached the cache"
echo "-- built: $programs"

case "$run" in
  x) "$src/tests/run-in-x.sh" -- bash "$src/tests/install/check-example.sh" "$work/build/kwadryki/kwadryki" "$work/run" ;;
  wine) bash "$src/tests/install/check-example.sh" "$work/build/kwadryki/kwadryki.exe" "$work/run" ;;
  none) ;;
  *) fail "no such way to run: $run" ;;
esac
echo "PASS: an outside project that includes the tree built ($programs) and ran its own kwadryki, with none of the tree's tests or programs"
