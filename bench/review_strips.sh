#!/usr/bin/env bash
# Review strips of the show, for people to scan it in a minute: for every scene one
# picture with a frame every second, each labelled with its show time
# (OUT/scene-NN.png), and the mean brightness of every second of the whole show with
# the share of near-black pixels between the frame rails (OUT/brightness.png, figures
# in OUT/brightness.txt). OUT is BUILD_DIR/artifacts/review.
#
# usage: bench/review_strips.sh [BUILD_DIR] [FPS]
#   FPS  the fixed frame step of the run (default 5; 2 shows the show as a slow
#        machine plays it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -- "${1:-build}")
fps=${2:-5}
case $fps in ''|*[!0-9]*|0) echo "FPS must be a whole number above 0, not '$fps'" >&2; exit 2 ;; esac
[ -x "$build/bench/driftmark_framebench" ] ||
  { echo "no $build/bench/driftmark_framebench; build the driftmark_framebench target" >&2; exit 2; }
[ -f "$build/driftmark.dat" ] || { echo "no $build/driftmark.dat; build the content target" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-review.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cp -- "$build/driftmark.dat" "$work/"
out=$build/artifacts/review
echo "review: playing the show at $fps fps (a few minutes)..." >&2
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/bench/driftmark_framebench" \
   show --review "$out" -- --autostart --no-sound --windowed --fixed-fps "$fps" \
   --resolution 800x600 >/dev/null 2>"$work/err") || { cat "$work/err" >&2; exit 1; }
echo "review strips and brightness plot: $out"
