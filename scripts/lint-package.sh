#!/usr/bin/env bash
# The package's linters, as CI and the release checks run them: the release's lintian
# (no error, no warning), the AppStream file and the desktop entry.
#
# driftmark has no web site, so its AppStream file names no homepage; Debian 13's
# AppStream warns about that. That one issue is lowered to a note here, and the package
# carries the matching lintian override (packaging/driftmark.lintian-overrides); any
# other AppStream problem still fails.
#
#   scripts/lint-package.sh [DEB]   (default: build/driftmark_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/driftmark_*.deb 2>/dev/null | head -n 1)}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "lint-package: no package; make it with scripts/package.sh" >&2
  exit 1
fi
lintian --fail-on error,warning "$deb"
# Debian 12's AppStream neither warns about the homepage nor knows the issue's name (it
# refuses to lower an issue it does not know): the lowered run only follows a failed one.
if ! appstreamcli validate --no-net packaging/*.metainfo.xml >/dev/null 2>&1; then
  appstreamcli validate --no-net --override=url-homepage-missing=info packaging/*.metainfo.xml
fi
desktop-file-validate packaging/driftmark.desktop
