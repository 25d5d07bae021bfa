#!/usr/bin/env bash
# debian-package.sh <source dir> <build dir> <work dir> <generator> <c++ compiler> <flags>
# Builds the Debian packages as packaging/build-deb.sh does (a tree of its own for /usr, the
# distribution's hardening flags), checks their control fields and contents, runs lintian on
# them, installs both into a scratch root with dpkg --root, builds the quadrics example against
# libkadrant-dev's files there and starts the demo from its launcher there.
set -eu
src=$1 bin=$2 work=$3 generator=$4 cxx=$5 flags=$6
# bin: the tree under test, unused (the packages are built from the sources as a distribution
# would); flags: the tree's sanitizers, which the packages do not take
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
: "$bin" "$flags"
KADRANT_DEB_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=$cxx" \
  bash "$src/packaging/build-deb.sh" "$work/tree" "$work/package" >"$work/build-deb.log" 2>&1 ||
  { tail -n 60 "$work/build-deb.log"; fail "packaging/build-deb.sh"; }
shopt -s nullglob
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 2 ] || fail "cpack made ${#debs[@]} .deb files: ${debs[*]}"
found=("$work"/package/kadrant_*.deb)
[ ${#found[@]} -eq 1 ] || fail "no kadrant package"
program_deb=${found[0]}
found=("$work"/package/libkadrant-dev_*.deb)
[ ${#found[@]} -eq 1 ] || fail "no libkadrant-dev package"
dev_deb=${found[0]}
shopt -u nullglob
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

field() { dpkg-deb -f "$1" "$2"; }
has_dep() { case ", $1," in *", $2,"* | *", $2 ("*) return 0 ;; esac; return 1; }

# libkadrant-dev: the -dev packages its CMake package finds, and the C and C++ runtimes that
# dpkg-shlibdeps finds for kadrant_formconv.
[ "$(field "$dev_deb" Section)" = libdevel ] || fail "libkadrant-dev: Section is '$(field "$dev_deb" Section)'"
[ "$(field "$dev_deb" Architecture)" = "$arch" ] || fail "libkadrant-dev: Architecture is '$(field "$dev_deb" Architecture)'"
depends=$(field "$dev_deb" Depends)
for dep in qt6-base-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libx11-dev libxi-dev libc6 libstdc++6; do
  has_dep "$depends" "$dep" || fail "libkadrant-dev: Depends ($depends) lacks $dep"
done
dpkg-deb -c "$dev_deb" | awk '{print $6}' >"$work/dev.list"
for f in usr/include/kadrant/Kadrant.h usr/include/kadrant/KadrantVersion.h usr/include/kadrant/platform/Forms.h \
         "usr/lib/$multiarch/libkadrant_framework.a" "usr/lib/$multiarch/cmake/Kadrant/KadrantConfig.cmake" \
         "usr/lib/$multiarch/pkgconfig/kadrant.pc" usr/bin/kadrant_formconv usr/share/man/man1/kadrant_formconv.1.gz \
         usr/share/doc/libkadrant-dev/copyright usr/share/doc/libkadrant-dev/changelog.Debian.gz \
         usr/share/lintian/overrides/libkadrant-dev usr/share/doc/kadrant/guide.md usr/share/doc/kadrant/internals.md \
         usr/share/doc/kadrant/example.png usr/share/doc/kadrant/examples/quadrics/Kwadryki.cpp \
         usr/share/doc/kadrant/examples/quadrics/Kwadryki.form usr/share/doc/kadrant/examples/quadrics/CMakeLists.txt; do
  grep -qx "\./$f" "$work/dev.list" || fail "libkadrant-dev has no /$f"
done
! grep -q PlatformTesting "$work/dev.list" || fail "libkadrant-dev ships the tests' seams"
# The copyright file holds the licence: no second copy.
! grep -q '/LICENSE$' "$work/dev.list" || fail "libkadrant-dev ships LICENSE beside its copyright file"

[ "$(field "$program_deb" Section)" = graphics ] || fail "kadrant: Section is '$(field "$program_deb" Section)'"
depends=$(field "$program_deb" Depends)
# Found by dpkg-shlibdeps from what the demo loads: the toolkit, GLVND's OpenGL, GLU, libjpeg,
# X11 and the C and C++ runtimes; nothing that the demo does not link.
for dep in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libopengl0 libjpeg62-turbo libx11-6; do
  has_dep "$depends" "$dep" || fail "kadrant: Depends ($depends) lacks $dep"
done
case "$depends" in *libglu1-mesa*) ;; *) fail "kadrant: Depends ($depends) lacks GLU" ;; esac
case "$depends" in *libqt6opengl6*) fail "kadrant: Depends ($depends) names libqt6opengl6" ;; esac
dpkg-deb -c "$program_deb" | awk '{print $6}' >"$work/program.list"
for f in usr/bin/kadrant usr/libexec/kadrant/kadrant usr/share/applications/kadrant.desktop \
         usr/share/kadrant/tekstura1.bmp usr/share/kadrant/tekstura2.bmp usr/share/kadrant/tekstura3.bmp \
         usr/share/man/man6/kadrant.6.gz usr/share/doc/kadrant/copyright usr/share/doc/kadrant/changelog.Debian.gz \
         usr/share/lintian/overrides/kadrant; do
  grep -qx "\./$f" "$work/program.list" || fail "kadrant has no /$f"
