#!/usr/bin/env bash
# outside-build.sh <source dir> <build dir> <work dir> <generator> <c++ compiler> [<flags>] [<guide_snippets>]
# Installs the built tree into a fresh prefix (with the guide, and no Debian-only file), builds
# the quadrics example from its own folder against that prefix as an outside project would
# (find_package(Kadrant)), runs it and reads its frame back; builds the program that the
# installed guide's code blocks make, from the guide alone, the same way (including
# <kadrant/Kadrant.h>) and checks its window; asks for the package by an older minor version
# (find_package(Kadrant 1.0)); then builds the example by hand from the pkg-config file (whose
# flags must carry the C++ standard) and links it. The libraries define no global name of their
# own that a program may spell too (own-names.sh), and the example links and runs with a file
# that spells such names (OwnNames.cpp).
set -eu
src=$1 bin=$2 work=$3 generator=$4 cxx=$5 flags=${6:-}  # flags: the tree's sanitizers, if any
snippets=${7:-}
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

cmake --install "$bin" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
for f in include/kadrant/Kadrant.h include/kadrant/platform/Forms.h lib/cmake/Kadrant/KadrantConfig.cmake \
         lib/cmake/Kadrant/KadrantForms.cmake bin/kadrant_formconv; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
# The guide, the internals and the guide's example are installed where Kadrant.h says; the
# files only the Debian packages carry (packaging/build-deb.sh) are not.
for f in share/doc/kadrant/guide.md share/doc/kadrant/example.png share/doc/kadrant/internals.md \
         share/doc/kadrant/LICENSE share/doc/kadrant/examples/quadrics/Kwadryki.cpp \
         share/doc/kadrant/examples/quadrics/Kwadryki.form share/doc/kadrant/examples/quadrics/CMakeLists.txt \
         share/doc/kadrant/examples/twoviews/DwaWidoki.cpp share/doc/kadrant/examples/twoviews/Kostka.form \
         share/doc/kadrant/examples/twoviews/Plansza.form share/doc/kadrant/examples/twoviews/CMakeLists.txt; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
grep -q 'share/doc/kadrant' "$prefix/include/kadrant/Kadrant.h" || fail "the installed Kadrant.h does not say where the guide is"
debian_only=$(cd "$prefix" && find . -name 'changelog.Debian*' -o -path ./share/lintian -o -path './share/doc/*/copyright' -o -path './share/doc/libkadrant-dev')
[ -z "$debian_only" ] || fail "a plain install holds the Debian packages' own files: $debian_only"
libdir=$(dirname "$(find "$prefix" -name libkadrant_framework.a | head -n 1)")
[ -f "$libdir/libkadrant_framework.a" ] || fail "the install has no libkadrant_framework.a"
# The libraries' external names are the headers' or their own namespace's (own-names.sh).
bash "$here/own-names.sh" nm "$prefix/include/kadrant" "$libdir"/libkadrant_*.a -- "$cxx" -std=c++20
# The tree's -Werror is for its own builds: the package gives none to the programs built on it.
! grep -rq -- '-Werror' "$libdir/cmake/Kadrant" || fail "the installed CMake package gives programs -Werror"

# Only the prefix: no package registry, nothing from the tree it came from.
cmake -S "$src/examples/quadrics" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
      >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring the example"; }
found=$(sed -n 's/^Kadrant_DIR:PATH=//p' "$work/build/CMakeCache.txt")
[ "$found" = "$prefix/lib/cmake/Kadrant" ] || [ "$found" = "$libdir/cmake/Kadrant" ] ||
  fail "find_package(Kadrant) found $found, not the package in the prefix"
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the example"; }
[ -x "$work/build/kwadryki" ] || fail "the example's build made no kwadryki"

"$src/tests/run-in-x.sh" -- bash "$here/check-example.sh" "$work/build/kwadryki" "$work/run"

# The example again, with a file of the program's own that spells its names as the libraries'
# internals are spelt (OwnNames.cpp): it links, checks its own names and shows the same scene.
mkdir -p "$work/own-names"
cp "$src/examples/quadrics/Kwadryki.cpp" "$src/examples/quadrics/Kwadryki.form" "$src/examples/quadrics/CMakeLists.txt" \
   "$here/OwnNames.cpp" "$work/own-names/"
