#!/usr/bin/env bash
# The Windows ZIP (cmake/KadrantInstallWindows.cmake) as a user gets it: one folder with
# kadrant.exe, its three textures and LICENSE.txt, and nothing else; LICENSE.txt holds Kadrant's
# licence and the notices of the libraries linked into kadrant.exe (libjpeg-turbo's sentence
# among them), and points to nothing the archive lacks; unpacked elsewhere and
# started from its folder under Wine, the shipped program finds its textures (no box), shows
# its form and ends with exit code 0 on Esc. Its only imports are Windows' own DLLs, and it is a
# program of the package's architecture: PE32+ for x86_64 (win64), PE32 for i686 (win32).
#   package.sh <kadrant-<version>-win64.zip | kadrant-<version>-win32.zip> <x86_64|i686>
set -u
zip=$(realpath "$1")
arch=$2
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
# shellcheck source=../../scripts/lib/windows.sh
. "$(dirname "$0")/../../scripts/lib/windows.sh"
windows_arch "$arch" package || exit 2
[ -f "$zip" ] || fail "no package $zip"
name=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$name/ $name/LICENSE.txt $name/kadrant.exe $name/tekstura1.bmp $name/tekstura2.bmp $name/tekstura3.bmp "
# Some zip writers list the folder itself, some do not.
[ "$listing" = "$expected" ] || [ "$listing" = "${expected#"$name/ "}" ] || fail "the package holds: $listing"
unzip -q "$zip" -d "$work/unpacked" || fail "the package does not unpack"
folder="$work/unpacked/$name"
licence=$(tr -d '\r' <"$folder/LICENSE.txt")
# Kadrant's own licence, whole, up to its last line.
mit=$(sed -n '1,/^SOFTWARE\.$/p' "$(dirname "$0")/../../LICENSE")
[[ "$licence" == "$mit"* ]] || fail "LICENSE.txt does not begin with Kadrant's licence"
for notice in 'This software is based in part on the work of the Independent JPEG Group.' \
              'Copyright (C)2009-2023 D. R. Commander.' 'Copyright (c) 2011-2016 mingw-w64 project'; do
  grep -qF "$notice" <<<"$licence" || fail "LICENSE.txt lacks the notice: $notice"
done
grep -n 'tests/\|data/images' <<<"$licence" && fail "LICENSE.txt points to files the package does not hold"
[ "$(grep -c $'\r$' "$folder/LICENSE.txt")" = "$(wc -l <"$folder/LICENSE.txt")" ] ||
  fail "LICENSE.txt has lines without Windows' line end"
note "LICENSE.txt: Kadrant's licence, the libjpeg-turbo and winpthreads notices"

[[ "$name" == *-$WINDOWS_ZIP ]] || fail "the $arch package is named $name, not ...-$WINDOWS_ZIP"
kind=$(file -b "$folder/kadrant.exe")
[[ "$kind" == "$WINDOWS_PE"* ]] || fail "kadrant.exe of the $arch package is: $kind"
note "kadrant.exe: $kind"

windows_imports "$folder/kadrant.exe" || exit 1
note "the package: kadrant.exe, three textures, LICENSE.txt; kadrant.exe imports $WINDOWS_IMPORTS"
bash "$(dirname "$0")/program-resources.sh" "$folder/kadrant.exe" "$arch" Kadrant "$(sed -n 's/^kadrant-\(.*\)-win[0-9]*$/\1/p' <<<"$name")" \
  "Kadrant, a textured cube over a mirroring floor" || fail "the resources of kadrant.exe"
# Beside them the icon stays one picture, 32 x 32 in 16 colours (4 bits a pixel).
icon=$("$WINDOWS_MINGW-windres" -J coff -i "$folder/kadrant.exe" -O rc | sed -n '/^"MAINICON" 14 /,/^END/p')
grep -q 'Has 1 elements' <<<"$icon" && grep -qF '"\040\040\020\000", 1, 4,' <<<"$icon" ||
  fail "MAINICON is not one 32 x 32 picture of 16 colours: $icon"

start_program --dir "$folder" wine kadrant.exe
# A missing texture would show its box (captioned "kadrant") before the form.
wait_window '^(Kadrant, OpenGL |kadrant$)' 60
[ "$(xdotool getwindowname "$WINDOW")" = kadrant ] && fail "a box came up: the textures were not found"
other_window >/dev/null && fail "a box is open beside the form"
end_with_escape 30 || fail "Esc did not end the packaged program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: the Windows package unpacks and its program runs from its folder"