done
! grep -q '\.a$\|usr/include' "$work/program.list" || fail "kadrant ships development files"

# Lintian, pedantic and with its informational notes: no error, no warning and no note; what is
# overridden in the packages is listed, with its reason, in packaging/lintian-overrides.in.
lintian --pedantic --info --display-experimental --fail-on error,warning,info,pedantic,experimental \
  "$work"/package/*.deb >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports the tags above"; }
if grep -E '^[EWIPX]: ' "$work/lintian.log"; then fail "lintian reports the tags above"; fi
echo "lintian: clean"

# Hardened and stripped: the distribution's flags reached the programs, and nothing installed
# carries debugging information.
root=$work/root
mkdir -p "$root"
for deb in "$work"/package/*.deb; do dpkg-deb -x "$deb" "$root"; done
programs=("$root/usr/bin/kadrant_formconv" "$root/usr/libexec/kadrant/kadrant")
for program in "${programs[@]}"; do
  readelf -d "$program" | grep -q 'BIND_NOW\|FLAGS.*NOW' || fail "$program is not linked with -z now"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
  readelf -sW "$program" | grep -q '__stack_chk_fail' || fail "$program is not built with the stack protector"
  ! readelf -SW "$program" | grep -q '\.debug_' || fail "$program is not stripped"
done
readelf -sW "$root/usr/libexec/kadrant/kadrant" | grep -q '_chk@' || fail "the demo has no fortified calls"
for archive in "$root/usr/lib/$multiarch"/libkadrant_*.a; do
  ! readelf -SW "$archive" 2>/dev/null | grep -q '\.debug_' || fail "$archive keeps its debugging information"
done

# dpkg installs both into a scratch root of its own (no maintainer scripts, no dependencies
# looked at: the root has no package database of the system's).
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/updates" "$dpkg_root/var/lib/dpkg/info"
touch "$dpkg_root/var/lib/dpkg/status"
dpkg --root="$dpkg_root" --force-depends --force-not-root --log=/dev/null --instdir="$dpkg_root" \
     --admindir="$dpkg_root/var/lib/dpkg" -i "$work"/package/*.deb >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg --root could not install the packages"; }
dpkg --admindir="$dpkg_root/var/lib/dpkg" -l libkadrant-dev | grep -q '^ii' || fail "dpkg does not list libkadrant-dev as installed"

# An outside project on libkadrant-dev's files, moved away from /usr with the rest.
cmake -S "$src/examples/quadrics" -B "$work/example" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$dpkg_root/usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/example.log" 2>&1 &&
  cmake --build "$work/example" >>"$work/example.log" 2>&1 || { cat "$work/example.log"; fail "building the example against the package"; }
grep -q "^Kadrant_DIR:PATH=$dpkg_root/usr/lib/$multiarch/cmake/Kadrant" "$work/example/CMakeCache.txt" ||
  fail "the example did not find libkadrant-dev's Kadrant"

desktop=$dpkg_root/usr/share/applications/kadrant.desktop
grep -qx 'Exec=kadrant' "$desktop" || fail "the desktop entry does not run kadrant"
grep -qx 'Icon=kadrant' "$desktop" || fail "the desktop entry does not name the kadrant icon"
grep -q '^Keywords=.' "$desktop" || fail "the desktop entry has no Keywords"
for size in 16 32 48 64 96 128 256; do
  icon=$dpkg_root/usr/share/icons/hicolor/${size}x${size}/apps/kadrant.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
  # Transparent around the picture, opaque in its middle.
  [ "$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info:)" = 0 ] || fail "the ${size}x${size} icon's corner is not transparent"
  [ "$(convert "$icon" -format "%[fx:int(255*p{$((size / 2)),$((size / 2))}.a)]" info:)" = 255 ] ||
    fail "the ${size}x${size} icon's middle is not opaque"
done

# The demo, started from the launcher in the scratch root (it finds its textures there).
"$src/tests/run-in-x.sh" -- bash "$here/check-demo.sh" "$dpkg_root/usr/bin/kadrant" "$work/run"
echo "PASS: both packages have their fields and files, lintian is clean, dpkg installs them into a scratch root, an outside project builds on libkadrant-dev there and the demo runs from its launcher there"
