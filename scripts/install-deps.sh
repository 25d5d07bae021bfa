#!/usr/bin/env bash
# Installs from Debian's packages what is missing; does nothing when all is there. Run as root
# (or with sudo).
#   bash scripts/install-deps.sh --run    what building and running the demo needs, headless
#                                         machines included (an X server of its own)
#   bash scripts/install-deps.sh [--test] that, and what building and running every test needs
set -eu
run_packages=(
  # building the demo
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libglu1-mesa-dev libjpeg62-turbo-dev libx11-dev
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
  # the format check
  clang-format
  # the Windows stage (scripts/test-windows.sh): the cross compiler, Wine (64-bit only) and the
  # X and OpenGL libraries that Wine loads at run time, unzip for the package
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine fonts-wine unzip
  libgl1 libglx-mesa0 libgl1-mesa-dri libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1
  libxrandr2 libxrender1 libxxf86vm1
)
case "${1:---test}" in
  --run) packages=("${run_packages[@]}") ;;
  --test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--run | --test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${missing[*]}"
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
