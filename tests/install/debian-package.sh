#!/usr/bin/env bash
# debian-package.sh <source dir> <build dir> <work dir> <generator> <c++ compiler> <flags> <demo>
# Makes the Debian package with CPack, checks its control fields and contents, unpacks it into
# a temporary root, builds the quadrics example against the libraries there and starts the demo
# installed there.
set -eu
src=$1 bin=$2 work=$3 generator=$4 cxx=$5 flags=$6 demo=$7
# flags: the tree's sanitizers, if any; demo: 1 when the tree builds the demo program
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$bin/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} .deb files"
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kadrant ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6opengl6 libgl1 libglu1-mesa libjpeg62-turbo; do
  case ", $depends," in *", $dep,"* | *", $dep ("*) ;; *) fail "Depends ($depends) lacks $dep" ;; esac
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/include/kadrant/Kadrant.h usr/include/kadrant/platform/Forms.h; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
find "$root/usr" -name KadrantConfig.cmake | grep -q . || fail "the package has no CMake package"
find "$root/usr" -name kadrant.pc | grep -q . || fail "the package has no kadrant.pc"
find "$root/usr" -name libkadrant_framework.a | grep -q . || fail "the package has no libkadrant_framework.a"

# The package's own CMake package, moved away from /usr with the rest.
cmake -S "$src/examples/quadrics" -B "$work/example" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/example.log" 2>&1 &&
  cmake --build "$work/example" >>"$work/example.log" 2>&1 || { cat "$work/example.log"; fail "building the example against the package"; }
grep -q "^Kadrant_DIR:PATH=$root/usr/" "$work/example/CMakeCache.txt" || fail "the example did not find the package's Kadrant"

if [ "$demo" != 1 ]; then
  echo "PASS: the package has its fields and the libraries; this tree builds no demo to package"
  exit 0
fi
for f in usr/bin/kadrant usr/share/applications/kadrant.desktop usr/share/kadrant/tekstura1.bmp \
         usr/share/kadrant/tekstura2.bmp usr/share/kadrant/tekstura3.bmp; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
find "$root/usr" -path '*libexec*' -name kadrant -type f -perm -u+x | grep -q . || fail "the package has no demo binary"

grep -qx 'Exec=kadrant' "$root/usr/share/applications/kadrant.desktop" || fail "the desktop entry does not run kadrant"
grep -qx 'Icon=kadrant' "$root/usr/share/applications/kadrant.desktop" || fail "the desktop entry does not name the kadrant icon"
for size in 16 32 48 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kadrant.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done

# The libraries are static: the demo needs only the system's libraries, which Depends names.
"$src/tests/run-in-x.sh" -- bash "$here/check-demo.sh" "$root/usr/bin/kadrant" "$work/run"
echo "PASS: the package has its fields and files, and the demo installed from it runs"
