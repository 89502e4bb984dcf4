#!/usr/bin/env bash
# Builds the program and the tests with AddressSanitizer + UndefinedBehaviorSanitizer
# (LeakSanitizer on) in their own build directory and runs the whole test suite there.
# Any report fails the run: UBSan does not recover, ASan and LSan end the process.
#
# The data archive is not rebuilt under the sanitizers (its music synthesis and still
# rendering would take most of the run): the tests that play it take the normal
# build's build/driftmark.dat, which ./test.sh makes; without it they skip.
#
# usage: scripts/sanitize.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${SANITIZE_BUILD_DIR:-build-sanitize}
./scripts/install-deps.sh --test
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=${SANITIZE_CC:-clang} CXX=${SANITIZE_CXX:-clang++} cmake -S . -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target driftmark unit_tests gl_tests show_tests -j"${JOBS:-2}"
if [ -f build/driftmark.dat ]; then
  ln -sf "$root/build/driftmark.dat" "$build/driftmark.dat"
else
  echo "sanitize: no build/driftmark.dat (run ./test.sh first); the tests that play it skip" >&2
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# EGL loads Mesa's driver with dlopen and unloads it with the last context; what the
# driver still holds through its own globals then looks leaked from an unnamed module
# that no suppression can match. Loaded for the whole process, it stays reachable.
# Only for the offscreen runs: under a real X server the preloaded driver leaves the
# show's window black, and they show no such report without it.
mesa_driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
[ -f "$mesa_driver" ] || mesa_driver=
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$build"
# The loaded sound test measures gaps and clock jitter in real time: under the
# sanitizers' slowdown it would measure them, not the program, so it runs in ./test.sh only.
if [ $# -gt 0 ]; then
  exec ctest --output-on-failure -j"${JOBS:-2}" "$@"
fi
LD_PRELOAD=$mesa_driver ctest --output-on-failure -j"${JOBS:-2}" -E '(SoundServerTest\.Loaded|^RealX\.)'
ctest --output-on-failure -j"${JOBS:-2}" -R '^RealX\.'
