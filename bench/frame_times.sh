#!/usr/bin/env bash
# Frame time per scene, start-up and peak memory: prints figures, not a test.
#
# For each size (640x480, 800x600, 1024x768) the show plays at a fixed step twice: in a
# window under an X server with a real buffer swap (Xvfb is started when there is no
# display), and under the offscreen driver with every frame finished (glFinish). Each
# run prints, per scene, the median, p95 and worst frame time, and each scene's median
# in full-screen textured quads: the probe that runs in the same context during the
# same run; each figure twice, in wall time and in the process's CPU time (all driver
# threads included), which other work on a shared machine hardly moves. The machine's
# speed drifts, so compare the quads, or runs made side by side by one call. After each
# run: its worst scene in quads, against the goal of 5.
#
# Then start-up, REPEAT times each: "start" to the first frame of the show, and the
# two figures it is judged by: a GL context with one frame, and decoding every picture
# of the archive once; then the start-up ratio (start-up over the two together), against
# the goal of 1.3.
#
# usage: bench/frame_times.sh [BUILD_DIR ...]
#   Several build directories (say, before and after a change) run side by side,
#   alternating, in one call. Default: build.
# environment: SIZES="800x600 ..." FPS=10 REPEAT=3 DRIVERS="x11 offscreen"
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=${SIZES:-640x480 800x600 1024x768}
fps=${FPS:-10}
repeat=${REPEAT:-3}
drivers=${DRIVERS:-x11 offscreen}
builds=()
for dir in "${@:-build}"; do
  dir=$(realpath -- "$dir")
  [ -x "$dir/bench/driftmark_framebench" ] ||
    { echo "no $dir/bench/driftmark_framebench; build the driftmark_framebench target" >&2; exit 2; }
  [ -f "$dir/driftmark.dat" ] || { echo "no $dir/driftmark.dat; build the content target" >&2; exit 2; }
  builds+=("$dir")
done

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-frames.XXXXXX")
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf -- "$work"
}
trap cleanup EXIT

display=${DISPLAY:-}
start_xvfb() {
  [ -n "$display" ] && return 0
  command -v Xvfb >/dev/null || { echo "no display and no Xvfb: skipping the X runs" >&2; return 1; }
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    display=":$n"
    return 0
  done
  echo "no free X display number" >&2
  return 1
}

# A build directory's name in the output: "before/build" tells two builds apart.
label() { echo "$(basename "$(dirname "$1")")/$(basename "$1")"; }

# run LABEL BUILD DRIVER ARGS...: the harness in a fresh copy of the data.
run() {
  local label=$1 build=$2 driver=$3
  shift 3
  local dir=$work/run
  rm -rf -- "$dir"
  mkdir -p "$dir"
  cp -- "$build/driftmark.dat" "$dir/"
  local env=(SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER="$driver" ${extra_env:-})
  [ "$driver" = x11 ] && env+=(DISPLAY="$display")
  (cd "$dir" && env "${env[@]}" "$build/bench/driftmark_framebench" "$@" >"$work/out" 2>"$work/err") ||
    { echo "$label: the harness failed:" >&2; tail -5 "$work/err" >&2; return 1; }
  sed "s|^|$label |" "$work/out"
}

# worst_scene LABEL < FIGURES: the scene whose median frame costs the most quads (wall
# time), the figure the frame-time goal is set on.
worst_scene() {
  awk -v name="$1" '{
    for (i = 1; i < NF; i++) if ($i == "scene") { scene = $(i + 1); kind = $(i + 2) }
    if (kind == "wall" && $NF + 0 > worst) { worst = $NF + 0; at = scene }
    kind = ""
  } END { if (at != "") printf "%s worst_scene_quads %.2f (scene %s; goal <= 5)\n", name, worst, at }'
}

if [[ " $drivers " == *" x11 "* ]] && ! start_xvfb; then drivers=${drivers//x11/}; fi

echo "# frame times at $fps fps; build: ${builds[*]}"
for size in $sizes; do
  for driver in $drivers; do
    for build in "${builds[@]}"; do
      finish=()
      [ "$driver" = offscreen ] && finish=(--finish)
      run "$(label "$build") $size $driver" "$build" "$driver" show "${finish[@]}" -- \
        --autostart --no-sound --windowed --fixed-fps "$fps" --resolution "$size" |
        grep -v -E ' startup(_cpu)?_s ' | tee "$work/frames"
      worst_scene "$(label "$build") $size $driver" <"$work/frames"
    done
  done
done

echo "# start-up at 1024x768 (offscreen driver), $repeat runs each, seconds"
for build in "${builds[@]}"; do
  name=$(label "$build")
  : >"$work/startup"
  declare -A median_of=()
  for _ in $(seq "$repeat"); do
    run "$name" "$build" offscreen context 1024x768 | grep context_frame >>"$work/startup"
    run "$name" "$build" offscreen decode | grep -E 'decode(_cpu)?_s' >>"$work/startup"
    # The show ends on a key right after its second frame.
    extra_env=DRIFTMARK_TEST_INPUT=char@1 run "$name" "$build" offscreen show -- \
      --autostart --no-sound --windowed --fixed-fps "$fps" --resolution 1024x768 |
      grep -E 'startup(_cpu)?_s' >>"$work/startup"
  done
  for key in context_frame_s decode_s startup_s context_frame_cpu_s decode_cpu_s startup_cpu_s; do
    values=$(awk -v k="$key" '$2 == k { print $3 }' "$work/startup" | sort -n)
    median=$(echo "$values" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    median_of[$key]=$median
    echo "$name $key median $median (runs: $(echo $values))"
  done
  awk -v name="$name" -v s="${median_of[startup_s]}" -v c="${median_of[context_frame_s]}" \
    -v d="${median_of[decode_s]}" 'BEGIN { if (c + d > 0)
      printf "%s startup_ratio %.2f (start-up over context and frame plus decoding; goal <= 1.3)\n",
             name, s / (c + d) }'
done
