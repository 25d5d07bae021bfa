# shellcheck shell=bash
# The Windows architectures the cross build knows, for scripts/build-windows.sh and
# scripts/test-windows.sh: sourced, not run.
# windows_build_folder ARCH WHO: prints ARCH's default build folder, or says (as WHO) that there
# is no such architecture and returns 2.
windows_build_folder() {
  case "$1" in
    x86_64) echo build-windows ;;
    i686) echo build-windows-i686 ;;
    *) echo "$2: no such architecture '$1' (x86_64 or i686)" >&2; return 2 ;;
  esac
}
