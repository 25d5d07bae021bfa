#!/usr/bin/env bash
# outside.sh [--fetch] <source dir> <work dir> <generator> <run: x|wine|none> [cmake arguments...]
# A small outside project that includes the Kadrant tree with add_subdirectory (with --fetch:
# with FetchContent, from a local clone of the tree, without network) and sets no language
# standard: its own program, a copy of the quadrics example that includes the headers as
# <kadrant/...>, under the example's own target name, kwadryki. The project is as most are: it
# calls include(CTest), which turns BUILD_TESTING on, and adds warnings of its own
# (-Wconversion) for every target, the tree's too. Configures it (the arguments go to cmake: a
# toolchain file for a cross build), builds it, checks that it got none of the tree's tests,
# programs or test seams and that no compile command has -Werror (the tree's is for its own
# top-level builds), and runs its program: in an X server of its own (x), under Wine within the
# X server it is already in (wine), or not at all (none).
set -eu
fetch=
if [ "${1:-}" = --fetch ]; then
  fetch=1
  shift
fi
src=$(readlink -f "$1") work=$2 generator=$3 run=$4
shift 4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/project/kwadryki"
if [ -n "$fetch" ]; then
  # The clone that a project would fetch from, holding the tree as it is here: its committed
  # history, and the files of its working tree (tracked or new, not ignored) committed on top.
  clone=$work/kadrant.git
  if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git clone -q --no-local "$src" "$clone"
    find "$clone" -mindepth 1 -maxdepth 1 ! -name .git -exec rm -rf {} +
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -) |
      tar -xf - -C "$clone"
  else
    mkdir -p "$clone"
    (cd "$src" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$clone"
    git -C "$clone" init -q
  fi
  git -C "$clone" add -A
  git -C "$clone" -c user.name=Kadrant -c user.email=kadrant@localhost commit -q --allow-empty -m "The tree as tested"
  commit=$(git -C "$clone" rev-parse HEAD)
  include="include(FetchContent)
FetchContent_Declare(kadrant GIT_REPOSITORY \"$clone\" GIT_TAG $commit)
FetchContent_MakeAvailable(kadrant)"
  tree=_deps/kadrant-build
  # Git may take nothing from the network: only local paths and file:// URLs.
  export GIT_ALLOW_PROTOCOL=file
else
  include="add_subdirectory(\"$src\" kadrant)"
  tree=kadrant
fi
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outside LANGUAGES CXX)
include(CTest)
add_compile_options(-Wconversion)
$include
add_subdirectory(kwadryki)
CMAKE
cp "$src/examples/quadrics/Kwadryki.form" "$src/examples/quadrics/CMakeLists.txt" "$work/project/kwadryki/"
sed -E 's@^#include "((Kadrant|KadrantVersion|Teksturowanie)\.h|platform/[A-Za-z0-9]+\.h)"@#include <kadrant/\1>@' \
  "$src/examples/quadrics/Kwadryki.cpp" >"$work/project/kwadryki/Kwadryki.cpp"
grep -q '^#include <kadrant/Kadrant.h>' "$work/project/kwadryki/Kwadryki.cpp" || fail "the example does not include Kadrant.h"
! grep -rq 'CMAKE_CXX_STANDARD' "$work/project" || fail "the outside project sets a language standard"

cmake -S "$work/project" -B "$work/build" -G "$generator" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring the outside project"; }
grep -qx 'BUILD_TESTING:BOOL=ON' "$work/build/CMakeCache.txt" || fail "include(CTest) did not turn BUILD_TESTING on"
cmake --build "$work/build" >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log"; fail "building the outside project"; }

# None of the tree's tests, none of its programs: the only program is the project's own.
tests=$(ctest --test-dir "$work/build" -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" = 0 ] || fail "the outside project has $tests tests of the tree"
programs=$(find "$work/build" \( -path "$work/build/$tree/host-tools" -o -path "$work/build/_deps/kadrant-src" \
  -o -path "$work/build/_deps/kadrant-subbuild" \) -prune -o -type f \
  \( -name '*.exe' -o -perm -u+x \) ! -name '*.sh' ! -path '*/CMakeFiles/*' -print |
  sed "s@^$work/build/@@" | LC_ALL=C sort | tr '\n' ' ')
# On Linux the tree's form converter runs in the build; a cross build runs the build machine's
# own (in <tree>/host-tools) and builds no Windows one.
case "$programs" in
  "$tree/tools/formconv/kadrant_formconv kwadryki/kwadryki " | "kwadryki/kwadryki.exe ") ;;
  *) fail "the outside build made these programs: $programs (want its kwadryki and at most the form converter)" ;;
esac
grep -q '^CMAKE_CXX_STANDARD:' "$work/build/CMakeCache.txt" && fail "a language standard reached the cache"
# The test seams are no target of the including project's (nothing it builds can link them),
# and no build of them is there.
seams=$(find "$work/build" -name '*kadrant_platform_testing*' ! -path '*/_deps/kadrant-src/*' | head -n 3)
[ -z "$seams" ] || fail "the outside build holds the test seams: $seams"
if cmake --build "$work/build" --target kadrant_platform_testing >"$work/seams.log" 2>&1; then
  fail "the outside project has the test seams' target kadrant_platform_testing"
fi
# The includer's warnings reach the tree's code and stay warnings: no compile command, of the
# tree's targets or the project's own, makes warnings errors.
[ -s "$work/build/compile_commands.json" ] || fail "the outside build wrote no compile_commands.json"
grep -q -- '-Wconversion' "$work/build/compile_commands.json" || fail "the project's own warning flag is in no compile command"
werror=$(awk '/"command":/ { bad = index($0, "-Werror") > 0 } /"file":/ && bad { print $2; bad = 0 }' \
  "$work/build/compile_commands.json" | head -n 3 | tr '\n' ' ')
[ -z "$werror" ] || fail "compile commands of the outside build have -Werror: $werror"
echo "-- built: $programs"

case "$run" in
  x) "$src/tests/run-in-x.sh" -- bash "$src/tests/install/check-example.sh" "$work/build/kwadryki/kwadryki" "$work/run" ;;
  wine) bash "$src/tests/install/check-example.sh" "$work/build/kwadryki/kwadryki.exe" "$work/run" ;;
  none) ;;
  *) fail "no such way to run: $run" ;;
esac
how=add_subdirectory
[ -z "$fetch" ] || how=FetchContent
echo "PASS: an outside project that includes the tree with $how (and BUILD_TESTING on, warnings of its own) built ($programs) without -Werror, the tree's tests, programs or test seams$( [ "$run" = none ] || echo ", and ran its own kwadryki")"
