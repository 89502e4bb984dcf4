#!/usr/bin/env bash
# Proves the package on a fresh system: a minimal root of the release it was built for,
# made with mmdebstrap, the package installed there with apt-get, then as a user with /
# as the current directory: --version, the manual page, a short headless capture (lit
# frames, the music, the log in the per-user directory), the show under Xvfb started
# the way the desktop entry says (screenshot in build/artifacts/), and a purge that
# leaves nothing under /usr. One line per check, then the run time.
#
#   scripts/check-package.sh [PACKAGE.deb]   a package built already (default:
#                                            build/driftmark_*.deb), on the release its
#                                            version names (~deb12u1: bookworm)
#   scripts/check-package.sh RELEASE         (bookworm, trixie, testing; or 12, 13) the
#       package built first in a fresh root of RELEASE from the current commit, as a user
#       there would (scripts/install-deps.sh, scripts/package.sh), linted there with
#       that release's lintian, then checked in a second fresh root of RELEASE; the
#       package is kept as build/RELEASE/driftmark_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
started=$(date +%s)

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"   # mmdebstrap's root mode, chroot and mounts need root
fi
. scripts/fresh-root.sh
mkdir -p build/artifacts
root=""
build_root=""
cleanup() {
  end_root "$build_root"
  end_root "$root"
  if [ -n "$root" ]; then rm -f "$root.deb"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
pass() { printf 'ok    %s\n' "$1"; }
fail() { printf 'FAIL  %s\n' "$1"; failures=$((failures + 1)); }
check() {  # check NAME COMMAND...: one line, and the command's output when it fails
  local name=$1; shift
  local out
  if out=$("$@" 2>&1); then pass "$name"; else fail "$name"; printf '%s\n' "$out" | tail -n 20 | sed 's/^/      /'; fi
}

# The package built in a fresh root of $release from the current commit, by a user
# who installs what building needs and runs scripts/package.sh; linted there.
build_in_fresh_root() {
  local commit home out
  commit=$(git rev-parse HEAD)
  build_root=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-build-root.XXXXXX")
  rmdir "$build_root"
  if ! fresh_root "$release" "$build_root" git,ca-certificates,passwd,sudo,lintian,appstream,desktop-file-utils; then
    fail "a fresh $release root to build in (mmdebstrap)"; exit 1
  fi
  pass "a fresh $release root to build in (Debian $(cat "$build_root/etc/debian_version"))"
  mount_root "$build_root"
  user_with_clone "$build_root" builder "$repo" "$commit"
  home=$build_root/home/builder
  mkdir -p "build/$release"
  check "scripts/install-deps.sh && scripts/package.sh there, as a user (${commit:0:7})" \
    chroot "$build_root" su --login builder -c 'cd driftmark && scripts/install-deps.sh && scripts/package.sh'
  rm -f "build/$release"/driftmark_*.deb
  if ! cp "$home"/driftmark/build/driftmark_*.deb "build/$release/" 2>/dev/null; then
    echo "check-package: no package built; $(($(date +%s) - started)) s"; exit 1
  fi
  deb=$(ls "build/$release"/driftmark_*.deb)
  out=$(basename "$deb")
  check "scripts/lint-package.sh $out (the $release lintian, appstreamcli, desktop-file-validate)" \
    chroot "$build_root" su --login builder -c "cd driftmark && scripts/lint-package.sh build/$out"
  end_root "$build_root"
  build_root=""
}

if [ $# -gt 0 ] && [[ "$1" != *.deb ]]; then
  if ! release=$(release_codename "$1"); then
    echo "check-package: unknown release '$1' (bookworm, trixie, testing; or 12, 13)" >&2
    exit 2
  fi
  build_in_fresh_root
else
  deb=${1:-$(ls build/driftmark_*.deb 2>/dev/null | head -n1)}
  if [ -z "$deb" ] || [ ! -f "$deb" ]; then
    echo "check-package: no package; make it with scripts/package.sh" >&2
    exit 1
  fi
  # The release its version names (~deb13u1, ~forky1), else this machine's.
  version=$(dpkg-deb -f "$deb" Version)
  case "$version" in
    *~deb[0-9]*u*) release=$(release_codename "$(echo "$version" | sed -E 's/.*~deb([0-9]+)u.*/\1/')") ;;
    *~[a-z]*[0-9]) release=$(echo "$version" | sed -E 's/.*~([a-z]+)[0-9]+$/\1/') ;;
    *) release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}") ;;
  esac
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-root.XXXXXX")
rmdir "$root"
# A copy taken now: a package rebuilt meanwhile does not change what is checked.
cp "$deb" "$root.deb"
deb_name=$(basename "$deb")

# The tools the checks use inside the root; none of them comes with the package.
tools=passwd,xvfb,xdotool,man-db,procps
if ! fresh_root "$release" "$root" "$tools"; then
  fail "a fresh $release root (mmdebstrap)"; exit 1
fi
pass "a fresh $release root (Debian $(cat "$root/etc/debian_version"), mmdebstrap, $(du -sm "$root" | cut -f1) MB)"

mount_root "$root"
chroot "$root" useradd --create-home viewer
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
# As the user, from /, with the environment a login would give.
as_viewer() {
  chroot --userspec=viewer:viewer "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/viewer \
    USER=viewer LANG=C.UTF-8 SDL_AUDIODRIVER=dummy sh -c "cd / && $1"
}

