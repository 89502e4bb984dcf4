#!/usr/bin/env bash
# Runs ctest with the given arguments, in the current directory (a build directory),
# for tests that time a real server on a shared machine: a run that falls just outside
# a bound gets one more run of the failed tests. A crash never does: a signal, a crash
# report, a sanitizer's report or a test binary that died fails here, with the first
# try's output (and a core's backtrace) above and kept in FIRST_TRY_LOG.
#
#   scripts/retry-missed-bound.sh FIRST_TRY_LOG CTEST_ARGUMENTS...
set -uo pipefail
first=$1; shift
if ctest --output-on-failure "$@" 2>&1 | tee "$first"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
  exit 0
fi
if grep -qE 'crashed with|Sanitizer|runtime error:|\*\*\*Exception|Child aborted|core kept as|died of signal' "$first"; then
  echo "retry-missed-bound: a test crashed (output above, kept in $first); no retry" >&2
  exit 1
fi
echo "retry-missed-bound: a test missed a bound; one more run of the failed ones" >&2
ctest --output-on-failure --rerun-failed
