#!/usr/bin/env bash
# The Windows ZIP (cmake/KadrantWindowsPackage.cmake) as a user gets it: one folder with
# kadrant.exe, its three textures and LICENSE.txt, and nothing else; unpacked elsewhere and
# started from its folder under Wine, the shipped program finds its textures (no box), shows
# its form and ends with exit code 0 on Esc. Its only imports are Windows' own DLLs, and it is a
# program of the package's architecture: PE32+ for x86_64 (win64), PE32 for i686 (win32).
#   package.sh <kadrant-<version>-win64.zip | kadrant-<version>-win32.zip> <x86_64|i686>
set -u
zip=$(realpath "$1")
arch=$2
# shellcheck source=../../scripts/lib/x-session.sh
. "$(dirname "$0")/../../scripts/lib/x-session.sh"
[ -f "$zip" ] || fail "no package $zip"
name=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$name/ $name/LICENSE.txt $name/kadrant.exe $name/tekstura1.bmp $name/tekstura2.bmp $name/tekstura3.bmp "
# Some zip writers list the folder itself, some do not.
[ "$listing" = "$expected" ] || [ "$listing" = "${expected#"$name/ "}" ] || fail "the package holds: $listing"
unzip -q "$zip" -d "$work/unpacked" || fail "the package does not unpack"
folder="$work/unpacked/$name"
cmp -s "$folder/LICENSE.txt" "$(dirname "$0")/../../LICENSE" || fail "LICENSE.txt is not the licence"

case "$arch" in
  x86_64) suffix=win64 format='PE32+ executable (GUI) x86-64' ;;
  i686) suffix=win32 format='PE32 executable (GUI) Intel 80386' ;;
  *) fail "no such architecture '$arch'" ;;
esac
[[ "$name" == *-$suffix ]] || fail "the $arch package is named $name, not ...-$suffix"
kind=$(file -b "$folder/kadrant.exe")
[[ "$kind" == "$format"* ]] || fail "kadrant.exe of the $arch package is: $kind"
note "kadrant.exe: $kind"

# The 64-bit binutils read both kinds of program.
imports=$(x86_64-w64-mingw32-objdump -p "$folder/kadrant.exe" | awk '/DLL Name:/{print tolower($3)}' | sort | tr '\n' ' ')
for dll in $imports; do
  case "$dll" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | msvcrt.dll | winmm.dll) ;;
    *) fail "kadrant.exe imports $dll, which Windows does not have (imports: $imports)" ;;
  esac
done
note "the package: kadrant.exe, three textures, LICENSE.txt; kadrant.exe imports $imports"

start_program --dir "$folder" wine kadrant.exe
# A missing texture would show its box (captioned "kadrant") before the form.
wait_window '^(Kadrant, OpenGL |kadrant$)' 60
[ "$(xdotool getwindowname "$WINDOW")" = kadrant ] && fail "a box came up: the textures were not found"
other_window >/dev/null && fail "a box is open beside the form"
end_with_escape 30 || fail "Esc did not end the packaged program"
[ "$PROGRAM_STATUS" = 0 ] || fail "exit code $PROGRAM_STATUS after Esc"
echo "PASS: the Windows package unpacks and its program runs from its folder"
