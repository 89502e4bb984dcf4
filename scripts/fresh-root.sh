# Fresh Debian roots for the release and package checks (sourced, needs root): a
# release's codename from what a user may call it, a minimal root of it made with
# mmdebstrap from Debian's mirror (with the release's updates and security archives
# where it has them), the kernel file systems the tests use mounted into it, and an
# end that stops what still runs in it, unmounts and removes it.
#
#   release_codename NAME        12 / bookworm, 13 / trixie, testing, sid ... -> codename
#   fresh_root RELEASE DIR PACKAGES   DIR must not exist; PACKAGES comma-separated
#   mount_root DIR               /proc, /sys, /dev, /dev/pts, /dev/shm, resolv.conf,
#                                /tmp/.X11-unix as a booted system has it
#   end_root DIR                 safe to call more than once, and on a half-made root
#   user_with_clone ROOT USER REPO COMMIT   a new user with sudo, and the clone in its home
#   clone_into ROOT USER REPO COMMIT        the clone in an existing user's home (root's)

release_codename() {
  case "$1" in
    12 | bookworm) echo bookworm ;;
    13 | trixie) echo trixie ;;
    14 | forky) echo forky ;;
    testing | unstable | sid | experimental) echo "$1" ;;
    *) return 1 ;;
  esac
}

fresh_root() {
  local release=$1 dir=$2 packages=$3 log
  log=$(mktemp)
  # No mirror named: mmdebstrap takes deb.debian.org and, for a stable release, its
  # updates and security suites too, as a new installation has them.
  # The coming release's Release file is signed for a week at a time; a mirror that
  # serves an older copy of it (as this project's build machines' does) is refused as
  # expired. Its signature is still checked; only the date is not, and only for the
  # releases whose check is a report (check-release.sh).
  local options=()
  case "$release" in
    testing | unstable | sid | experimental) options=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
  esac
  if ! mmdebstrap --quiet --variant=apt "${options[@]}" --include="$packages" "$release" "$dir" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

mount_root() {
  local dir=$1
  mount -t proc proc "$dir/proc"
  mount --bind /sys "$dir/sys"
  mount --bind /dev "$dir/dev"
  mount --bind /dev/pts "$dir/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$dir/dev/shm"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  # A booted system has it from systemd-tmpfiles: root's and open to all. Made by the
  # first X server instead, it would be that user's alone, and XWayland under another
  # user's compositor would refuse it ("not owned by root or us").
  install -d -m 1777 -o root -g root "$dir/tmp/.X11-unix"
  # sudo looks the host name up; a root without it in /etc/hosts says so on each call.
  printf '127.0.1.1\t%s\n' "$(hostname)" >>"$dir/etc/hosts"
}

# Processes still running in the root are the ones the check started there (a test
# server left behind, a hung build): they end with it, each by its own pid.
end_root() {
  local dir=$1 pid m round
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  for round in 1 2; do
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$dir" ]; then
        kill -KILL "$pid" 2>/dev/null || true
      fi
    done
    sleep 0.5
  done
  for m in dev/shm dev/pts dev sys proc; do
    if mountpoint -q "$dir/$m"; then umount -l "$dir/$m" || true; fi
  done
  rm -rf --one-file-system "$dir"
}

# A user of ROOT with password-less sudo, as a new user's own machine has, and REPO's
# COMMIT cloned into that user's ~/driftmark.
user_with_clone() {  # user_with_clone ROOT USER REPO COMMIT
  local root=$1 user=$2 repo=$3 commit=$4
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
  chmod 0440 "$root/etc/sudoers.d/$user"
  clone_into "$root" "$user" "$repo" "$commit"
}

# REPO's COMMIT cloned into USER's ~/driftmark in ROOT, owned by that user.
clone_into() {  # clone_into ROOT USER REPO COMMIT
  local root=$1 user=$2 repo=$3 commit=$4 home
  home=$(chroot "$root" getent passwd "$user" | cut -d: -f6)
  git clone --quiet --no-local --no-checkout "$repo" "$root$home/driftmark"
  git -C "$root$home/driftmark" checkout --quiet --detach "$commit"
  chroot "$root" chown -R "$user:$user" "$home/driftmark"
}
