#!/usr/bin/env bash
# Builds the Debian package build/driftmark_<version>_<arch>.deb from the build tree
# (scripts/build.sh first, so it is current). File times in the package are the last
# commit's time (SOURCE_DATE_EPOCH), so the same commit gives the same bytes.
# The version says the release it was built on, whose libraries it depends on, in
# Debian's way: 0.2.0~deb12u1 on Debian 12, ~deb13u1 on 13; on testing or unstable,
# which have no number yet, the codename (0.2.0~forky1), which sorts after both.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0)
fi
export SOURCE_DATE_EPOCH
# The package's directories are made with the builder's umask: a user's login on Debian
# has 002 (a group of one's own), which would give 0775 directories in the package.
umask 022
./scripts/install-deps.sh --package
./scripts/build.sh >/dev/null
release_suffix() {
  local VERSION_ID="" VERSION_CODENAME="" ID=""
  # shellcheck disable=SC1091
  . /etc/os-release
  if [ "$ID" != debian ]; then
    echo "+${ID:-unknown}1"
  elif [ -n "$VERSION_ID" ]; then
    echo "~deb${VERSION_ID}u1"
  else
    echo "~${VERSION_CODENAME:-sid}1"
  fi
}
cd "$BUILD_DIR"
rm -f driftmark_*.deb
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' CPackConfig.cmake)
cpack -G DEB --config CPackConfig.cmake -R "$version$(release_suffix)" >/dev/null
rm -rf _CPack_Packages
deb=$(ls driftmark_*.deb)
echo "package: $BUILD_DIR/$deb ($(du -k "$deb" | cut -f1) KiB)"
