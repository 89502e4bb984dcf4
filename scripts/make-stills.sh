#!/usr/bin/env bash
# Renders the ten scene stills, data/screenshot/scene01.jpg ... scene10.jpg, with the
# demo itself: still N is scene N + 1 at its first frame, 800 x 600, no cross-fades.
# Runs headless (offscreen video, no sound) in a scratch directory.
#
# usage: scripts/make-stills.sh DATA_DIR DRIFTMARK_BINARY [OUT_DIR]
#   DATA_DIR          a complete data tree (what ./data holds at run time); the stills
#                     it already has (placeholders will do) are loaded like any picture
#   DRIFTMARK_BINARY  the built program
#   OUT_DIR           where the stills go (default DATA_DIR/screenshot); they are
#                     replaced only once all ten have been rendered
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 DATA_DIR DRIFTMARK_BINARY [OUT_DIR]" >&2
  exit 2
fi
data=$(realpath -- "$1")
binary=$(realpath -- "$2")
out=${3:-$data/screenshot}
[ -d "$data" ] || { echo "make-stills: no data directory at $1" >&2; exit 2; }
[ -x "$binary" ] || { echo "make-stills: no program at $2" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-stills.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
ln -s -- "$data" "$work/data"

if ! (cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$binary" --no-sound --make-stills stills); then
  echo "make-stills: the stills pass failed; its log:" >&2
  cat "$work/demo.log" >&2 || true
  exit 1
fi
mkdir -p -- "$out"
for n in 01 02 03 04 05 06 07 08 09 10; do
  cp -f -- "$work/stills/scene$n.jpg" "$out/scene$n.jpg"
done
echo "make-stills: scene01.jpg to scene10.jpg in $out"
