#!/usr/bin/env bash
# Renders the reference frames again (tests/reference/*.png) from today's code and data
# archive. Run it only when the picture was meant to change, and say why in the commit.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DRIFTMARK_UPDATE_REFERENCE_FRAMES=1 \
    ./tests/show_tests --gtest_filter='Sizes/ReferenceFrames.*'
echo "reference frames written to tests/reference/; check them with git diff --stat"
