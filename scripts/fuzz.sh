#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, own build directory) and runs each
# from its seed corpus for SECONDS (default 60), then replays its regressions. Prints
# "<target>: <N> execs, cov <C>, <F> findings" per target; exits 1 on any finding
# (crash, sanitizer report, leak, > 1 s per input, > 512 MB, scratch files left in
# its temporary directory after it ends). Findings are kept under
# $FUZZ_OUT (default build-fuzz/findings/<target>/); the seeds in fuzz/corpus are only read,
# and fuzz/dictionaries/<target>.dict is used where there is one.
#
# usage: scripts/fuzz.sh [SECONDS]
#        scripts/fuzz.sh --build  only build the programs (for fuzz-campaign.sh)
#        scripts/fuzz.sh --list   print every target's name
#   FUZZ_TARGETS="jpeg bmp"  run only these targets (default: all)
#   FUZZ_NO_BUILD=1          use the programs already built
#   FUZZ_TIMEOUT=N           seconds an input may take before it counts as a hang
#                            (default 1; long runs beside other work may want more,
#                            since the limit is wall-clock and libFuzzer stops at the first)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
out=${FUZZ_OUT:-$build/findings}
all_targets="archive model3ds bmp tga jpeg camera_path timeline glf bf command_line test_input music music_stream"
targets=${FUZZ_TARGETS:-$all_targets}
if [ "${1:-}" = --list ]; then echo "$all_targets"; exit 0; fi
build_only=0
if [ "${1:-}" = --build ]; then build_only=1; seconds=1; fi
# libFuzzer takes 0 for "no limit": a run must end.
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: SECONDS must be a whole number above 0" >&2; exit 2; }
timeout=${FUZZ_TIMEOUT:-1}
[[ "$timeout" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: FUZZ_TIMEOUT must be a whole number of seconds" >&2; exit 2; }

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  ./scripts/install-deps.sh --test
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DDRIFTMARK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$build" --target fuzzers -j"${JOBS:-2}"
fi
[ "$build_only" = 1 ] && exit 0

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}
status=0
run_target() { TMPDIR=$work/tmp "$program" "$@"; }
for target in $targets; do
  program=$build/fuzz/fuzz_$target
  findings=$out/$target
  work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-fuzz-$target.XXXXXX")
  mkdir -p "$findings"
  # A copy of the seeds: what the run adds to its corpus stays out of the repository.
  cp -r "fuzz/corpus/$target" "$work/corpus"
  # The target's own scratch files go here, and must be gone when it ends.
  mkdir "$work/tmp"
  before=$(find "$findings" -type f -name '*-*' ! -name 'not-repeated-*' | wc -l)
  log=$findings/run.log
  dict=()
  [ -f "fuzz/dictionaries/$target.dict" ] && dict=(-dict="fuzz/dictionaries/$target.dict")
  set +e
  run_target -max_total_time="$seconds" -rss_limit_mb=512 -timeout="$timeout" -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$findings/" "$work/corpus" >"$log" 2>&1
  run_status=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  # The time limit is wall-clock: on a loaded machine an input can lose its second to
  # the scheduler. A timeout counts only when the input, run again alone, is slow again.
  noise=0
  for slow in "$findings"/timeout-*; do
    [ -e "$slow" ] || continue
    if run_target -rss_limit_mb=512 -timeout="$timeout" "$slow" >/dev/null 2>&1; then
      mv -f -- "$slow" "$findings/not-repeated-${slow##*/}"
      noise=$((noise + 1))
    fi
  done
  found=$(( $(find "$findings" -type f -name '*-*' ! -name 'not-repeated-*' | wc -l) - before ))
  [ "$found" -lt 0 ] && found=0
  if [ "$run_status" -ne 0 ] && [ "$found" -eq 0 ] && [ "$noise" -eq 0 ]; then found=1; fi
  # Every fixed finding must stay fixed.
  if [ -d "fuzz/regressions/$target" ]; then
    while IFS= read -r -d '' input; do
      if ! run_target -rss_limit_mb=512 -timeout="$timeout" "$input" >>"$findings/replay.log" 2>&1; then
        echo "fuzz: regression $input fails again" >&2
        found=$((found + 1))
      fi
    done < <(find "fuzz/regressions/$target" -type f ! -name '.*' -print0)
  fi
  if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "fuzz: $target left scratch files behind: $(ls -A "$work/tmp" | head -n 3 | tr '\n' ' ')" >&2
    found=$((found + 1))
  fi
  rm -rf -- "$work"
  echo "$target: ${execs:-0} execs, cov ${cov:-0}, $found findings"
  if [ "$found" -ne 0 ]; then
    status=1
    echo "fuzz: see $root/$log and $root/$findings" >&2
  fi
done
exit $status
