#!/usr/bin/env bash
# Contact sheet of the show: one frame every 3 s at 800 x 600, each labelled with its
# scene and time, in one picture: BUILD_DIR/artifacts/contact-sheet.png. For looking
# at the whole show at once after a change; the reference-frame test is the check.
#
# usage: bench/contact_sheet.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -- "${1:-build}")
[ -x "$build/bench/driftmark_framebench" ] ||
  { echo "no $build/bench/driftmark_framebench; build the driftmark_framebench target" >&2; exit 2; }
[ -f "$build/driftmark.dat" ] || { echo "no $build/driftmark.dat; build the content target" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-sheet.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cp -- "$build/driftmark.dat" "$work/"
sheet=$build/artifacts/contact-sheet.png
# 5 fps: the lowest rate at which the cameras keep up with their paths.
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/driftmark_framebench" \
   show --finish --contact-sheet "$sheet" -- --autostart --no-sound --windowed --fixed-fps 5 \
   --resolution 800x600 >/dev/null 2>"$work/err") || { cat "$work/err" >&2; exit 1; }
echo "contact sheet: $sheet"
