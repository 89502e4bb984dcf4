#!/usr/bin/env bash
# Installs the Debian packages driftmark needs, only those, and never at the cost of
# another package: apt-get runs with --no-remove, so an install that would take
# anything away stops instead.
#
#   scripts/install-deps.sh            building and playing (what ./run.sh needs)
#   scripts/install-deps.sh --test     that, and everything the tests use (./test.sh, CI)
#   scripts/install-deps.sh --package  building, and making the Debian package (scripts/package.sh)
#   scripts/install-deps.sh --windows  what the Windows cross build and its Wine tests need
#   scripts/install-deps.sh --list [--test] [--windows]   print the list instead of installing it
#
# The sound tests start a private instance of the sound server the machine has: with
# PulseAudio installed that is PulseAudio (only its client tools are added), otherwise
# PipeWire (Debian's default), installed when missing. A second sound server is never
# put beside the first. Skips the work when everything is present already, so it is
# cheap to run each time.
set -euo pipefail

# Building the program, the data archive (rendered headless through Mesa) and playing
# it; ffmpeg renders the show to a video where there is no display (scripts/play.sh).
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libimgui-dev libpipewire-0.3-dev libwayland-dev
  libgl-dev libgl1-mesa-dri libegl-dev libglu1-mesa-dev
  libvorbis-dev libogg-dev
  libarchive-dev
  libjpeg62-turbo-dev libpng-dev
  libfreetype-dev fonts-dejavu-core
  ffmpeg
)

# The tests, benchmarks, fuzzing and the split render. One group a line; add to it.
# CPack's Debian generator: dpkg-shlibdeps for Depends, file(1) to find what to strip
# and scan (a fresh root has neither).
package_packages=(dpkg-dev file)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  mesa-utils
  parallel rsync
  xvfb xdotool x11-apps libx11-dev
  sway swaybg grim wtype xwayland x11-xserver-utils
  dbus-daemon pulseaudio-utils
  clang
  # the package's linters, a fresh Debian root to install into
  lintian appstream desktop-file-utils man-db mmdebstrap python3
)

# The Windows build (scripts/build-windows.sh): the MinGW-w64 cross compiler with the
# POSIX thread model (std::thread), dpkg-source to unpack Debian's source packages of the
# libraries, nasm for libjpeg-turbo's SIMD code, zip for the download; Wine and Xvfb run
# the Windows tests. Kept apart from the lists above: the Linux build needs none of it.
windows_packages() {
  printf '%s\n' g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake pkg-config \
    dpkg-dev nasm zip unzip wine wine64 xvfb xdotool x11-apps pulseaudio-utils
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The sound server the sound tests run a private instance of.
sound_server_packages() {
  if installed pulseaudio; then
    echo pulseaudio
  else
    echo pipewire pipewire-pulse wireplumber
  fi
}

# The LLVM version of the clang that is installed (what its clang package depends on);
# empty without clang.
clang_llvm_version() {
  if installed clang; then
    dpkg-query -W -f='${Depends}' clang | grep -oE '(^|[ ,|])clang-[0-9]+' | head -n 1 | grep -oE '[0-9]+$' || true
  fi
}

# The sanitizers' runtime (scripts/sanitize.sh, scripts/fuzz.sh) and the coverage tools
# llvm-profdata and llvm-cov (scripts/fuzz-coverage.sh) are packaged per LLVM version
# (libclang-rt-N-dev, llvm-N), and each release has its own N: the one of the clang that
# is installed, else the release's own unversioned package, which comes from the same
# source as its clang package and so fits the clang installed beside it.
llvm_package() {  # llvm_package NAME-PREFIX UNVERSIONED
  local llvm
  llvm=$(clang_llvm_version)
  if [ -n "$llvm" ]; then
    echo "$1-$llvm$3"
  else
    echo "$2"
  fi
}
sanitizer_runtime_package() { llvm_package libclang-rt libclang-rt-dev -dev; }
coverage_tools_package() { llvm_package llvm llvm ""; }

list_only=0
with_tests=0
with_package=0
with_windows=0
for arg in "$@"; do
  case "$arg" in
    --list) list_only=1 ;;
    --test) with_tests=1 ;;
    --package) with_package=1 ;;
    --windows) with_windows=1 ;;
    *) echo "install-deps: unknown argument '$arg' (use --test, --package, --windows and/or --list)" >&2; exit 2 ;;
  esac
done

packages=("${play_packages[@]}")
if [ "$with_package" = 1 ] || [ "$with_tests" = 1 ]; then
  packages+=("${package_packages[@]}")
fi
if [ "$with_windows" = 1 ]; then
  # shellcheck disable=SC2207
  packages+=($(windows_packages))
fi
if [ "$with_tests" = 1 ]; then
  # shellcheck disable=SC2207
  packages+=("${test_packages[@]}" "$(sanitizer_runtime_package)" "$(coverage_tools_package)" $(sound_server_packages))
fi

if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! installed "$p"; then missing+=("$p"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends --no-remove "${missing[@]}"
