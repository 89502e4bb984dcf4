#!/usr/bin/env bash
# One segment of scripts/render-parallel.sh: the frames from FROM to before TO of the
# show, captured into NAME.mkv (H.264 and the music as PCM), in a directory of its own
# because every run unpacks the archive into ./data and writes ./demo.log.
#
#   render-segment.sh BINARY ARCHIVE NAME FROM TO|- [driftmark flags...]
#
# The video appears under its name only once complete, so a rerun can tell finished
# segments from broken ones. Every argument is passed on as one word, never through a
# shell string.
set -euo pipefail
if [ $# -lt 5 ]; then
  echo "usage: render-segment.sh BINARY ARCHIVE NAME FROM TO|- [driftmark flags...]" >&2
  exit 2
fi
binary=$(realpath -- "$1")
archive=$(realpath -- "$2")
name=$3
from=$4
to=$5
shift 5

work="$name.work"
rm -rf -- "$work" "$name.partial.mkv"
# The unpacked data and a broken video go whatever happens; the messages tell why.
trap 'rm -rf -- "$work" "$name.partial.mkv"' EXIT
mkdir -p -- "$work"
ln -s -- "$archive" "$work/driftmark.dat"
range=(--from "$from")
if [ "$to" != - ]; then range+=(--to "$to"); fi
(cd -- "$work" && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$binary" --capture "../$name.partial.mkv" --pcm-audio "${range[@]}" "$@" </dev/null)
mv -f -- "$name.partial.mkv" "$name.mkv"
