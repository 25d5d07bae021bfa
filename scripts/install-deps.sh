#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the demo and the tests need and the
# machine does not have yet; does nothing when all is there. Run as root (or with sudo).
set -eu
packages=(
  cmake ninja-build g++ make pkg-config file
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libjpeg62-turbo-dev libx11-dev libxtst-dev
  googletest libgtest-dev
  xvfb xauth openbox xdotool x11-utils x11-xserver-utils fonts-dejavu-core
  imagemagick apitrace apitrace-tracers
  clang libclang-rt-14-dev valgrind
)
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
