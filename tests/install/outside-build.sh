#!/usr/bin/env bash
# outside-build.sh <source dir> <build dir> <work dir> <generator> <c++ compiler> [<flags>]
# Installs the built tree into a fresh prefix, builds the quadrics example from its own folder
# against that prefix as an outside project would (find_package(Kadrant)), runs it and reads its
# frame back; then builds it once more by hand from the pkg-config file and links it.
set -eu
src=$1 bin=$2 work=$3 generator=$4 cxx=$5 flags=${6:-}  # flags: the tree's sanitizers, if any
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
libdir=$(dirname "$(find "$prefix" -name libkadrant_framework.a | head -n 1)")
[ -f "$libdir/libkadrant_framework.a" ] || fail "the install has no libkadrant_framework.a"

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
"$cxx" -std=c++20 $flags -o "$work/pc/kwadryki" "$src/examples/quadrics/Kwadryki.cpp" "$work/pc/forms.cpp" \
  $(pkg-config --cflags --libs kadrant) || fail "compiling and linking with pkg-config's flags"
echo "PASS: installed, built outside against the prefix (Kadrant $version), ran, and linked with pkg-config"
