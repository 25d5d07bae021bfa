#!/usr/bin/env bash
# no-seams.sh <source dir> <build dir> <work dir>
# What the tree installs and packages holds no test seam: `cmake --install` into a fresh prefix
# and every Debian package that CPack makes have no PlatformTesting.h and no file, but for the
# installed documents, that contains the seams' names (the string KADRANT_TEST_ of their
# environment variables, or the namespace PlatformTesting); and the installed demo ignores those variables (check-no-seams.sh).
set -eu
src=$1 bin=$2 work=$3
here=$(dirname "$(readlink -f "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"

# no_seams TREE WHAT: fails naming the files of TREE that carry a seam.
no_seams() {
  local tree=$1 what=$2 found
  [ -n "$(find "$tree" -type f | head -n 1)" ] || fail "$what is empty"
  found=$(find "$tree" -name PlatformTesting.h)
  [ -z "$found" ] || fail "$what holds $found"
  # The installed documents (guide.md, internals.md) describe the seams to the reader; every
  # other file, the guide's example included, is searched.
  found=$(grep -rlaE --exclude=guide.md --exclude=internals.md 'KADRANT_TEST_|PlatformTesting' "$tree" || true)
  [ -z "$found" ] || fail "$what has files with a test seam's name in them: $found"
  echo "$what: $(find "$tree" -type f | wc -l) files, no test seam"
}

prefix=$work/prefix
cmake --install "$bin" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
no_seams "$prefix" "the install tree"

cpack -G DEB --config "$bin/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/package/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb"
for deb in "${debs[@]}"; do
  root=$work/deb/$(basename "$deb" .deb)
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -e "$deb" "$root/DEBIAN"
  no_seams "$root" "$(basename "$deb")"
done

program=$(find "$prefix" -path '*libexec*' -name kadrant -type f -perm -u+x | head -n 1)
[ -n "$program" ] || fail "the install has no demo program"
"$src/tests/run-in-x.sh" -- bash "$here/check-no-seams.sh" "$prefix/bin/kadrant" "$program" "$work/run"
