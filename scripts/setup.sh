#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing need.
# Safe to run any number of times: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git python3
  libsdl2-dev libsdl2-image-dev libpixman-1-dev libpng-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-ipafont-mincho
  libvorbis-dev libsndfile1-dev libspeexdsp-dev
  libfluidsynth-dev timgm6mb-soundfont libespeak-ng-dev espeak-ng-data
  nlohmann-json3-dev libcli11-dev libzip-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  qt6-base-dev xvfb xauth
  help2man
  imagemagick  # tests decode the images it writes
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
