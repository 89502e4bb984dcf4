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
# (seen once: offset spread 5.02 ms against 5) gets one more run; a crash never does.
exec ../scripts/retry-missed-bound.sh loaded-first-try.log -R "$alone"
