#!/usr/bin/env bash
# Where a capture's time goes, in one run: for one range of the show at each size it
# prints the time of rendering alone, of ffmpeg alone encoding the same frames, of a
# capture to mp4 and of a capture to PNG frames, and the capture's ratio to the slower
# of the first two (1.0: the capture costs what its slowest step costs). Then how soon
# a --from run reaches its first frame against a run that draws its way there, and the
# split render's speed-up per job count. Prints figures; not a test.
#
# Every time is the run's wall time less that of a run that reaches the range and
# writes one frame, so loading and the frames played ahead count in none of them; the
# processor time (user and system, every thread) is printed beside it, which other
# work on a shared machine hardly moves. "render alone" is a PNG capture told to write
# no frame (DRIFTMARK_CAPTURE_FRAMES), which reads nothing back; "ffmpeg alone" encodes
# the PNG capture's frames, put in memory first as the program sends them (the picture
# without the bars, bottom row first, BGRA), with the capture's encoder settings.
#
# usage: bench/capture_pipeline.sh [BUILD_DIR]
# environment: SIZES="1024x768 1920x1080" FROM=45 TO=55 REACH=200 (empty: skip)
#              JOBS="1 2 3 4 6" (split render at the last size; empty: skip)
#              SPLIT_FROM=45 SPLIT_TO=55
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. bench/bench_setup.sh
bench_setup "${1:-build}"
sizes=${SIZES:-1024x768 1920x1080}
from=${FROM:-45}
to=${TO:-55}
reach=${REACH-200}
jobs_list=${JOBS-1 2 3 4 6}
split_from=${SPLIT_FROM:-$from}
split_to=${SPLIT_TO:-$to}
fps=60
# Raw frames for "ffmpeg alone" live in memory, so that reading them costs nothing.
raw_dir=$(mktemp -d /dev/shm/driftmark-bench.XXXXXX)
trap 'rm -rf -- "$work" "$raw_dir"' EXIT
cd "$work"

echo "load before: $(uptime)"
now() { date +%s.%N; }
run() { # NAME ENV... -- FLAGS...: the program's wall time in seconds
  local name=$1 envs=()
  shift
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  rm -rf -- data "$name"
  /usr/bin/time -f '%e %U %S' -o "$name.time" env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${envs[@]}" \
    "$build/driftmark" --fixed-fps "$fps" "$@" >"$name.err" 2>&1 || { cat "$name.err" >&2; exit 1; }
  awk '{ printf "%.2f", $1 }' "$name.time"
}
cpu() { awk '{ printf "%.1f", $2 + $3 }' "$1.time"; } # NAME: processor seconds of its last run
minus_cpu() { awk -v a="$(cpu "$1")" -v b="$(cpu "$2")" 'BEGIN { printf "%.1f", a - b }'; }
# The picture's place in an output of WxH: the largest 4:3 size that fits, centred.
picture_of() {
  awk -v s="$1" 'BEGIN { split(s, d, "x"); w = d[1]; h = d[2]
    if (w * 3 >= h * 4) { ph = h; pw = int(h * 4 / 3) } else { pw = w; ph = int(w * 3 / 4) }
    printf "%d %d %d %d %d %d", w, h, pw, ph, int((w - pw) / 2), int((h - ph) / 2) }'
}
# The capture's encoder settings (capture/capture_video.cpp) for pictures of that size.
encoder_flags() { # W H PW PH X Y
  local matrix=bt601 tag=smpte170m
  if [ "$1" -ge 1280 ] || [ "$2" -gt 576 ]; then matrix=bt709 tag=bt709; fi
  printf '%s\n' -vf "vflip,scale=out_color_matrix=$matrix:out_range=tv:threads=4,format=yuv420p,pad=$1:$2:$5:$6:black" \
    -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -colorspace "$tag" -color_primaries bt709 \
    -color_trc bt709 -color_range tv
}
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
ratio() { awk -v a="$1" -v b="$2" -v c="${3:-0}" 'BEGIN { m = (b + 0 > c + 0) ? b + 0 : c + 0; printf "%.2f", (m > 0) ? a / m : 0 }'; }

frames=$(awk -v a="$from" -v b="$to" -v f="$fps" 'BEGIN { printf "%d", (b - a) * f }')
first=$(awk -v a="$from" -v f="$fps" 'BEGIN { printf "%d", a * f }')
printf '\nrange %s-%s s at %d fps (%d frames); seconds beyond reaching the range\n' "$from" "$to" "$fps" "$frames"
printf '%-10s %8s %8s %8s %8s %8s %8s %9s   %s\n' size reach render ffmpeg mp4 png mp4_x png_x \
  "cpu_s: render ffmpeg mp4 png"
