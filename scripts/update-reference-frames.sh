#!/usr/bin/env bash
# Renders one show's reference frames again from today's code and its data archive:
# driftmark's (tests/reference/*.png) by default, or SHOW's (tests/reference/SHOW/).
# Run it only when that show's picture was meant to change, and say why in the commit.
#
# usage: scripts/update-reference-frames.sh [driftmark|lanternfall]
set -euo pipefail
cd "$(dirname "$0")/.."
show=${1:-driftmark}
case "$show" in
  driftmark) suite='Sizes/ReferenceFrames.*' ;;
  lanternfall) suite='LanternfallSizes/ReferenceFrames.*' ;;
  *) echo "usage: $0 [driftmark|lanternfall]" >&2; exit 2 ;;
esac
./scripts/build.sh
cd build
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DRIFTMARK_UPDATE_REFERENCE_FRAMES=1 \
    ./tests/show_tests --gtest_filter="$suite"
echo "$show's reference frames written under tests/reference/; check them with git diff --stat"
