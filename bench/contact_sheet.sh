#!/usr/bin/env bash
# Pictures of the whole show for people to look at after a change (the reference-frame
# test is the check), from one headless run at 800 x 600:
#   BUILD_DIR/artifacts/contact-sheet.png   one frame every 3 s, labelled with scene and time
#   BUILD_DIR/artifacts/review/scene-NN.png one strip per scene, a frame every second,
#                                           labelled with the show time
#   BUILD_DIR/artifacts/review/brightness.png  mean brightness of every second of the
#                                           show, with the share of near-black pixels
#                                           between the frame rails (figures in
#                                           brightness.txt)
#
# usage: bench/contact_sheet.sh [BUILD_DIR] [FPS]
#   FPS  the fixed frame step (default 5, the lowest at which the reference frames hold;
#        2 plays the show as a slow machine does)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -- "${1:-build}")
fps=${2:-5}
case $fps in ''|*[!0-9]*|0) echo "FPS must be a whole number above 0, not '$fps'" >&2; exit 2 ;; esac
[ -x "$build/bench/driftmark_framebench" ] ||
  { echo "no $build/bench/driftmark_framebench; build the driftmark_framebench target" >&2; exit 2; }
[ -f "$build/driftmark.dat" ] || { echo "no $build/driftmark.dat; build the content target" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-sheet.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cp -- "$build/driftmark.dat" "$work/"
sheet=$build/artifacts/contact-sheet.png
review=$build/artifacts/review
echo "contact sheet: playing the show at $fps fps (a few minutes)..." >&2
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/driftmark_framebench" \
   show --finish --contact-sheet "$sheet" --review "$review" -- --autostart --no-sound --windowed \
   --fixed-fps "$fps" --resolution 800x600 >/dev/null 2>"$work/err") || { cat "$work/err" >&2; exit 1; }
echo "contact sheet: $sheet"
echo "review strips and brightness plot: $review"
