#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing driftmark needs.
# Skips the work when all of them are present already, so it is cheap to run each time.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libimgui-dev
  libgl-dev libgl1-mesa-dri libegl-dev libglu1-mesa-dev mesa-utils
  libvorbis-dev libogg-dev
  libarchive-dev
  libjpeg62-turbo-dev libpng-dev
  libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg
  parallel rsync
  xvfb xdotool x11-apps libx11-dev
  pulseaudio pulseaudio-utils
  clang libclang-rt-14-dev
)
# Packaging and its checks (scripts/package.sh, scripts/check-package.sh, lintian in CI):
# dpkg-shlibdeps for Depends, the package linters and a fresh Debian root to install into.
packaging_packages=(dpkg-dev lintian appstream desktop-file-utils man-db mmdebstrap python3)
packages+=("${packaging_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
