#!/usr/bin/env bash
# Renders the scene stills (data/screenshot/scene01.jpg ...) with the demo itself: each
# is its scene at its first frame, 800 x 600, no cross-fades. Which stills there are is
# the program's to say (its data manifest): the script takes every still the pass wrote.
# Runs headless (offscreen video, no sound) in a scratch directory.
#
# usage: scripts/make-stills.sh DATA_DIR DRIFTMARK_BINARY [OUT_DIR]
#   DATA_DIR          a complete data tree (what ./data holds at run time); the stills
#                     it already has (placeholders will do) are loaded like any picture
#   DRIFTMARK_BINARY  the built program
#   OUT_DIR           where the stills go (default DATA_DIR/screenshot); they are
#                     replaced only once the pass has rendered them all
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
stills=("$work"/stills/*.jpg)
[ -f "${stills[0]}" ] || { echo "make-stills: the pass wrote no stills" >&2; exit 1; }
mkdir -p -- "$out"
cp -f -- "${stills[@]}" "$out/"
echo "make-stills: $(basename -- "${stills[0]}") to $(basename -- "${stills[-1]}") in $out"
