#!/usr/bin/env bash
# Builds the Debian package build/driftmark_<version>_<arch>.deb from the build tree
# (scripts/build.sh first, so it is current). File times in the package are the last
# commit's time (SOURCE_DATE_EPOCH), so the same commit gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH
./scripts/build.sh >/dev/null
cd "$BUILD_DIR"
rm -f driftmark_*.deb
cpack -G DEB --config CPackConfig.cmake >/dev/null
rm -rf _CPack_Packages
deb=$(ls driftmark_*.deb)
echo "package: $BUILD_DIR/$deb ($(du -k "$deb" | cut -f1) KiB)"
