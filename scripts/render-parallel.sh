#!/usr/bin/env bash
# Renders the show to one video in ranges, on several processes or machines, and joins
# them without a seam.
#
#   scripts/render-parallel.sh OUT.mp4|OUT.mkv [--jobs N] [--hosts FILE] [capture flags...]
#
# The show (or the range --from/--to among the capture flags) is split on frame
# boundaries into N segments (--jobs, default: a third of the processors here, the best
# measured: each segment's GL driver and ffmpeg run threads of their own). Each is
# rendered with --from/--to by scripts/render-segment.sh, all with the same encoder
# settings, through GNU parallel; a fixed-step run is deterministic, so the segments
# meet exactly. They are joined with ffmpeg's concat demuxer: the video stream-copied,
# the music (kept as PCM in each segment) joined and encoded once for the whole.
#
# Capture flags go to every segment: --resolution WxH, --fixed-fps N (default 60),
# --show-fps, --from S, --to S.
#
# Segments are kept in OUT.parts/ until the join has succeeded: a rerun with the same
# flags, binary and archive renders only the missing ones; anything else changed
# starts afresh. A failed segment fails the whole, with its messages (each line
# tagged with the segment's name, seg-000 ...) and exit status; segments already
# running finish first, so a rerun has less to do.
#
# --hosts FILE is a GNU parallel --sshloginfile (one "[N/]user@host" per line, ":" for
# this machine; $PARALLEL_SSH picks another ssh command). The binary, the data archive and render-segment.sh are sent to each
# host (--basefile) and the finished segments come back (--return); the temporary
# directory there is removed afterwards. Each host needs: ssh login without a
# password prompt, rsync, bash, ffmpeg and the program's run-time libraries (SDL2,
# Mesa GL/EGL, libvorbis, libarchive, libjpeg, libpng: scripts/install-deps.sh
# installs them), and the same machine architecture as this one.
#
# Environment: DRIFTMARK (the program; default build/driftmark) and DRIFTMARK_DATA (the
# archive; default ./driftmark.dat, else build/driftmark.dat). Local segments share the
# processors: unless LP_NUM_THREADS is set, each segment's llvmpipe draws with this
# machine's processors divided among the jobs (30 s at 1920x1080 in 5 jobs on 15
# processors: 12.9 s, against 14.8 s with llvmpipe's default of a thread per processor
# in each; 8 jobs were no faster than 5).
set -euo pipefail

here=$(cd "$(dirname -- "$0")" && pwd)
root=$(dirname -- "$here")

fail() {
  echo "render-parallel: $*" >&2
  exit 1
}
usage_text() {
  cat <<'EOF_USAGE'
usage: render-parallel.sh OUT.mp4|OUT.mkv [--jobs N] [--hosts FILE] [capture flags...]
  --jobs N        segments rendered at once (default: a third of the processors)
  --hosts FILE    a GNU parallel --sshloginfile: render the segments there
  capture flags   --resolution WxH, --fixed-fps N (default 60), --show-fps,
                  --from S, --to S
Memory: each segment running needs about 1 GB at 1920x1080 (the program 0.3 GB,
its ffmpeg 0.7 GB) and 0.6 GB at 1024x768 (0.3 GB each); --jobs N needs N times
that, on each host.
EOF_USAGE
}
usage() {
  usage_text >&2
  exit 2
}

[ $# -ge 1 ] || usage
case "$1" in -h | --help) usage_text; exit 0 ;; esac
out=$1
shift
case "$out" in
  *.mp4 | *.MP4) container=mp4 ;;
  *.mkv | *.MKV) container=matroska ;;
  *) fail "the output must end in .mp4 or .mkv: $out" ;;
esac

