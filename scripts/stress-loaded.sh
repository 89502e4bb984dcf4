#!/usr/bin/env bash
# Runs the loaded sound test (both cores busy, 35 s of show, the recording checked for
# gaps and the clock for jitter) N times on each sound route, round by round, with core
# dumps kept and the crash report on, and prints what each run saw and a table per route:
# runs, crashes, runs with gaps, missed clock bounds.
#
#   scripts/stress-loaded.sh [N] [BUILD_DIR]     N defaults to 10, BUILD_DIR to build
#
# Every run's output is kept in BUILD_DIR/stress/, cores (with their backtraces in the
# run's output) in BUILD_DIR/stress/cores/. Exits 1 when any run crashed.
#   STRESS_ROUTES="PipeWireNative"   only these routes (default: all three)
#   STRESS_OUT=DIR                   keep outputs and cores there instead
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=${2:-build}
tests="$build/tests/show_tests"
[ -x "$tests" ] || { echo "stress: no $tests (run scripts/build.sh first)" >&2; exit 2; }
out=${STRESS_OUT:-$build/stress}
mkdir -p "$out/cores"
export DRIFTMARK_TEST_CORES=$(cd "$out/cores" && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
case "$(cat /proc/sys/kernel/core_pattern)" in
  /*|'|'*) echo "stress: kernel.core_pattern sends cores elsewhere; crashes are reported without their core" >&2 ;;
esac

read -r -a routes <<<"${STRESS_ROUTES:-PulseAudioPulseProtocol PipeWirePulseProtocol PipeWireNative}"
declare -A total crashes gaps bounds skipped
for route in "${routes[@]}"; do total[$route]=0 crashes[$route]=0 gaps[$route]=0 bounds[$route]=0 skipped[$route]=0; done

for ((round = 1; round <= runs; round++)); do
  for route in "${routes[@]}"; do
    log="$out/$route-$round.txt"
    status=0
    "$tests" --gtest_filter="SoundServer/LoadedSoundServerTest.*/$route" >"$log" 2>&1 || status=$?
    if grep -q '\[  SKIPPED \]' "$log"; then skipped[$route]=$((skipped[$route] + 1)); continue; fi
    total[$route]=$((total[$route] + 1))
    verdict=pass
    # A signal, a crash report, a sanitizer's report or a test binary that died itself.
    if [ "$status" -gt 1 ] || grep -qE 'crashed with|Sanitizer|runtime error|core kept as' "$log"; then
      crashes[$route]=$((crashes[$route] + 1)); verdict=CRASH
    elif grep -q 'bad windows of' "$log"; then
      gaps[$route]=$((gaps[$route] + 1)); verdict=gaps
    elif [ "$status" -ne 0 ]; then
      bounds[$route]=$((bounds[$route] + 1)); verdict="missed a bound"
    fi
    figures=$(grep -oE 'heard [0-9]+ windows.*' "$log" | head -1 || true)
    printf '%-24s run %3d  %-15s %s\n' "$route" "$round" "$verdict" "$figures"
  done
done

echo
printf '%-24s %5s %8s %9s %14s %8s\n' route runs crashes "with gaps" "missed bounds" skipped
failed=0
for route in "${routes[@]}"; do
  printf '%-24s %5d %8d %9d %14d %8d\n' "$route" "${total[$route]}" "${crashes[$route]}" "${gaps[$route]}" \
    "${bounds[$route]}" "${skipped[$route]}"
  [ "${crashes[$route]}" -eq 0 ] || failed=1
done
exit $failed