in_root dpkg-query -W -f='${Package}\n' | sort >"$root/tmp/before"
cp "$root.deb" "$root/tmp/$deb_name"
# mmdebstrap leaves no package lists behind: apt reads them again, as on a new system.
check "apt-get install ./$deb_name" \
  in_root sh -c "apt-get update -q && cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$deb_name"
if ! in_root dpkg-query -W driftmark >/dev/null 2>&1; then
  echo "check-package: not installed, nothing more to check; $(($(date +%s) - started)) s"
  exit 1
fi
in_root dpkg-query -W -f='${Package}\n' | sort >"$root/tmp/after"
build_tools=$(comm -13 "$root/tmp/before" "$root/tmp/after" |
  grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|make|cmake|build-essential|binutils)(-[0-9.]+)?$' || true)
if [ -z "$build_tools" ]; then
  pass "only run-time packages came in ($(comm -13 "$root/tmp/before" "$root/tmp/after" | wc -l) packages)"
else
  fail "build tools came in: $(echo $build_tools)"
fi

check "driftmark --version" as_viewer "driftmark --version | grep -Eq '^driftmark [0-9]+\.[0-9]+\.[0-9]+ \(([0-9a-f]{7}|unknown)\)$'"
check "man 6 driftmark" as_viewer "man 6 driftmark 2>/dev/null | grep -q -- '--data'"

capture() {
  as_viewer "timeout 300 env SDL_VIDEODRIVER=offscreen driftmark --autostart --resolution 320x240 --fixed-fps 10 --to 20 \
             --capture /home/viewer/frames" || return 1
  local home=$root/home/viewer frames lit loud
  frames=$(ls "$home/frames" | grep -c '\.png$')
  lit=$(python3 "$repo/scripts/picture-check.py" lit $(ls "$home"/frames/*.png | awk 'NR % 10 == 0'))
  loud=$(python3 "$repo/scripts/picture-check.py" loud "$home/frames/music.wav")
  echo "$frames frames, $lit of every tenth lit, loudest sample $loud"
  [ "$frames" -ge 150 ] && [ "$lit" -ge 5 ] && [ "$loud" -ge 1000 ] &&
    [ -s "$home/.cache/driftmark/demo.log" ] && [ -d "$home/.cache/driftmark/data" ] && [ ! -e "$root/demo.log" ]
}
check "headless capture from /: lit frames, the music, the log in ~/.cache/driftmark" capture

# The desktop entry's Exec line (field codes dropped), windowed, under Xvfb in the root.
# Without a window manager keys go to the window under the pointer: it is moved over
# the dialog for Return ("start"), and a click ends the show.
desktop() {
  local exec_line shot share
  exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/driftmark.desktop" | sed 's/ %[a-zA-Z]//g')
  mkdir -p "$root/tmp/fb" && chmod 1777 "$root/tmp/fb"
  timeout 180 chroot --userspec=viewer:viewer "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/viewer \
    USER=viewer LANG=C.UTF-8 SDL_AUDIODRIVER=dummy DISPLAY=:7 sh -c "cd /
    Xvfb :7 -screen 0 800x600x24 -fbdir /tmp/fb -nolisten tcp >/tmp/fb/xvfb.log 2>&1 & xvfb=\$!
    trap 'kill \$xvfb' EXIT
    for i in \$(seq 50); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.2; done
    $exec_line --windowed >/tmp/fb/run.log 2>&1 & show=\$!
    eval \$(timeout 60 xdotool search --sync --onlyvisible --name driftmark getwindowgeometry --shell | head -n 6)
    xdotool mousemove \$((X + 100)) \$((Y + 40)); sleep 0.3; xdotool key Return
    sleep 15; cp /tmp/fb/Xvfb_screen0 /tmp/fb/shot.xwd
    xdotool mousemove 400 300 click 1
    wait \$show" || { tail -n 20 "$root/tmp/fb/run.log"; return 1; }
  shot=$repo/build/artifacts/installed-show-xvfb.png
  share=$(python3 "$repo/scripts/picture-check.py" xwd2png "$root/tmp/fb/shot.xwd" "$shot")
  echo "$shot: $share of the screen lit"
  [ -s "$root/home/viewer/.cache/driftmark/demo.log" ] &&
    python3 -c "import sys; sys.exit(0 if float('$share') > 0.05 else 1)"
}
check "the desktop entry's Exec line under Xvfb, windowed: screenshot not black" desktop
echo "      screenshot: build/artifacts/installed-show-xvfb.png"

# Every file the package had, and anything named after it, must be gone.
purge() {
  in_root dpkg -L driftmark >"$root/tmp/files" || return 1
  in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q driftmark' >/dev/null || return 1
  local left
  left=$(in_root sh -c 'find /usr -name "*driftmark*"
    while read -r f; do [ -e "$f" ] && [ ! -d "$f" ] && echo "$f"; done </tmp/files' | sort -u)
  [ -z "$left" ] || { echo "left under /usr: $left"; return 1; }
}
check "apt-get purge driftmark leaves nothing under /usr" purge

echo "check-package: $failures failed, $(($(date +%s) - started)) s"
[ "$failures" -eq 0 ]