processors=$(nproc 2>/dev/null || echo 2)
jobs=$((processors / 3))
[ "$jobs" -ge 1 ] || jobs=1
hosts=
fps=60
from=0
to=
flags=()
value_of() { # FLAG VALUE-OR-EMPTY: the value, or an error when it is missing
  [ -n "$2" ] || fail "$1 needs a value"
  printf '%s' "$2"
}
while [ $# -gt 0 ]; do
  arg=$1
  shift
  case "$arg" in
    --jobs=*) jobs=${arg#*=} ;;
    --jobs) jobs=$(value_of "$arg" "${1:-}"); shift ;;
    --hosts=*) hosts=${arg#*=} ;;
    --hosts) hosts=$(value_of "$arg" "${1:-}"); shift ;;
    --fixed-fps=*) fps=${arg#*=} ;;
    --fixed-fps) fps=$(value_of "$arg" "${1:-}"); shift ;;
    --from=*) from=${arg#*=} ;;
    --from) from=$(value_of "$arg" "${1:-}"); shift ;;
    --to=*) to=${arg#*=} ;;
    --to) to=$(value_of "$arg" "${1:-}"); shift ;;
    --resolution=* | --show-fps) flags+=("$arg") ;;
    --resolution) flags+=("$arg" "$(value_of "$arg" "${1:-}")"); shift ;;
    *) fail "unknown or unsupported flag for a split capture: $arg" ;;
  esac
done
[[ "$jobs" =~ ^[0-9]+$ ]] && [ "$jobs" -ge 1 ] && [ "$jobs" -le 1000 ] || fail "bad --jobs '$jobs' (1 to 1000)"
[[ "$fps" =~ ^[0-9]+$ ]] && [ "$fps" -ge 1 ] && [ "$fps" -le 1000 ] || fail "bad --fixed-fps '$fps' (1 to 1000)"
for t in "$from" ${to:+"$to"}; do
  [[ "$t" =~ ^[0-9]+(\.[0-9]*)?$ ]] || fail "bad time '$t' (seconds, for example 12.5)"
done
if [ -n "$hosts" ]; then
  [ -r "$hosts" ] || fail "cannot read the hosts file $hosts"
  hosts=$(realpath -- "$hosts")
fi

command -v parallel >/dev/null || fail "GNU parallel is missing (Debian package \"parallel\")"
command -v ffmpeg >/dev/null || fail "ffmpeg is missing (Debian package \"ffmpeg\")"
binary=${DRIFTMARK:-$root/build/driftmark}
[ -x "$binary" ] || fail "no program at $binary (build it, or set DRIFTMARK)"
archive=${DRIFTMARK_DATA:-}
if [ -z "$archive" ]; then
  if [ -f driftmark.dat ]; then archive=driftmark.dat; else archive=$root/build/driftmark.dat; fi
fi
[ -f "$archive" ] || fail "no data archive at $archive (set DRIFTMARK_DATA)"
out_abs=$(realpath -m -- "$out")
[ -d "$(dirname -- "$out_abs")" ] || fail "no directory for $out"

parts="$out_abs.parts"
mkdir -p -- "$parts"
# The parts directory holds everything a job needs under fixed relative names, so
# local and remote jobs run the same command line.
install_file() { # SOURCE NAME
  if ! cmp -s -- "$1" "$parts/$2"; then
    rm -f -- "$parts/$2"
    ln -- "$1" "$parts/$2" 2>/dev/null || cp -- "$1" "$parts/$2"
  fi
}
install_file "$binary" driftmark
install_file "$archive" driftmark.dat
install_file "$here/render-segment.sh" render-segment.sh
cd -- "$parts"

# --- the plan: the range in frames and the segments ---
length=$(mkdir -p probe && cd probe && ln -sf ../driftmark.dat driftmark.dat &&
  SDL_VIDEODRIVER=offscreen ../driftmark --show-length) || fail "cannot read the show's length from $archive"
rm -rf probe
frame_at() { awk -v s="$1" -v f="$fps" 'BEGIN { x = s * f - 1e-6 * f; n = int(x); if (n < x) n++; if (n < 0) n = 0; print n }'; }
first=$(frame_at "$from")
last=$(frame_at "$length")
# A --to at or past the end row is the end row: no segment may start after the show.
if [ -n "$to" ] && [ "$(frame_at "$to")" -lt "$last" ]; then last=$(frame_at "$to"); else to=; fi
[ "$last" -gt "$first" ] || fail "nothing to render: the range holds no frame (show length $length s)"
count=$((last - first))
[ "$jobs" -le "$count" ] || jobs=$count
seconds() { awk -v n="$1" -v f="$fps" 'BEGIN { printf "%.9f", n / f }'; }