echo 'target_sources(kwadryki PRIVATE OwnNames.cpp)' >>"$work/own-names/CMakeLists.txt"
cmake -S "$work/own-names" -B "$work/own-names/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/own-names.log" 2>&1 &&
  cmake --build "$work/own-names/build" >>"$work/own-names.log" 2>&1 ||
  { cat "$work/own-names.log"; fail "building the example with names of its own that the libraries use inside"; }
"$src/tests/run-in-x.sh" -- bash "$here/check-example.sh" "$work/own-names/build/kwadryki" "$work/own-names/run"

# The guide's own program: its code blocks, taken from the installed guide into a folder of
# their own and nothing else, must build against the prefix and show the same scene. It includes
# the headers as <kadrant/...>, the spelling of the install's layout (the example itself,
# above, includes them as "Kadrant.h").
if [ -n "$snippets" ]; then
  "$snippets" --extract "$prefix/share/doc/kadrant/guide.md" "$work/guide" || fail "extracting the guide's code"
  sed -E -i 's@^#include "((Kadrant|KadrantVersion|Teksturowanie)\.h|platform/[A-Za-z0-9]+\.h)"@#include <kadrant/\1>@' "$work/guide"/*.cpp
  grep -q '^#include <kadrant/Kadrant.h>' "$work/guide"/*.cpp || fail "the guide's code does not include Kadrant.h"
  cmake -S "$work/guide" -B "$work/guide-build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/guide.log" 2>&1 &&
    cmake --build "$work/guide-build" >>"$work/guide.log" 2>&1 ||
    { cat "$work/guide.log"; fail "building the guide's code as an outside project"; }
  guide_program=$(find "$work/guide-build" -maxdepth 1 -type f -perm -u+x | head -n 1)
  [ -n "$guide_program" ] || fail "the guide's build made no program"
  "$src/tests/run-in-x.sh" -- bash "$here/check-example.sh" "$guide_program" "$work/guide-run"
fi

# A program written for 1.0 asks for 1.0; every 1.x must do.
version=$(sed -n 's/^project(Kadrant VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
mkdir -p "$work/older"
cat >"$work/older/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Older LANGUAGES CXX)
find_package(Kadrant 1.0 REQUIRED)
message(STATUS "Kadrant_VERSION=${Kadrant_VERSION}")
CMAKE
cmake -S "$work/older" -B "$work/older/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/older.log" 2>&1 ||
  { cat "$work/older.log"; fail "find_package(Kadrant 1.0) refuses Kadrant $version"; }
grep -q "Kadrant_VERSION=$version\$" "$work/older.log" || fail "find_package(Kadrant 1.0) did not find Kadrant $version"
grep -q "#define KADRANT_VERSION_STRING \"$version\"" "$prefix/include/kadrant/KadrantVersion.h" ||
  fail "the installed KadrantVersion.h does not say $version"

# The pkg-config file: compile and link by hand, embedding the form with the installed
# converter and Qt's rcc as kadrant_add_forms does.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
version=$(pkg-config --modversion kadrant) || fail "pkg-config does not find kadrant.pc"
formconv=$(pkg-config --variable=formconv kadrant)
rcc=$(pkg-config --variable=libexecdir Qt6Core)/rcc
mkdir -p "$work/pc"
"$formconv" "$src/examples/quadrics/Kwadryki.form" "$work/pc/TKWADRYKI" || fail "kadrant_formconv from pkg-config"
printf '<RCC><qresource prefix="/forms"><file>TKWADRYKI</file></qresource></RCC>\n' >"$work/pc/forms.qrc"
"$rcc" --name forms "$work/pc/forms.qrc" -o "$work/pc/forms.cpp" || fail "rcc"
# shellcheck disable=SC2046
"$cxx" $flags -o "$work/pc/kwadryki" "$src/examples/quadrics/Kwadryki.cpp" "$work/pc/forms.cpp" \
  $(pkg-config --cflags --libs kadrant) || fail "compiling and linking with pkg-config's flags"
# pkg-config's flags take the <kadrant/...> spelling too (the guide's program above).
if [ -n "$snippets" ]; then
  # shellcheck disable=SC2046
  "$cxx" $flags -fsyntax-only "$work/guide/Kwadryki.cpp" $(pkg-config --cflags kadrant) ||
    fail "compiling the guide's program, which includes <kadrant/Kadrant.h>, with pkg-config's flags"
fi
echo "PASS: installed, built the example and the guide's code outside against the prefix (Kadrant $version), ran them, found the package as 1.0, and linked with pkg-config"
