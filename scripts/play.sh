#!/usr/bin/env bash
# Plays the built show from build/stage, where the data archive is unpacked. Without a
# display (no $DISPLAY and no $WAYLAND_DISPLAY) it renders the show to driftmark.mp4
# beside run.sh instead: 800 x 600, 30 fps, with the music.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mkdir -p build/stage
cd build/stage
if [ -f ../driftmark.dat ]; then cp -f ../driftmark.dat .; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  video="$root/driftmark.mp4"
  echo "play: no display here, so the show is rendered to $video (800 x 600, 30 fps, with the music); this takes a while"
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} ../driftmark --resolution 800x600 --fixed-fps 30 \
    "$@" --capture "$video"
  echo "play: the show is in $video"
  exit 0
fi
# Without any sound device the music still sets the pace, silently ("No Sound"); the
# program itself would stop with "FMOD: Init Error!" when asked for sound it cannot get.
runtime=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
if ! ls /dev/snd/pcm* >/dev/null 2>&1 && [ -z "${PULSE_SERVER:-}" ] \
   && [ ! -S "$runtime/pulse/native" ] && [ ! -S "$runtime/pipewire-0" ]; then
  echo "play: no sound device found, playing without sound"
  set -- --no-sound "$@"
fi
exec ../driftmark "$@"
