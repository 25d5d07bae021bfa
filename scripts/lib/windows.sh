# shellcheck shell=bash
# The Windows side of the scripts and of the Windows stage's tests (sourced, not run): the
# architectures the cross build knows, the Wine prefix the tests run programs in, and the check
# that a program imports Windows' own DLLs alone. Nothing here needs an X server.
#
#   windows_arch ARCH [WHO]             sets the WINDOWS_ values of ARCH's row (below)
#   windows_architectures               the architectures, one a line, in the table's order
#   windows_test_prefix [--fresh] PREFIX [DPI]
#                                       the tests' Wine prefix, in WINEPREFIX
#   windows_imports EXE [DLL...]        the DLLs EXE imports, in WINDOWS_IMPORTS; fails for one
#                                       that is not Windows' own (nor one of the DLLs given)

# One row an architecture: its name (the toolchain file's, cmake/toolchains/mingw-w64-<name>.cmake),
# the default build folder, its bits, the ZIP packages' suffix (cmake/KadrantInstallWindows.cmake
# names them so), the prefix of its mingw-w64 tools, objdump's name of its object format, and the
# rest of the line: what file(1) says of one of its GUI programs.
windows_table='
x86_64  build-windows       64  win64  x86_64-w64-mingw32  pe-x86-64  PE32+ executable (GUI) x86-64
i686    build-windows-i686  32  win32  i686-w64-mingw32    pe-i386    PE32 executable (GUI) Intel 80386
'

windows_architectures() { awk 'NF { print $1 }' <<<"$windows_table"; }

# windows_arch ARCH [WHO]: sets WINDOWS_BUILD, WINDOWS_BITS, WINDOWS_ZIP, WINDOWS_MINGW,
# WINDOWS_OBJECT and WINDOWS_PE from ARCH's row; for an architecture that is not in the table,
# says so (as WHO) and returns 2.
windows_arch() {
  local name build bits zip mingw object pe
  while read -r name build bits zip mingw object pe; do
    if [ -n "$name" ] && [ "$name" = "$1" ]; then
      # shellcheck disable=SC2034 # the values are the caller's
      WINDOWS_BUILD=$build WINDOWS_BITS=$bits WINDOWS_ZIP=$zip WINDOWS_MINGW=$mingw WINDOWS_OBJECT=$object WINDOWS_PE=$pe
      return 0
    fi
  done <<<"$windows_table"
  echo "${2:-windows}: no such architecture '$1' ($(windows_architectures | paste -sd ' ' | sed 's/ / or /g'))" >&2
  return 2
}

# windows_test_prefix [--fresh] PREFIX [DPI]: PREFIX becomes the Wine prefix (WINEPREFIX, with
# Wine's debug output off); one that is not there yet is made, and with --fresh it is made
# again in any case. A prefix made here has Managed=N: Wine draws the frames and keeps the focus
# itself, so no window hide or close waits for a window manager (the tests' X servers have
# none), and the keyboard does not follow the pointer. With DPI, its LogPixels is that. False
# when the prefix could not be set up.
windows_test_prefix() {
  local fresh=0
  [ "$1" = --fresh ] && { fresh=1; shift; }
  export WINEPREFIX=$1 WINEDEBUG=-all
  if [ $fresh = 0 ] && [ -f "$WINEPREFIX/system.reg" ]; then
    return 0
  fi
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || return 1
  if [ -n "${2:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1 || return 1
  fi
  wineserver -w
}

# Windows' own DLLs, the ones every program of the tree may import: the programs are linked
# static, so that they run on any Windows without a DLL beside them.
windows_system_dlls='kernel32.dll user32.dll gdi32.dll opengl32.dll glu32.dll msvcrt.dll winmm.dll'

# windows_imports EXE [DLL...]: the DLLs that EXE imports, in WINDOWS_IMPORTS (in order, each
# followed by a space); a line "FAIL: ..." and false when it imports one that is neither Windows'
# own nor one of the DLLs given, or cannot be read.
windows_imports() {
  local exe=$1 dump dll
  shift
  # The 64-bit binutils read both kinds of program.
  dump=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "FAIL: $(basename "$exe"): objdump cannot read it" >&2; return 1; }
  WINDOWS_IMPORTS=$(awk '/DLL Name:/{print tolower($3)}' <<<"$dump" | sort | tr '\n' ' ')
  for dll in $WINDOWS_IMPORTS; do
    case " $windows_system_dlls $* " in
      *" $dll "*) ;;
      *) echo "FAIL: $(basename "$exe") imports $dll, which Windows does not have (imports: $WINDOWS_IMPORTS)" >&2; return 1 ;;
    esac
  done
}
