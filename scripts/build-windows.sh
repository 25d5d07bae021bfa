#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 into a build folder (default build-windows):
#   1. libjpeg-turbo from Debian's own source package (Debian has no MinGW build of it), fetched
#      with apt's source download through a private apt configuration that knows the deb-src
#      entry, built static without SIMD, installed into <build>/deps; done once per folder;
#   2. the tree with cmake/toolchains/mingw-w64-x86_64.cmake: kadrant.exe, the example and the
#      Windows test executables. The build-time tools (the form converter, the texture drawer)
#      are Windows programs too and run under Wine (cmake/toolchains/wine-run.sh), in the prefix
#      WINEPREFIX names or else <build>/wine, made on first use.
#   bash scripts/build-windows.sh [build folder]
set -eu
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps="$build/deps"
jobs=${KADRANT_JOBS:-$(nproc)}
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"

if [ ! -f "$deps/lib/libjpeg.a" ]; then
  src="$build/jpeg-src"
  rm -rf "$src"
  mkdir -p "$src/lists/partial" "$src/archives/partial" "$src/etc"
  # This Debian release's source packages, for this download only: the system's apt
  # configuration stays as it is.
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main" >"$src/etc/sources.list"
  apt_opts=(-o Dir::Etc::SourceList="$src/etc/sources.list" -o Dir::Etc::SourceParts="$src/etc"
            -o Dir::State::Lists="$src/lists" -o Dir::Cache::Archives="$src/archives"
            -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)")
  echo "build-windows: fetching libjpeg-turbo's Debian source package"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq libjpeg-turbo)
  tar -C "$src" -xf "$(ls "$src"/libjpeg-turbo_*.orig.tar.* | head -n 1)"
  jsrc=$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
  [ -n "$jsrc" ] || { echo "build-windows: libjpeg-turbo's sources did not unpack" >&2; exit 1; }
  echo "build-windows: building $(basename "$jsrc") for Windows"
  # Absolute folders: its GNUInstallDirs takes relative ones from the working directory.
  cmake -S "$jsrc" -B "$src/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DWITH_SIMD=0 -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_INSTALL_LIBDIR="$deps/lib" \
    -DCMAKE_INSTALL_BINDIR="$deps/bin" -DCMAKE_INSTALL_INCLUDEDIR="$deps/include" -Wno-dev >/dev/null
  cmake --build "$src/build" -j"$jobs" --target install >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKADRANT_WIN32_DEPS="$deps" \
  -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$jobs"
