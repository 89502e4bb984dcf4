#!/usr/bin/env bash
# The README's test run on another Debian release, as a new user there would do it: a
# fresh root of RELEASE (mmdebstrap), a user with sudo, this repository's current
# commit cloned into the user's home, and ./test.sh run there (it installs what it
# needs, builds, runs every test). Prints one line: release, tests passed and failed,
# time. The whole output is kept in build/check-release-RELEASE.log.
#
# With --quick (for CI, where the whole suite on a second release would not fit), the
# same user in the same fresh root installs what building needs, makes the package and
# lints it (scripts/lint-package.sh, with the release's lintian), then
# builds and runs the tests that need no display server (unit and headless GL); the
# package is kept as build/RELEASE/driftmark_*.deb.
#
# With --as-root, the same run is root's, as CI jobs and containers run it: the clone
# is in /root and the test servers run as root beside the compositor's own user. A run
# checks one of the two; a release is checked both ways by two runs (each takes about
# as long as a first ./test.sh), and its line says which it was.
#
# The coming release (testing, unstable) changes under us, so its line is a report:
# the run does not fail for it. For the others the status is the run's.
#
#   scripts/check-release.sh [--quick] [--as-root] RELEASE   (12 or bookworm, 13 or trixie, testing)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
started=$(date +%s)

quick=0
as_root=0
while [ $# -gt 1 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --as-root) as_root=1 ;;
    *) break ;;
  esac
  shift
done
if [ $# -ne 1 ]; then
  echo "usage: scripts/check-release.sh [--quick] [--as-root] RELEASE   (bookworm, trixie, testing, ...)" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"   # mmdebstrap's root mode, chroot and mounts need root
fi
. scripts/fresh-root.sh
if ! release=$(release_codename "$1"); then
  echo "check-release: unknown release '$1' (bookworm, trixie, testing, unstable; or 12, 13)" >&2
  exit 2
fi
report_only=0
case "$release" in testing | unstable | sid | experimental) report_only=1 ;; esac

commit=$(git rev-parse HEAD)
mkdir -p build
suffix=""
if [ "$quick" = 1 ]; then suffix+=-quick; fi
if [ "$as_root" = 1 ]; then suffix+=-root; fi
log=$repo/build/check-release-$release$suffix.log
root=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-release.XXXXXX")
rmdir "$root"   # mmdebstrap makes it
trap 'end_root "$root"' EXIT
trap 'exit 130' INT TERM

finish() {  # finish STATUS TEXT: the one line, and the exit status
  local minutes=$((($(date +%s) - started) / 60)) seconds=$((($(date +%s) - started) % 60))
  echo "check-release: $release ($described), $2, ${minutes} min ${seconds} s (log: ${log#"$repo"/})"
  if [ "$report_only" = 1 ]; then exit 0; fi
  exit "$1"
}
described=${commit:0:7}

# What a new user's system has beside the base: sudo, and git to clone with.
if ! fresh_root "$release" "$root" sudo,git,ca-certificates,passwd >"$log" 2>&1; then
  cat "$log" >&2
  finish 1 "no fresh root (mmdebstrap failed)"
fi
described="Debian $(cat "$root/etc/debian_version"), ${commit:0:7}"
mount_root "$root"
if [ "$as_root" = 1 ]; then
  user=root
  home=$root/root
  clone_into "$root" root "$repo" "$commit"
else
  user=newuser
  home=$root/home/newuser
  user_with_clone "$root" newuser "$repo" "$commit"
fi

# A login shell, as a terminal gives; the run's own output goes to the log.
run='./test.sh'
if [ "$quick" = 1 ]; then
  # The package first, from a build without the tests (as scripts/package.sh makes it
  # for a user); then only the test programs these tests are in.
  run='scripts/install-deps.sh && scripts/package.sh &&
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
      libgtest-dev libgmock-dev lintian appstream desktop-file-utils &&
    scripts/lint-package.sh &&
    cmake -S . -B build >/dev/null && cmake --build build -j2 --target unit_tests gl_tests &&
    cd build && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j2 -L "^(unit|gl)$"'
fi
status=0
chroot "$root" su --login "$user" -c "cd driftmark && $run" >>"$log" 2>&1 || status=$?
# The package made there, for scripts/check-package.sh to install on a fresh root.
if [ "$quick" = 1 ] && ls "$home"/driftmark/build/driftmark_*.deb >/dev/null 2>&1; then
  mkdir -p "build/$release"
  rm -f "build/$release"/driftmark_*.deb
  cp "$home"/driftmark/build/driftmark_*.deb "build/$release/"
fi

# ctest's summaries: the suite, then the loaded sound tests, then (only when one of
# those missed a bound) their one more run, whose result stands for theirs.
mapfile -t summaries < <(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" |
  sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/')
if [ ${#summaries[@]} -eq 0 ]; then
  finish "$((status == 0 ? 1 : status))" "no tests ran (status $status; see the log)"
fi
total=0
failed=0
for i in 0 1; do
  [ "$i" -lt ${#summaries[@]} ] || break
  read -r f t <<<"${summaries[$i]}"
  total=$((total + t))
  failed=$((failed + f))
done
if [ ${#summaries[@]} -ge 3 ]; then
  read -r f1 _ <<<"${summaries[1]}"
  read -r f2 _ <<<"${summaries[2]}"
  failed=$((failed - f1 + f2))
fi
if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
  finish "$status" "$((total - failed)) tests passed, the run failed with status $status (see the log)"
fi
what=""
if [ "$quick" = 1 ]; then what=" (quick: build, unit and headless GL tests, package, lintian)"; fi
if [ "$as_root" = 1 ]; then what+=" (as root)"; fi
finish "$status" "$((total - failed)) tests passed, $failed failed$what"
