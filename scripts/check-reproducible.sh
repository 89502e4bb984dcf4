#!/usr/bin/env bash
# Shows that the package is reproducible: builds it twice from the same commit, in
# build/ and in a second, separate build directory, and compares the two files byte
# for byte (on a difference, diffoscope shows where, when installed). The second build
# compiles and makes the data again: it takes as long as a first build.
set -euo pipefail
cd "$(dirname "$0")/.."
second=${SECOND_BUILD_DIR:-build-reproducible}
./scripts/package.sh
BUILD_DIR=$second ./scripts/package.sh
a=$(ls build/driftmark_*.deb)
b=$(ls "$second"/driftmark_*.deb)
if cmp -s "$a" "$b"; then
  echo "reproducible: $a and $b are the same bytes ($(sha256sum <"$a" | cut -c1-16)...)"
else
  echo "NOT reproducible: $a and $b differ" >&2
  if command -v diffoscope >/dev/null; then diffoscope "$a" "$b" | head -n 60 >&2 || true; fi
  exit 1
fi
