#!/usr/bin/env bash
# Installs what is missing (the test stack too: scripts/install-deps.sh --test),
# builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --test
./scripts/build.sh
cd build
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# A run of the program that dies of a fault keeps its core here, and the test's output
# ends with the core's backtrace (tests/show/capture_fixture.cpp).
mkdir -p cores
export DRIFTMARK_TEST_CORES=${DRIFTMARK_TEST_CORES:-$(pwd)/cores}
# The loaded sound tests make their own CPU load and listen for gaps: they run alone,
# after the rest, so no other test adds to that load.
alone='SoundServerTest\.Loaded'
if [ $# -gt 0 ]; then
  exec ctest --output-on-failure -j"${JOBS:-2}" "$@"
fi
# The Windows build's tests (label wine) need its zip: CI runs them after
# scripts/build-windows.sh.
ctest --output-on-failure -j"${JOBS:-2}" -E "$alone" -LE wine
# They time a real server on a shared machine: a run that falls just outside a bound
# (seen once: offset spread 5.02 ms against 5) gets one more run. A crash never does:
# a signal, a crash report, a sanitizer's report or a test binary that died fails here,
# with the first try's output (and the core's backtrace) above.
first=loaded-first-try.log
if ctest --output-on-failure -R "$alone" 2>&1 | tee "$first"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
  exit 0
fi
if grep -qE 'crashed with|Sanitizer|runtime error:|\*\*\*Exception|Child aborted|core kept as|died of signal' "$first"; then
  echo "test.sh: the loaded sound tests crashed (output above, kept in build/$first); no retry" >&2
  exit 1
fi
echo "test.sh: a loaded sound test missed a bound; one more run of the failed ones" >&2
ctest --output-on-failure --rerun-failed
