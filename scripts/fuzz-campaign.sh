#!/usr/bin/env bash
# A long fuzz campaign: runs each target, one after the other (never two at once, the
# machine is shared), under `nice -n 19` for SECONDS of wall-clock time, from its
# working corpus under $build/campaign/<target> (seeded from fuzz/corpus), then
# minimises seeds and finds together back into fuzz/corpus/<target> (libFuzzer
# -merge=1). Appends one row per target to fuzz/campaigns.log: date, target, CPU
# seconds the run took, executions, seeds before and after. Findings land in
# $build/findings/<target>/ and fail the script; fix them and add the input to
# fuzz/regressions/<target>/.
#
# usage: scripts/fuzz-campaign.sh SECONDS
#   FUZZ_TARGETS="jpeg bmp"  only these targets (default: all)
#   FUZZ_NO_MERGE=1          leave fuzz/corpus as it is
#   FUZZ_FORK=N              N fuzzing processes per target (libFuzzer -fork), for a
#                            target that needs its CPU time sooner; default one
# Build the programs first (scripts/fuzz.sh --build).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz-campaign.sh SECONDS}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=${FUZZ_TARGETS:-$(./scripts/fuzz.sh --list)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}
# nice -n 19 alone counts only within the caller's session: the kernel's autogroups share
# the CPU between sessions first. So the fuzzers get a session of their own, and that
# session the lowest weight.
# shellcheck disable=SC2016
lowest_priority=(setsid --wait sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$@"' sh)
fork=()
# A forked run goes on past an out-of-memory or a hang unless told: here each is a finding.
[ -n "${FUZZ_FORK:-}" ] && fork=(-fork="$FUZZ_FORK" -ignore_ooms=0 -ignore_timeouts=0 -ignore_crashes=0)
status=0
for target in $targets; do
  program=$build/fuzz/fuzz_$target
  [ -x "$program" ] || { echo "fuzz-campaign: $program is not built (scripts/fuzz.sh --build)" >&2; exit 2; }
  corpus=$build/campaign/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  dict=()
  [ -f "fuzz/dictionaries/$target.dict" ] && dict=(-dict="fuzz/dictionaries/$target.dict")
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-campaign-$target.XXXXXX")
  seeds_before=$(find "fuzz/corpus/$target" -type f | wc -l)
  log=$findings/campaign.log
  # A loaded machine stretches wall-clock time: 10 s per input before it is a hang.
  # One allocation over 512 MB is a finding, as in the short runs; the whole process may
  # hold 1 GB, since a long run's resident memory grows by itself (AddressSanitizer's
  # quarantine of freed blocks alone may reach 256 MB, libFuzzer's tables grow with the
  # corpus): a command_line run was stopped at 516 MB after 90 million inputs with 25 MB
  # of it live, the input it blamed peaking at 75 MB when run alone.
  set +e
  TMPDIR=$scratch /usr/bin/time -f '%U %S' -o "$scratch.cpu" "${lowest_priority[@]}" "$program" \
    -max_total_time="$seconds" -rss_limit_mb=1024 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1 \
    "${fork[@]}" "${dict[@]}" -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1
  run_status=$?
  set -e
  # time(1) puts "Command exited with non-zero status N" before the figures when the run
  # fails: the figures are the last line.
  cpu=$(tail -n 1 "$scratch.cpu" | awk '{ printf "%d", $1 + $2 }')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # A forked run prints no final stats, only its running count.
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' "$log" | tail -n 1)
  if [ "$run_status" -ne 0 ]; then
    echo "fuzz-campaign: $target found something, see $log and $findings" >&2
    status=1
  fi
  seeds_after=$seeds_before
  if [ -z "${FUZZ_NO_MERGE:-}" ] && [ "$run_status" -eq 0 ]; then
    merged=$scratch/merged
    mkdir "$merged"
    TMPDIR=$scratch "${lowest_priority[@]}" "$program" -merge=1 -rss_limit_mb=512 -timeout=10 \
      "$merged" "fuzz/corpus/$target" "$corpus" >>"$log" 2>&1
    # Names by content, as libFuzzer gives them; the hand-named seeds that survive keep theirs.
    for seed in "fuzz/corpus/$target"/*; do
      sum=$(sha1sum "$seed" | cut -d' ' -f1)
      if [ -e "$merged/$sum" ] && [ "$sum" != "${seed##*/}" ]; then mv "$merged/$sum" "$merged/${seed##*/}"; fi
    done
    if [ -n "$(ls -A "$merged")" ]; then
      rm -f "fuzz/corpus/$target"/*
      cp "$merged"/* "fuzz/corpus/$target/"
    fi
    seeds_after=$(find "fuzz/corpus/$target" -type f | wc -l)
  fi
  rm -rf -- "$scratch" "$scratch.cpu"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%F)" "$target" "$cpu" "${execs:-0}" \
    "$seeds_before" "$seeds_after" >>fuzz/campaigns.log
  echo "$target: ${cpu} CPU s, ${execs:-0} execs, seeds $seeds_before -> $seeds_after"
done
exit $status
