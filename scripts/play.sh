#!/usr/bin/env bash
# Plays the built show from build/stage, where the data archive is unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/stage
cd build/stage
if [ -f ../driftmark.dat ]; then cp -f ../driftmark.dat .; fi
exec ../driftmark "$@"
