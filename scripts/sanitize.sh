#!/usr/bin/env bash
# Builds the program and the tests with AddressSanitizer + UndefinedBehaviorSanitizer
# (LeakSanitizer on) in their own build directory and runs the whole test suite there.
# Any report fails the run: UBSan does not recover, ASan and LSan end the process.
#
# --thread: ThreadSanitizer instead (build-tsan/), over the tests whose code runs on
# more than one thread: sound, the heard clock and the sample ring, the picture
# prefetch, unpacking, loading, whole shows, capture, faults and signals, loops, and
# the loaded sound tests once each (a short form: a missed timing bound under the
# slowdown is not counted, a report is). Reports wholly inside a system library that is
# not instrumented are silenced by scripts/tsan.supp, which says why for each.
#
# The data archive is not rebuilt under the sanitizers (its music synthesis and still
# rendering would take most of the run): the tests that play it take the normal
# build's build/driftmark.dat, which ./test.sh makes; without it they skip.
#
# usage: scripts/sanitize.sh [--thread] [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mode=address
if [ "${1:-}" = --thread ]; then mode=thread; shift; fi
./scripts/install-deps.sh --test
if [ "$mode" = thread ]; then
  build=${SANITIZE_BUILD_DIR:-build-tsan}
  sanitizers=thread
  flags="-fsanitize=thread -fno-omit-frame-pointer"
else
  build=${SANITIZE_BUILD_DIR:-build-sanitize}
  sanitizers=address,undefined
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
fi
CC=${SANITIZE_CC:-clang} CXX=${SANITIZE_CXX:-clang++} cmake -S . -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
cmake --build "$build" --target driftmark unit_tests gl_tests show_tests -j"${JOBS:-2}"
if [ -f build/driftmark.dat ]; then
  ln -sf "$root/build/driftmark.dat" "$build/driftmark.dat"
else
  echo "sanitize: no build/driftmark.dat (run ./test.sh first); the tests that play it skip" >&2
fi

# EGL loads Mesa's driver with dlopen and unloads it with the last context; what the
# driver still holds through its own globals then looks leaked from an unnamed module
# that no suppression can match. Loaded for the whole process, it stays reachable.
# Only for the offscreen runs: under a real X server the preloaded driver leaves the
# show's window black, and they show no such report without it. ThreadSanitizer needs
# it loaded for good too: it stops a process that unloads a library its suppressions
# name.
mesa_driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
[ -f "$mesa_driver" ] || mesa_driver=
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The loaded sound tests alone, once each (run from the build directory): their timing
# bounds are the normal build's to hold (./test.sh), here only a sanitizer's report or
# a crash counts, and fails the run.
loaded_once() {
  local log="loaded-$1.log"
  ctest --output-on-failure -R 'SoundServerTest\.Loaded' 2>&1 | tee "$log" || true
  if grep -qE "Sanitizer|runtime error:|crashed with|died of signal|\*\*\*Exception|Child aborted" "$log"; then
    echo "sanitize: a loaded sound test gave a report or crashed under $1 (build-*/$log)" >&2
    exit 1
  fi
}
if [ "$mode" = thread ]; then
  # A report ends the process with status 66, which fails the test that ran it.
  export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/scripts/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1}
  cd "$build"
  if [ $# -gt 0 ]; then exec ctest --output-on-failure -j"${JOBS:-2}" "$@"; fi
  threaded='^(SoundServer|HeardClock|SampleRing|MusicTest|PicturePrefetchTest|ArchiveTest|LoaderTest|ThreadCrashStack|WholeShow|PlaybackRun|CaptureRun|CaptureAudioFollower|Faults|CrashReport|DriverRace|ShellRun|TimelineRun|RunAnywhere|LoopSoak)'
  LD_PRELOAD=$mesa_driver ctest --output-on-failure -j"${JOBS:-2}" -R "$threaded" -E 'SoundServerTest\.Loaded'
  LD_PRELOAD=$mesa_driver loaded_once ThreadSanitizer
  exit 0
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
if [ $# -gt 0 ]; then
  exec ctest --output-on-failure -j"${JOBS:-2}" "$@"
fi
# The Windows build's tests (label wine) run the Windows program: nothing sanitized.
# Their binary is not built here, and ctest stands a failing wine_tests_NOT_BUILT,
# without the label, in its place.
LD_PRELOAD=$mesa_driver ctest --output-on-failure -j"${JOBS:-2}" -E '(SoundServerTest\.Loaded|^RealX\.|^wine_tests_NOT_BUILT$)' -LE wine
ctest --output-on-failure -j"${JOBS:-2}" -R '^RealX\.'
LD_PRELOAD=$mesa_driver loaded_once AddressSanitizer