plan=$(
  printf 'fps %s flags' "$fps"
  printf ' %q' "${flags[@]}"
  printf '\nrange %s %s %s\n' "$first" "$last" "${to:+fixed}"
  sha256sum driftmark driftmark.dat render-segment.sh
)
if [ -f plan.txt ] && [ "$(cat plan.txt)" != "$plan" ]; then
  echo "render-parallel: flags, program or data changed since the last run: rendering every segment afresh" >&2
  rm -f seg-*.mkv
fi
printf '%s\n' "$plan" >plan.txt

: >segments.tsv
missing=0
for ((k = 0; k < jobs; k++)); do
  a=$((first + count * k / jobs))
  b=$((first + count * (k + 1) / jobs))
  name=$(printf 'seg-%03d' "$k")
  end=$(seconds "$b")
  # Without --to the last segment runs to the show's own end row.
  if [ $((k + 1)) -eq "$jobs" ] && [ -z "$to" ]; then end=-; fi
  if [ -f "$name.mkv" ]; then
    echo "render-parallel: segment $k (frames $a to $((b - 1))) is done already"
    continue
  fi
  printf '%s\t%s\t%s\n' "$name" "$(seconds "$a")" "$end" >>segments.tsv
  missing=$((missing + 1))
done

# --- the segments, through GNU parallel ---
if [ "$missing" -gt 0 ]; then
  echo "render-parallel: rendering $missing of $jobs segments (frames $first to $((last - 1)) at $fps fps)"
  remote=()
  if [ -n "$hosts" ]; then
    # One directory per run under the remote home: the files sent once per host and
    # every job of that host meet there.
    remote=(--sshloginfile "$hosts" --workdir "driftmark-render-$(hostname)-$$" --basefile driftmark
      --basefile driftmark.dat --basefile render-segment.sh --return '{1}.mkv' --cleanup)
  fi
  # -q: the command and every argument reach bash render-segment.sh as the words given
  # here, locally and through ssh alike.
  started=$(date +%s)
  if [ -z "${LP_NUM_THREADS:-}" ] && [ -z "$hosts" ]; then
    LP_NUM_THREADS=$((processors / jobs))
    [ "$LP_NUM_THREADS" -ge 2 ] || LP_NUM_THREADS=2
    export LP_NUM_THREADS
  fi
  if ! parallel --will-cite -q --jobs "$jobs" --colsep '\t' --halt soon,fail=1 --line-buffer \
    --tagstring '{1}' --joblog jobs.log "${remote[@]}" \
    bash render-segment.sh ./driftmark driftmark.dat '{1}' '{2}' '{3}' "${flags[@]}" --fixed-fps "$fps" \
    :::: segments.tsv; then
    [ -f jobs.log ] && awk -F'\t' 'NR > 1 && $7 != 0 {
      name = match($9, /seg-[0-9]+/) ? substr($9, RSTART, RLENGTH) : $9
      printf "render-parallel: %s failed with status %s\n", name, $7 }' jobs.log >&2 || true
    fail "a segment failed (its messages are above, tagged with its name); finished segments are kept in $parts, run again to go on"
  fi
  echo "render-parallel: segments rendered in $(($(date +%s) - started)) s"
fi
for ((k = 0; k < jobs; k++)); do
  name=$(printf 'seg-%03d' "$k")
  [ -f "$name.mkv" ] || fail "segment $name.mkv is missing after the run"
done

# --- the join: video copied, music encoded once ---
: >concat.txt
for ((k = 0; k < jobs; k++)); do printf "file 'seg-%03d.mkv'\n" "$k" >>concat.txt; done
container_flags=(-f matroska)
[ "$container" = mp4 ] && container_flags=(-movflags +faststart -f mp4)
tmp_out="$out_abs.joining"
ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i concat.txt \
  -map 0:v:0 -map 0:a:0 -c:v copy -c:a aac -b:a 192k "${container_flags[@]}" "file:$tmp_out" ||
  fail "ffmpeg could not join the segments; they are kept in $parts"
mv -f -- "$tmp_out" "$out_abs"
cd / && rm -rf -- "$parts"
echo "render-parallel: $count frames ($jobs segments) with the music in $out"
