#!/usr/bin/env bash
# packaging/build-deb.sh [<build dir> [<output dir>]]
# Builds the Debian packages kadrant and libkadrant-dev: a tree of its own configured for /usr
# (libraries in the multiarch folder) with the distribution's hardening flags from
# dpkg-buildflags, built without tests and with the files only the packages carry
# (KADRANT_DEBIAN_PACKAGE: the copyright files, the Debian changelogs, the lintian overrides),
# then cpack -G DEB. The packages land in <output dir>
# (default: <build dir>/packages). Extra arguments to cmake go in KADRANT_DEB_CMAKE_ARGS.
set -eu
src=$(dirname "$(dirname "$(readlink -f "$0")")")
build=$(readlink -m "${1:-$src/build-deb}")
out=$(readlink -m "${2:-$build/packages}")

cd "$src"  # dpkg-buildflags maps the current folder out of the debugging information
# Every hardening feature dpkg knows, bindnow included (-Wl,-z,now).
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# shellcheck disable=SC2086
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
      -DKADRANT_DEBIAN_PACKAGE=ON \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
      ${KADRANT_DEB_CMAKE_ARGS:-}
cmake --build "$build" -j "${KADRANT_DEB_JOBS:-6}"
rm -rf "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
ls "$out"/*.deb
