#!/usr/bin/env bash
# A program compiled in another mode of the standard library than the library's own fails to
# link, and the linker's message names the mode: with _GLIBCXX_DEBUG (checked containers, what
# a Debug build often adds) and with the other std::string ABI. The same program in the
# library's mode links. The program includes every public header (Kadrant.h) and uses strings
# of the platform; it is compiled with the build's own compiler (the cross compiler in the
# Windows build) and flags against the build's kadrant_platform_core.
#   library-mode.sh <C++ compiler> <libkadrant_platform_core.a> <-I folders and flags...>
set -u
cxx=$1 core=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/kadrant-library-mode.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/program.cpp" <<'CPP'
#include "Kadrant.h"

int main() {
    const AnsiString Text = FloatToStr(1.5) + " " + IntToStr(2);
    return Text == "1.5 2" ? 0 : 1;
}
CPP
status=0
# build NAME FLAGS...: compiles and links the program; the linker's words in $work/NAME.log.
build() {
  local name=$1
  shift
  "$cxx" -std=c++20 "$@" "$work/program.cpp" "$core" -o "$work/$name" >"$work/$name.log" 2>&1
}
if build same "$@"; then
  echo "-- in the library's mode the program links"
else
  echo "FAIL: the program does not link in the library's mode:" >&2
  cat "$work/same.log" >&2
  status=1
fi
for mode in "-D_GLIBCXX_DEBUG:program_built_with__GLIBCXX_DEBUG_but_the_library_without_it" \
            "-D_GLIBCXX_USE_CXX11_ABI=0:program_built_with__GLIBCXX_USE_CXX11_ABI_0_but_the_library_with_1"; do
  flag=${mode%%:*} named=${mode#*:}
  if build other "$flag" "$@"; then
    echo "FAIL: built with $flag, the program links against the library built without it" >&2
    status=1
  elif ! grep -q "undefined reference to .*kadrant_$named" "$work/other.log"; then
    echo "FAIL: built with $flag, the link fails without naming the mode:" >&2
    cat "$work/other.log" >&2
    status=1
  else
    echo "-- built with $flag: $(grep -o "undefined reference to .*kadrant_$named.*" "$work/other.log" | head -n 1)"
  fi
done
[ $status = 0 ] && echo "PASS: a program in another standard-library mode fails to link, naming the mode"
exit $status
