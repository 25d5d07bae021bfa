#!/usr/bin/env bash
# Outside programs for Windows, inside an X server (scripts/test-windows.sh starts it through
# tests/run-in-x.sh), for the build's architecture:
#   - the SDK ZIP (cmake/KadrantInstallWindows.cmake), unpacked elsewhere: its libraries,
#     headers, CMake package, libjpeg, toolchain file and build-machine converter, and no program;
#   - the program that the SDK's own guide's code blocks make, with an icon added by
#     kadrant_add_icon, configured with only the SDK's toolchain file and CMAKE_PREFIX_PATH and
#     cross-built without the emulator (the converter is the build machine's); its resources
#     and imports; then run under Wine, its frame read back (tests/install/check-example.sh);
#   - programs of one's own from the SDK (tests/windows/sdk-program.sh): Release builds with
#     the developer's own linker flags, the guide's plain command line, the Windows API beside
#     Kadrant;
#   - an outside project that includes the source tree with add_subdirectory, cross-built and
#     run under Wine the same way (tests/subproject/outside.sh).
# The last four are stages of scripts/lib/stages.sh: each runs even when an earlier one failed.
#   sdk.sh <Windows build folder> <Linux build folder> <x86_64|i686>
set -u
build=$(readlink -f "$1") linux_build=$(readlink -f "$2") arch=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib/x-session.sh
. "$src/scripts/lib/x-session.sh"
# shellcheck source=../../scripts/lib/stages.sh
. "$src/scripts/lib/stages.sh"
# shellcheck source=../../scripts/lib/windows.sh
. "$src/scripts/lib/windows.sh"
windows_arch "$arch" sdk || exit 2
mingw=$WINDOWS_MINGW
# The stage's prefix when it is there (stage.sh makes it), else one made here the same way.
windows_test_prefix "$build/test-prefix" || fail "the Wine prefix could not be set up"
stages_begin "sdk ($arch)"

zip=$(ls "$build"/kadrant-sdk-*-"$WINDOWS_ZIP".zip 2>/dev/null | head -n 1)
if [ -z "$zip" ]; then
  cmake --build "$build" --target package >/dev/null || fail "cpack made no SDK"
  zip=$(ls "$build"/kadrant-sdk-*-"$WINDOWS_ZIP".zip 2>/dev/null | head -n 1)
fi
[ -n "$zip" ] || fail "no kadrant-sdk-*-$WINDOWS_ZIP.zip in $build"
name=$(basename "$zip" .zip)
unzip -q "$zip" -d "$work/unpacked" || fail "the SDK does not unpack"
sdk=$work/unpacked/$name
[ -d "$sdk" ] || fail "the SDK's one folder is not $name"
host_formconv=libexec/kadrant/$(uname -s)-$(uname -m)/kadrant_formconv
for f in include/kadrant/Kadrant.h include/kadrant/KadrantVersion.h include/kadrant/platform/Forms.h \
         lib/libkadrant_framework.a lib/libkadrant_platform.a lib/libkadrant_platform_core.a \
         lib/libkadrant_platform_main.a lib/libjpeg.a lib/cmake/Kadrant/KadrantConfig.cmake \
         lib/cmake/Kadrant/KadrantForms.cmake lib/cmake/Kadrant/KadrantResources.cmake \
         bin/kadrant_formconv.exe "$host_formconv" share/kadrant/toolchain.cmake \
         share/doc/kadrant/guide.md share/doc/kadrant/internals.md share/doc/kadrant/LICENSE \
         share/doc/kadrant/NOTICES.txt share/kadrant/program.manifest; do
  [ -e "$sdk/$f" ] || fail "the SDK has no $f"
done
others=$(cd "$sdk" && find . -name '*.exe' ! -name kadrant_formconv.exe -o -name '*.dll' -o -name 'PlatformTesting*')
[ -z "$others" ] || fail "the SDK holds $others"
"$mingw-objdump" -a "$sdk/lib/libkadrant_framework.a" | grep -q "file format $WINDOWS_OBJECT" ||
  fail "libkadrant_framework.a is not built for $arch"
note "the SDK $name: libraries, headers, the CMake package, libjpeg, the toolchain file, both converters"
# Its libraries define no global name of their own that a program may spell too.
stage "the SDK libraries' names" \
  bash "$src/tests/install/own-names.sh" "$mingw-nm" "$sdk/include/kadrant" "$sdk"/lib/libkadrant_*.a -- "$mingw-g++" -std=c++20

