#!/usr/bin/env bash
# Capture throughput: renders the whole show offline at 800 x 600 and 1024 x 768,
# 60 fps, and prints frames per second and the real-time factor (seconds of show per
# second of wall time). A benchmark that prints figures, not a test.
#
# usage: bench/capture_throughput.sh [--frames] [BUILD_DIR]
#   --frames   capture PNG frames and music.wav instead of an .mp4 video
#   BUILD_DIR  where driftmark and driftmark.dat are (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

kind=video
if [ "${1:-}" = "--frames" ]; then kind=frames; shift; fi
. bench/bench_setup.sh
bench_setup "${1:-build}"

printf '%-10s %-7s %8s %9s %8s %11s\n' size output frames wall_s fps realtime_x
for size in 800x600 1024x768; do
  target=$work/show.mp4
  if [ "$kind" = frames ]; then target=$work/frames-$size; fi
  rm -rf -- "$work/data" "$target"
  start=$(date +%s.%N)
  (cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/driftmark" \
     --resolution "$size" --fixed-fps 60 --capture "$target" 2>capture.err) ||
    { cat "$work/capture.err" >&2; exit 1; }
  end=$(date +%s.%N)
  summary=$(grep -o 'capture: [0-9]* frames ([0-9.]* s' "$work/capture.err" | tail -1)
  frames=$(echo "$summary" | awk '{print $2}')
  show=$(echo "$summary" | tr -d '(' | awk '{print $4}')
  awk -v size="$size" -v kind="$kind" -v frames="$frames" -v show="$show" -v start="$start" -v end="$end" \
    'BEGIN { wall = end - start; printf "%-10s %-7s %8d %9.1f %8.1f %11.2f\n", size, kind, frames, wall, frames / wall, show / wall }'
  rm -rf -- "$target"
done
