#!/usr/bin/env bash
# Programs of one's own built from the unpacked SDK alone (tests/windows/sdk.sh runs this in its
# X server and Wine prefix), as a Windows developer builds them:
#   - the guide's program in Release with the developer's own -DCMAKE_EXE_LINKER_FLAGS=-s: it
#     stays fully static (Windows' own DLLs only), carries the manifest and the version
#     resource, and runs; and in Release without stripping, under 1.5 MB (the SDK's libraries
#     carry no debugging information);
#   - the same program from the guide's plain compiler command line (no CMake), which runs;
#   - tests/windows/sdk-api: a program that includes <windows.h> the ordinary way beside
#     Kadrant.h and calls GetOpenFileNameW, CommandLineToArgvW, DragAcceptFiles and
#     MessageBox(h, "text", ...), with the guide's ProgramFolder() taken from the guide; run
#     from another folder with a quoted argument, its checks must all pass and its UTF-8 box
#     must show as written.
#   sdk-program.sh <unpacked SDK> <x86_64|i686> <folder of the guide's extracted program>
set -u
sdk=$1 arch=$2 guide=$3
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
. "$src/scripts/lib/x-session.sh"
# shellcheck source=../../scripts/lib/windows.sh
. "$src/scripts/lib/windows.sh"
windows_arch "$arch" sdk-program || exit 2
mingw=$WINDOWS_MINGW
guide_md=$sdk/share/doc/kadrant/guide.md
max_size=$((1536 * 1024))

# only_system_dlls <exe>: fails unless the program imports Windows' own DLLs alone; the
# programs of one's own may call on the common dialogs and the shell too (tests/windows/sdk-api).
only_system_dlls() { windows_imports "$1" comdlg32.dll shell32.dll || exit 1; }

# sdk_build <source> <build> [cmake options...]: configured with the SDK's toolchain file and
# the SDK as the prefix alone.
sdk_build() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$sdk/share/kadrant/toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" >>"$build.log" 2>&1 || { cat "$build.log"; fail "building $source against the SDK"; }
}

# The Windows part of the guide stands on its own: nothing it names is outside the SDK.
windows_part=$(sed -n '/^## Building for Windows$/,/^## /p' "$guide_md" | sed '$d')
[ -n "$windows_part" ] || fail "the SDK's guide has no part \"Building for Windows\""
if grep -nE 'scripts/|packaging/|tests/|platform/README|build-windows' <<<"$windows_part"; then
  fail "the guide's Windows part points to files the SDK does not hold"
fi
for topic in 'kadrant_formconv <form file> <stream>' 'working directory' 'kadrant_program_resources' 'NOTICES.txt'; do
  grep -qF "$topic" <<<"$windows_part" || fail "the guide's Windows part does not tell of $topic"
done

target=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' "$guide/CMakeLists.txt" | head -n 1)
product=$(sed -n 's/^project(\([A-Za-z0-9_]*\).*/\1/p' "$guide/CMakeLists.txt" | head -n 1)

# The guide's program, Release, stripped by the developer's own linker flags.
sdk_build "$guide" "$work/release-s" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s
exe=$work/release-s/$target.exe
only_system_dlls "$exe"
stripped=$(stat -c %s "$exe")
[ "$stripped" -lt "$max_size" ] || fail "$target.exe (Release, -s) is $stripped bytes"
bash "$here/program-resources.sh" "$exe" "$arch" "$product" 0.0.0 || fail "the resources of $target.exe"
bash "$src/tests/install/check-example.sh" "$exe" "$work/run-s" || fail "$target.exe built with -DCMAKE_EXE_LINKER_FLAGS=-s does not run"

# Release as the toolchain makes it, unstripped: the libraries add no DWARF of theirs.
sdk_build "$guide" "$work/release" -DCMAKE_BUILD_TYPE=Release
size=$(stat -c %s "$work/release/$target.exe")
[ "$size" -lt "$max_size" ] || fail "$target.exe (Release) is $size bytes, not under $max_size"
# (What DWARF the program has left is the mingw-w64 C runtime's own, as the distribution ships it.)
for library in "$sdk"/lib/libkadrant_*.a "$sdk"/lib/libjpeg.a; do
  if "$mingw-objdump" -h "$library" | grep -q '\.debug_'; then
    fail "$(basename "$library") carries debugging information"
  fi
done
note "$target.exe in Release: $size bytes, $stripped with -DCMAKE_EXE_LINKER_FLAGS=-s; Windows' own DLLs only"

