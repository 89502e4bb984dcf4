#!/usr/bin/env bash
# The capture's encoder settings by measurement: renders a stretch of the show as PNG
# frames (scene 2, the first with a moving camera, at 60 fps), then encodes it with each
# x264 preset and CRF and prints the encoding speed, the size and the quality (SSIM
# against the frames). Prints figures; not a test.
#
# usage: bench/encoder_settings.sh [BUILD_DIR]
# environment: SIZE=1024x768 FROM=1680 COUNT=120 SETTINGS="fast:18 veryfast:18 ..."
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -- "${1:-build}")
[ -x "$build/driftmark" ] && [ -f "$build/driftmark.dat" ] ||
  { echo "no $build/driftmark or $build/driftmark.dat; build first" >&2; exit 2; }
size=${SIZE:-1024x768}
from=${FROM:-1680}
count=${COUNT:-120}
settings=${SETTINGS:-fast:18 faster:18 veryfast:18 veryfast:16 superfast:18 superfast:16 ultrafast:18 ultrafast:14}

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-encoder.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cp -- "$build/driftmark.dat" "$work/"
last=$((from + count - 1))
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
   DRIFTMARK_CAPTURE_FRAMES=$(seq -s, "$from" "$last") DRIFTMARK_TEST_INPUT=char@"$last" \
   "$build/driftmark" --resolution "$size" --fixed-fps 60 --capture frames 2>capture.err) ||
  { cat "$work/capture.err" >&2; exit 1; }

printf '%-10s %4s %8s %9s %8s\n' preset crf enc_fps size_kb ssim
for setting in $settings; do
  preset=${setting%%:*}
  crf=${setting##*:}
  start=$(date +%s.%N)
  ffmpeg -hide_banner -loglevel error -y -framerate 60 -start_number "$from" -i "$work/frames/frame%06d.png" \
    -c:v libx264 -preset "$preset" -crf "$crf" -pix_fmt yuv420p "$work/out.mkv"
  end=$(date +%s.%N)
  ssim=$(ffmpeg -hide_banner -nostats -i "$work/out.mkv" -framerate 60 -start_number "$from" \
           -i "$work/frames/frame%06d.png" -lavfi "[0][1]ssim" -f null - 2>&1 |
         grep -o 'All:[0-9.]*' | cut -d: -f2)
  kb=$(( $(stat -c %s "$work/out.mkv") / 1024 ))
  awk -v p="$preset" -v c="$crf" -v n="$count" -v s="$start" -v e="$end" -v kb="$kb" -v q="$ssim" \
    'BEGIN { printf "%-10s %4s %8.1f %9d %8s\n", p, c, n / (e - s), kb, q }'
done
