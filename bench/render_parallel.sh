#!/usr/bin/env bash
# Split capture: wall and CPU time of a 1920 x 1080, 60 fps capture through
# scripts/render-parallel.sh with 1 and with 2 local jobs, and the time a run takes to
# reach --from 250 (frames played with drawing off). A benchmark that prints figures,
# not a test.
#
# usage: bench/render_parallel.sh [--from S --to S] [BUILD_DIR]
#   --from/--to  capture only this range (default: the whole show)
#   BUILD_DIR    where driftmark and driftmark.dat are (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

range=()
while [ "${1:-}" = --from ] || [ "${1:-}" = --to ]; do
  range+=("$1" "$2")
  shift 2
done
. bench/bench_setup.sh
bench_setup "${1:-build}"
cd "$work"
TIMEFORMAT='%R %U %S'

printf '%-28s %9s %9s\n' what wall_s cpu_s
report() { # LABEL TIMEFILE
  awk -v what="$1" '{ printf "%-28s %9.1f %9.1f\n", what, $1, $2 + $3 }' "$2"
}

{ time (SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/driftmark" --resolution 1920x1080 \
  --fixed-fps 60 --from 250 --to 250.01 --capture reach >reach.err 2>&1); } 2>reach.time ||
  { cat reach.err >&2; exit 1; }
report "reach --from 250" reach.time

for jobs in 1 2; do
  { time (DRIFTMARK=$build/driftmark DRIFTMARK_DATA=driftmark.dat "$root/scripts/render-parallel.sh" \
    "show-$jobs.mp4" --jobs "$jobs" --resolution 1920x1080 --fixed-fps 60 "${range[@]}" \
    >"split-$jobs.out" 2>&1); } 2>"split-$jobs.time" || { cat "split-$jobs.out" >&2; exit 1; }
  report "capture, $jobs job(s)" "split-$jobs.time"
  tail -1 "split-$jobs.out"
done