# The guide's program from the SDK's guide alone, plus an icon.
guide=$work/guide
"$linux_build/tests/install/guide_snippets" --extract "$sdk/share/doc/kadrant/guide.md" "$guide" ||
  fail "extracting the guide's code"
target=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' "$guide/CMakeLists.txt" | head -n 1)
[ -n "$target" ] || fail "the guide's CMake block has no add_executable"
cp "$src/demo/kadrant.png" "$src/demo/kadrant.ico" "$guide/"
echo "kadrant_add_icon($target kadrant.png kadrant.ico)" >>"$guide/CMakeLists.txt"
cmake -S "$guide" -B "$work/guide-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sdk/share/kadrant/toolchain.cmake" \
      -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/guide.log" 2>&1 &&
  cmake --build "$work/guide-build" >>"$work/guide.log" 2>&1 || { cat "$work/guide.log"; fail "building the guide's code against the SDK"; }
found=$(sed -n 's/^Kadrant_DIR:PATH=//p' "$work/guide-build/CMakeCache.txt")
[ "$found" = "$sdk/lib/cmake/Kadrant" ] || fail "find_package(Kadrant) found $found, not the SDK's package"
grep -q "$sdk/$host_formconv" "$work/guide-build/build.ninja" || fail "the build does not run the SDK's build-machine converter"
! grep -q 'wine' "$work/guide-build/build.ninja" || fail "the build runs a program under Wine"
# The tree's own toolchain file finds the SDK the same way, by CMAKE_PREFIX_PATH alone; this
# build of the guide's program has a file of names of its own too, spelt as the libraries'
# internals are (tests/install/OwnNames.cpp), and must link.
cp -r "$guide" "$work/guide-own"
cp "$src/tests/install/OwnNames.cpp" "$work/guide-own/"
echo "target_sources($target PRIVATE OwnNames.cpp)" >>"$work/guide-own/CMakeLists.txt"
cmake -S "$work/guide-own" -B "$work/guide-build-tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/mingw-w64-$arch.cmake" \
      -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/guide-tree.log" 2>&1 &&
  cmake --build "$work/guide-build-tree" >>"$work/guide-tree.log" 2>&1 ||
  { cat "$work/guide-tree.log"; fail "building the guide's code against the SDK with the tree's toolchain file"; }
found=$(sed -n 's/^Kadrant_DIR:PATH=//p' "$work/guide-build-tree/CMakeCache.txt")
[ "$found" = "$sdk/lib/cmake/Kadrant" ] || fail "with the tree's toolchain file, find_package(Kadrant) found $found"
[ -f "$work/guide-build-tree/$target.exe" ] || fail "the tree's toolchain file made no $target.exe"
exe=$work/guide-build/$target.exe
[ -f "$exe" ] || fail "the guide's build made no $target.exe"
windows_imports "$exe" || exit 1
# Resource names are UTF-16 in the file: the form's class and the icon.
utf16() { printf '%s' "$1" | sed 's/./&\\x00/g'; }
for resource in TKWADRYKI MAINICON; do
  LC_ALL=C grep -qaP "$(utf16 "$resource")" "$exe" || fail "$target.exe has no resource $resource"
done
note "$target.exe from the SDK's guide: resources TKWADRYKI and MAINICON, imports $WINDOWS_IMPORTS"
stage "the guide's program from the SDK" bash "$src/tests/install/check-example.sh" "$exe" "$work/guide-run"
# Release, stripped by the developer's own flags, without CMake, and beside the Windows API.
stage "programs of one's own from the SDK" bash "$src/tests/windows/sdk-program.sh" "$sdk" "$arch" "$guide"

# The source tree as a subproject, cross-built with the tree's toolchain file and the build's
# libjpeg.
stage "the tree as a subproject" bash "$src/tests/subproject/outside.sh" "$src" "$work/subproject" Ninja wine \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchains/mingw-w64-$arch.cmake" -DKADRANT_WIN32_DEPS="$build/deps"

wineserver -k 2>/dev/null
stages_end || exit 1
echo "PASS: the $arch SDK builds the guide's program with only its toolchain file and CMAKE_PREFIX_PATH, the tree builds as a subproject, and both programs run under Wine"
