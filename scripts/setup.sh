#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kesto need,
# skipping those already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev libqcustomplot-dev
  googletest libgtest-dev libbenchmark-dev libboost-math-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-ipafont-gothic
  clang-format xvfb xauth poppler-utils
  clang libclang-rt-dev
  qt6-translations-l10n
  openbox x11-utils x11-xserver-utils xdotool imagemagick
  ngspice libngspice0-dev
  python3-scipy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
