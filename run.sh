#!/usr/bin/env bash
# Installs what is missing for building and playing (nothing for the tests: that is
# ./test.sh), builds, makes the data archive and plays the show.
# Extra arguments go to the program (see ./build/driftmark --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
exec ./scripts/play.sh "$@"