# The program's own manifest and version resource in place of the defaults.
own=$work/own
cp -r "$guide" "$own"
cat >"$own/own.manifest" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <description>own manifest</description>
</assembly>
XML
printf '1 VERSIONINFO\nFILEVERSION 7,0,0,0\nBEGIN\n  BLOCK "StringFileInfo"\n  BEGIN\n    BLOCK "040904B0"\n    BEGIN\n      VALUE "ProductName", "Own"\n    END\n  END\nEND\n' >"$own/own.rc"
echo "kadrant_program_resources($target MANIFEST own.manifest VERSION_RESOURCE own.rc)" >>"$own/CMakeLists.txt"
sdk_build "$own" "$work/own-build"
resources=$("$mingw-windres" -J coff -i "$work/own-build/$target.exe" -O rc)
grep -q '"  <description>own manifest</description>\\n"' <<<"$resources" || fail "$target.exe does not carry its own manifest"
! grep -q 'PerMonitorV2' <<<"$resources" || fail "$target.exe carries the default manifest beside its own"
grep -q '^ *FILEVERSION 7, 0, 0, 0$' <<<"$resources" && grep -q 'VALUE "ProductName", "Own"' <<<"$resources" ||
  fail "$target.exe does not carry its own version resource"
note "kadrant_program_resources: a manifest and a version resource of the program's own replace the defaults"

# The guide's plain command line, as it stands in the guide, for this architecture.
plain=$work/plain
mkdir -p "$plain"
cp "$guide"/*.cpp "$guide"/*.form "$plain/"
awk '/^```sh$/{block=""; inside=1; next} /^```$/{if (inside && block ~ /g\+\+-posix/) print block; inside=0; next}
     inside{block = block $0 "\n"}' "$guide_md" >"$plain/build.sh"
grep -q '^sdk=<sdk>$' "$plain/build.sh" || fail "the guide has no plain command line (a sh block with sdk=<sdk> and g++-posix)"
sed -i "s|^sdk=<sdk>$|sdk='$sdk'|; s|x86_64-w64-mingw32-|$mingw-|g" "$plain/build.sh"
(cd "$plain" && bash -e build.sh) >"$plain.log" 2>&1 || { cat "$plain.log"; fail "the guide's command line does not build"; }
only_system_dlls "$plain/kwadryki.exe"
bash "$here/program-resources.sh" "$plain/kwadryki.exe" "$arch" || fail "the manifest of the command line's program"
bash "$src/tests/install/check-example.sh" "$plain/kwadryki.exe" "$work/run-plain" || fail "the command line's program does not run"
note "the guide's command line builds kwadryki.exe, which runs"

# The Windows API beside Kadrant, with the guide's ProgramFolder().
api=$work/api
cp -r "$here/sdk-api" "$api"
awk '/<!-- windows:program-folder -->/{found=1; next} found && /^    /{print substr($0, 5); started=1; next}
     found && started && !/^$/{exit} found && started{print ""}' "$guide_md" >"$api/ProgramFolder.inc"
grep -q 'ProgramFolder()' "$api/ProgramFolder.inc" || fail "the guide has no ProgramFolder() block"
# The handlers' signatures, as the Windows part gives them.
grep -E '^    void Form(KeyDown|Close)\(' <<<"$windows_part" | sed 's|  *//.*||' >"$api/Handlers.inc"
[ "$(wc -l <"$api/Handlers.inc")" = 2 ] || fail "the guide's Windows part lacks the handlers' signatures"
sdk_build "$api" "$work/api-build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-s
only_system_dlls "$work/api-build/okienko.exe"
bash "$here/program-resources.sh" "$work/api-build/okienko.exe" "$arch" Okienko 2.3.4 "Kadrant beside the Windows API" ||
  fail "the resources of okienko.exe"
"$mingw-windres" -J coff -i "$work/api-build/okienko.exe" -O rc | grep -q 'VALUE "LegalCopyright", "Copyright (C) 2026 Okienko Ltd"' ||
  fail "okienko.exe's copyright is not the one its CMakeLists.txt gives"
mkdir -p "$work/elsewhere"
start_program --dir "$work/elsewhere" wine "$work/api-build/okienko.exe" "z spacja" zażółć
# The ANSI box with UTF-8 texts, as written: the manifest's code page.
wait_window '^Okienko: zażółć$' 60
return_closes "$WINDOW" "the box"
wait_program_exit 30 || fail "okienko.exe did not end after its box"
results=$(cat "$work/elsewhere/okienko.txt" 2>/dev/null)
echo "$results" | sed 's/^/   /' >&2
[ "$(grep -c '^ok: ' <<<"$results")" = 7 ] && ! grep -q FAIL <<<"$results" ||
  fail "okienko.exe's checks failed (status $PROGRAM_STATUS)"
[ "$PROGRAM_STATUS" = 0 ] || fail "okienko.exe ended with $PROGRAM_STATUS"
echo "PASS: programs from the $arch SDK alone: stripped by the developer's flags and still static, under 1.5 MB, with manifest and version resource; the guide's command line; the Windows API as Windows has it"
