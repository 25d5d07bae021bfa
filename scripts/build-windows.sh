#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 for one architecture into a build folder:
#   1. libjpeg-turbo from Debian's own source package (Debian has no MinGW build of it), fetched
#      with apt's source download through a private apt configuration whose one deb-src entry
#      takes its archive from the system's own apt sources (the entry of this release's main
#      component), built static without SIMD, installed into <build>/deps; done once per folder;
#   2. the tree with the architecture's toolchain file, cmake/toolchains/mingw-w64-<arch>.cmake:
#      kadrant.exe, the example and the Windows test executables. The build-time tools (the form
#      converter, the texture drawer) are built for the build machine, into <build>/host-tools
#      (cmake/KadrantHostTools.cmake); the tests run under Wine (cmake/toolchains/wine-run.sh),
#      in the prefix WINEPREFIX names or else <build>/wine, made on first use.
#   bash scripts/build-windows.sh [--arch x86_64|i686] [build folder]
#   defaults: x86_64; build-windows for x86_64, build-windows-i686 for i686
set -eu
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=lib/options.sh
. scripts/lib/options.sh
# shellcheck source=lib/windows.sh
. scripts/lib/windows.sh
arch=x86_64
parse_options --most 1 --arch=arch -- "$@"
windows_arch "$arch" build-windows || exit 2
build=${ARGS[0]:-$WINDOWS_BUILD}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps="$build/deps"
jobs=${KADRANT_JOBS:-$(nproc)}
toolchain="$root/cmake/toolchains/mingw-w64-$arch.cmake"
# A folder holds one architecture's build: CMake keeps the toolchain of its first configuration.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$build/CMakeCache.txt"; then
  echo "build-windows: $build was configured with another toolchain than $toolchain" >&2
  exit 1
fi

# archive_uri CODENAME: the URI of the first of the system's apt sources (one-line .list files
# and deb822 .sources files) that serves CODENAME's main component, and its keyring when the
# entry names one: "URI [KEYRING]". Nothing when there is none.
archive_uri() {
  local codename=$1 files=() f
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v codename="$codename" '
    function flush() {
      if (types ~ /(^| )deb(-src)?( |$)/ && (" " suites " ") ~ (" " codename " ") &&
          (" " components " ") ~ / main / && enabled !~ /^(no|false)$/ && uris != "") {
        split(uris, u, " ")
        print u[1], keyring
        found = 1
        exit
      }
      types = uris = suites = components = keyring = enabled = ""
    }
    FNR == 1 { if (deb822) flush(); deb822 = (FILENAME ~ /\.sources$/) }
    deb822 {
      if ($0 ~ /^#/) next
      sub(/#.*/, "")
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      if ($0 ~ /^[ \t]/) next
      key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
      if (key == "types") types = $0
      else if (key == "uris") uris = $0
      else if (key == "suites") suites = $0
      else if (key == "components") components = $0
      else if (key == "signed-by") keyring = $0
      else if (key == "enabled") enabled = tolower($0)
      next
    }
    {
      sub(/#.*/, "")
      if ($1 != "deb" && $1 != "deb-src") next
      types = $1; keyring = ""; n = 2
      if ($2 ~ /^\[/) {
        options = ""
        for (; n <= NF; n++) { options = options " " $n; if ($n ~ /\]$/) { n++; break } }
        if (match(options, /signed-by=[^] ]+/)) keyring = substr(options, RSTART + 10, RLENGTH - 10)
      }
      uris = $n; suites = $(n + 1); components = ""
      for (i = n + 2; i <= NF; i++) components = components " " $i
      flush()
    }
    END { if (deb822 && !found) flush() }
  ' "${files[@]}"
}

if [ ! -f "$deps/lib/libjpeg.a" ]; then
  src="$build/jpeg-src"
  rm -rf "$src"
  mkdir -p "$src/lists/partial" "$src/archives/partial" "$src/etc"
  # This Debian release's source packages, for this download only, from the archive the system
  # installs its packages from: the system's apt configuration stays as it is.
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "build-windows: /etc/os-release names no release (VERSION_CODENAME)" >&2; exit 1; }
  read -r uri keyring < <(archive_uri "$codename"; echo) || true
  if [ -z "${uri:-}" ]; then
    echo "build-windows: no apt source of the system serves $codename's main component (in /etc/apt/sources.list or /etc/apt/sources.list.d/*.list, *.sources); libjpeg-turbo's source package cannot be fetched" >&2
    exit 1
  fi
  echo "deb-src ${keyring:+[signed-by=$keyring] }$uri $codename main" >"$src/etc/sources.list"
  apt_opts=(-o Dir::Etc::SourceList="$src/etc/sources.list" -o Dir::Etc::SourceParts="$src/etc"
            -o Dir::State::Lists="$src/lists" -o Dir::Cache::Archives="$src/archives"
            -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)")
  echo "build-windows: fetching libjpeg-turbo's Debian source package from $uri"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq libjpeg-turbo)
  tar -C "$src" -xf "$(ls "$src"/libjpeg-turbo_*.orig.tar.* | head -n 1)"
  jsrc=$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
  [ -n "$jsrc" ] || { echo "build-windows: libjpeg-turbo's sources did not unpack" >&2; exit 1; }
  echo "build-windows: building $(basename "$jsrc") for Windows ($arch)"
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
