#!/usr/bin/env bash
# The stress run's PulseAudio route on a machine whose sound server is PipeWire: Debian
# packages pulseaudio and pipewire-pulse exclude each other, and a second server beside
# the machine's own is not wanted, so PulseAudio runs in a fresh Debian root made with
# mmdebstrap (scripts/fresh-root.sh) of the release this machine runs, holding only
# pulseaudio, its tools, gdb and the libraries the built tests and program link. The
# repository is mounted into the root read-only at its own path (the test programs name
# the program by its absolute path); scripts/stress-loaded.sh runs there on that route
# and its outputs and cores come back to BUILD_DIR/stress-pulseaudio/.
#
#   scripts/stress-pulseaudio-root.sh [N] [BUILD_DIR]   N defaults to 10, BUILD_DIR to build
#
# Build first (scripts/build.sh). Exits as the stress run does: 1 when a run crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
runs=${1:-10}
build=${2:-build}
[ -x "$build/tests/show_tests" ] && [ -x "$build/driftmark" ] ||
  { echo "stress-pulseaudio-root: no $build/tests/show_tests or $build/driftmark (run scripts/build.sh first)" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"   # mmdebstrap's root mode, chroot and mounts need root
fi
. scripts/fresh-root.sh
. /etc/os-release
release=$VERSION_CODENAME

# The Debian packages that hold the libraries the test program and the program load.
linked_packages() {
  local binary library path
  for binary in "$build/tests/show_tests" "$build/driftmark"; do
    ldd "$binary" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
  done | sort -u | while read -r path; do
    library=$(realpath "$path")
    dpkg -S "$library" 2>/dev/null || dpkg -S "${library#/usr}" 2>/dev/null || dpkg -S "$path" 2>/dev/null ||
      echo "stress-pulseaudio-root: no package holds $path" >&2
  done | cut -d: -f1 | sort -u | paste -sd,
}
# The server and its tools, gdb for a core's backtrace, Mesa's software drivers.
packages="pulseaudio,pulseaudio-utils,gdb,libgl1-mesa-dri,libegl-mesa0,$(linked_packages)"

root=$(mktemp -d /var/tmp/driftmark-pulseaudio.XXXXXX)
rmdir "$root"   # mmdebstrap makes it
inner=$root$repo
# The repository's mount ends before the root is removed, and nothing is removed while
# it is still there: the root's removal must never reach into the repository.
finish() {
  if [ -d "$inner" ] && mountpoint -q "$inner"; then umount "$inner" 2>/dev/null || umount -l "$inner" || true; fi
  if [ -d "$inner" ] && mountpoint -q "$inner"; then
    echo "stress-pulseaudio-root: $inner is still mounted; $root left in place" >&2
    return
  fi
  end_root "$root"
}
trap finish EXIT
trap 'exit 130' INT TERM

echo "stress-pulseaudio-root: a $release root with $packages" >&2
fresh_root "$release" "$root" "$packages" || { echo "stress-pulseaudio-root: mmdebstrap failed" >&2; exit 1; }
mount_root "$root"
mkdir -p "$inner"
mount --bind "$repo" "$inner"
mount -o remount,bind,ro "$inner"

status=0
chroot "$root" env STRESS_ROUTES=PulseAudioPulseProtocol STRESS_OUT=/var/tmp/stress \
  bash -c "cd '$repo' && scripts/stress-loaded.sh '$runs' '$build'" || status=$?
mkdir -p "$build/stress-pulseaudio"
cp -a "$root/var/tmp/stress/." "$build/stress-pulseaudio/" 2>/dev/null || true
exit "$status"
