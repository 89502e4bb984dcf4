#!/usr/bin/env bash
# Memory and objects over a show left looping: plays the whole show LOOPS times in
# --loop (default 10; fixed step, drawing on, 640 x 480, no sound) and prints what the
# process holds at the end of each loop: resident memory, the heap in use, open
# descriptors, threads, live GL textures, display lists and buffers, and hashes of the
# loop's first frames and of all its frames (the same in every loop). From the second loop on nothing
# should grow; the soak test (LoopSoak.*) checks that on a short timeline.
#
# usage: bench/loop_memory.sh [BUILD_DIR] [LOOPS] [FPS]
# A loop is the whole show: at 5 fps (the default) about 1,300 frames, several minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_setup.sh
bench_setup "${1:-build}"
loops=${2:-10}
fps=${3:-5}

stats=$work/stats.txt
: >"$stats"
(cd "$work" && DRIFTMARK_LOOP_STATS="$stats" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
   "$build/driftmark" --autostart --no-sound --windowed --resolution 640x480 --fixed-fps "$fps" --loop \
   >/dev/null 2>"$work/err") &
pid=$!
printf '%5s %10s %10s %4s %8s %9s %6s %8s  %-16s  %s\n' loop "rss kB" "heap kB" fds threads textures lists buffers \
  "start hash" "all frames hash"
shown=0
while [ "$shown" -lt "$loops" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then cat "$work/err" >&2; echo "the show ended early" >&2; exit 1; fi
  while [ "$shown" -lt "$(wc -l <"$stats")" ] && [ "$shown" -lt "$loops" ]; do
    shown=$((shown + 1))
    sed -n "${shown}p" "$stats" | awk '{printf "%5s %10s %10s %4s %8s %9s %6s %8s  %-16s  %s\n", $2, $6, $8, $10, $12, $14, $16, $18, $20, $22}'
  done
  sleep 1
done
# A stop signal ends the show as a key does.
kill -TERM "$pid"
wait "$pid" || true
awk -v n="$loops" 'NR == 2 { rss = $6 } NR == n { printf "resident memory from loop 2 to loop %d: %+d kB\n", n, $6 - rss }' "$stats"
