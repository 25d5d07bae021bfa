#!/usr/bin/env bash
# The resources that every Windows program built with Kadrant carries by default
# (kadrant_program_resources), read back from the program's file with the resource compiler:
# the application manifest (common controls 6, per-monitor DPI awareness v2, UTF-8 as the active
# code page, Windows 10 and 11 as supported systems) and the version resource (product name,
# description, file and product version, original file name, copyright).
#   program-resources.sh <program.exe> <x86_64|i686> [<product> <version> [<description>]]
# <version> is the file version as the program's project gives it (1.1.0); the resource's binary
# FILEVERSION is its four numbers. Without <product> only the manifest is read.
set -u
exe=$1 arch=$2 product=${3:-} version=${4:-} description=${5:-}
fail() { echo "FAIL: $(basename "$exe"): $*" >&2; exit 1; }
# shellcheck source=../../scripts/lib/windows.sh
. "$(dirname "$0")/../../scripts/lib/windows.sh"
windows_arch "$arch" program-resources || exit 2
resources=$("$WINDOWS_MINGW-windres" -J coff -i "$exe" -O rc 2>&1) || fail "its resources cannot be read: $resources"
manifest=$(sed -n '/^1 24 /,/^END/p' <<<"$resources" | sed -n 's/^ *"\(.*\)\\n"$/\1/p' | sed 's/""/"/g')
[ -n "$manifest" ] || fail "no manifest (resource 1 of type 24)"
for setting in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
               '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2' \
               '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
               '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
               '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'; do
  grep -qF "$setting" <<<"$manifest" || fail "the manifest lacks $setting"
done
if [ -z "$product" ]; then
  echo "-- $(basename "$exe"): the manifest" >&2
  exit 0
fi
info=$(sed -n '/^1 VERSIONINFO/,/^END/p' <<<"$resources")
[ -n "$info" ] || fail "no version resource"
value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"$/\1/p" <<<"$info"; }
numbers=$(IFS=.; read -r -a n <<<"$version"; echo "${n[0]:-0}, ${n[1]:-0}, ${n[2]:-0}, ${n[3]:-0}")
# The resource compiler leaves out a FILEVERSION of 0, 0, 0, 0 when it writes the script back.
if [ "$numbers" = "0, 0, 0, 0" ]; then
  ! grep -q "FILEVERSION" <<<"$info" || fail "FILEVERSION is not $numbers: $(grep FILEVERSION <<<"$info")"
else
  grep -q "^ *FILEVERSION $numbers$" <<<"$info" || fail "FILEVERSION is not $numbers: $(grep FILEVERSION <<<"$info")"
fi
[ "$(value ProductName)" = "$product" ] || fail "ProductName is '$(value ProductName)', not '$product'"
[ "$(value FileVersion)" = "$version" ] || fail "FileVersion is '$(value FileVersion)', not '$version'"
[ "$(value ProductVersion)" = "$version" ] || fail "ProductVersion is '$(value ProductVersion)', not '$version'"
[ "$(value OriginalFilename)" = "$(basename "$exe")" ] || fail "OriginalFilename is '$(value OriginalFilename)'"
[ -n "$(value LegalCopyright)" ] || fail "no LegalCopyright"
if [ -n "$description" ]; then
  [ "$(value FileDescription)" = "$description" ] || fail "FileDescription is '$(value FileDescription)', not '$description'"
else
  [ -n "$(value FileDescription)" ] || fail "no FileDescription"
fi
echo "-- $(basename "$exe"): the manifest, and the version resource of $product $version ($(value LegalCopyright))" >&2
