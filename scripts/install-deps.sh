#!/usr/bin/env bash
# Installs from Debian's packages what is missing; does nothing when all is there. Run as root
# (or with sudo).
#   bash scripts/install-deps.sh --run    what building and running the demo needs, headless
#                                         machines included (an X server of its own)
#   bash scripts/install-deps.sh [--test] that, and what building and running every test needs
set -eu
# shellcheck source=lib/options.sh
. "$(dirname "$0")/lib/options.sh"
run=0 test=0
parse_options --most 0 --run --test -- "$@"
run_packages=(
  # building the demo
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libx11-dev libxi-dev
  # running it: Mesa's OpenGL, and for a machine without a display an X server of its own
  libgl1-mesa-dri libglx-mesa0 xvfb xauth xdotool fonts-dejavu-core
  # and in a Wayland session, Qt's Wayland platform plugin
  qt6-wayland
)
test_packages=(
  file mesa-utils libxtst-dev googletest libgtest-dev
  # the Debian packages: building them (dpkg-shlibdeps, dpkg-buildflags) and checking them
  dpkg-dev lintian
  # GUI tests: a window manager, X tools, pictures
  openbox x11-utils x11-xserver-utils imagemagick
  # the Wayland test: a compositor with its screenshooter, and Qt's Wayland plugin
  weston qt6-wayland
  # the call-stream test, memcheck, the sanitizers and the fuzzers
  apitrace apitrace-tracers valgrind clang libclang-rt-14-dev
  # the format check and the shell check
  clang-format shellcheck
  # the Windows stage (scripts/test-windows.sh): the cross compilers for 64-bit and 32-bit
  # Windows, Wine with its 32-bit loader (wine32:i386, below) and the X and OpenGL libraries that
  # Wine loads at run time, unzip for the packages
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine64 wine fonts-wine unzip
  libgl1 libglx-mesa0 libgl1-mesa-dri libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1
  libxrandr2 libxrender1 libxxf86vm1
  # the benchmarks' peers: windowing libraries and image loaders a user might pick instead
  libglfw3-dev libsdl2-dev freeglut3-dev libstb-dev libsdl2-image-dev libturbojpeg0-dev
  # and the Qt OpenGL module for the QOpenGLWidget and QOpenGLWindow peers (bench/ only)
  libqt6opengl6-dev
)
# Wine's 32-bit loader runs the 32-bit Windows programs, with the 32-bit X and OpenGL libraries
# it loads at run time (the i386 ones of the list above); they are packages of Debian's i386
# architecture, which dpkg is told about first (dpkg --add-architecture i386).
test_foreign_packages=(
  wine32:i386
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libxcomposite1:i386 libxcursor1:i386
  libxfixes3:i386 libxi6:i386 libxinerama1:i386 libxrandr2:i386 libxrender1:i386 libxxf86vm1:i386
)
# --run alone is the demo's share; --test, or nothing, is everything.
if [ $run = 1 ] && [ $test = 0 ]; then
  packages=("${run_packages[@]}")
else
  packages=("${run_packages[@]}" "${test_packages[@]}" "${test_foreign_packages[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
for p in "${missing[@]}"; do
  case "$p" in
    *:i386)
      if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "install-deps: adding Debian's i386 architecture (dpkg --add-architecture i386) for $p"
        $SUDO dpkg --add-architecture i386
      fi
      break ;;
  esac
done
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