for size in $sizes; do
  range=(--resolution "$size" --from "$from" --to "$to")
  base=$(run reach -- --resolution "$size" --from "$from" --to "$(awk -v a="$from" -v f="$fps" 'BEGIN { print a + 1 / f }')" \
    --capture reach.mp4)
  render=$(run render DRIFTMARK_CAPTURE_FRAMES=999999999 -- "${range[@]}" --capture render)
  mp4=$(run mp4 -- "${range[@]}" --capture show.mp4)
  png=$(run png -- "${range[@]}" --capture png)
  # The same frames, raw, as the program sends them, for the encoder alone.
  read -r w h pw ph x y <<<"$(picture_of "$size")"
  ffmpeg -hide_banner -loglevel error -nostdin -y -framerate "$fps" -start_number "$first" -i png/frame%06d.png \
    -vf "crop=$pw:$ph:$x:$y,vflip" -f rawvideo -pix_fmt bgra "$raw_dir/frames.raw"
  mapfile -t flags < <(encoder_flags "$w" "$h" "$pw" "$ph" "$x" "$y")
  /usr/bin/time -f '%e %U %S' -o encode.time ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo \
    -pix_fmt bgra -video_size "${pw}x$ph" -framerate "$fps" -i "$raw_dir/frames.raw" "${flags[@]}" -f matroska alone.mkv
  encode=$(awk '{ printf "%.2f", $1 }' encode.time)
  rm -f -- "$raw_dir/frames.raw"
  render=$(minus "$render" "$base")
  mp4=$(minus "$mp4" "$base")
  png=$(minus "$png" "$base")
  printf '%-10s %8s %8s %8s %8s %8s %8s %9s   %s %s %s %s\n' "$size" "$base" "$render" "$encode" "$mp4" "$png" \
    "$(ratio "$mp4" "$render" "$encode")" "$(ratio "$png" "$render")" \
    "$(minus_cpu render reach)" "$(cpu encode)" "$(minus_cpu mp4 reach)" "$(minus_cpu png reach)"
  rm -rf -- png render show.mp4 reach.mp4 alone.mkv
done
echo "mp4_x: capture to mp4 / max(render, ffmpeg); png_x: capture to PNG / render"
echo "load after: $(uptime)"

if [ -n "$reach" ]; then
  size=${sizes##* }
  after=$(awk -v a="$reach" -v f="$fps" 'BEGIN { print a + 1 / f }')
  skip=$(run skip -- --resolution "$size" --from "$reach" --to "$after" --capture skip.mp4)
  drawn=$(run drawn DRIFTMARK_CAPTURE_FRAMES=999999999 -- --resolution "$size" --to "$after" --capture drawn)
  printf '\nreaching %s s at %s: --from %s s, drawing every frame %s s (ratio %s)\n' "$reach" "$size" "$skip" "$drawn" \
    "$(ratio "$skip" "$drawn")"
  rm -rf -- skip.mp4 drawn
  echo "load after: $(uptime)"
fi

if [ -n "$jobs_list" ]; then
  size=${sizes##* }
  printf '\nsplit render at %s, %s-%s s: wall seconds and speed-up over one job\n' "$size" "$split_from" "$split_to"
  printf '%5s %8s %8s %10s\n' jobs wall_s speedup peak_rss_mb
  one=
  for jobs in $jobs_list; do
    start=$(now)
    DRIFTMARK=$build/driftmark DRIFTMARK_DATA=driftmark.dat /usr/bin/time -f '%M' -o split.rss \
      "$root/scripts/render-parallel.sh" split.mp4 --jobs "$jobs" --resolution "$size" --fixed-fps "$fps" \
      --from "$split_from" --to "$split_to" >split.out 2>&1 || { cat split.out >&2; exit 1; }
    wall=$(awk -v s="$start" -v e="$(now)" 'BEGIN { printf "%.2f", e - s }')
    [ -n "$one" ] || one=$wall
    # /usr/bin/time sees the largest single process of the tree: one segment's peak.
    printf '%5s %8s %8s %10s\n' "$jobs" "$wall" "$(ratio "$one" "$wall")" "$(awk '{ printf "%d", $1 / 1024 }' split.rss)"
    rm -f -- split.mp4
  done
  echo "load after: $(uptime)"
fi
