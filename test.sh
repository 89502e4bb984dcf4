#!/usr/bin/env bash
# Installs what is missing (the test stack too: scripts/install-deps.sh --test),
# builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --test
./scripts/build.sh
cd build
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The loaded sound tests make their own CPU load and listen for gaps: they run alone,
# after the rest, so no other test adds to that load.
alone='SoundServerTest\.Loaded'
if [ $# -gt 0 ]; then
  exec ctest --output-on-failure -j"${JOBS:-2}" "$@"
fi
ctest --output-on-failure -j"${JOBS:-2}" -E "$alone"
# It times a real server on a shared machine: a run that falls just outside a bound
# (seen once: offset spread 5.02 ms against 5) gets one more run, shown in the output.
ctest --output-on-failure -R "$alone" --repeat until-pass:2
