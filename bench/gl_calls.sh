#!/usr/bin/env bash
# GL calls per frame for each scene: prints figures, not a test.
#
# Builds a call counter for every GL function libGL exports (one trampoline each that
# counts the call and jumps on to libGL's own function), preloads it and plays each
# show once at a fixed step under the offscreen driver. The harness prints, per scene,
# the median and the most GL calls a drawn frame made: calls the scenes make
# themselves, those the render layer makes for them and those GLU makes inside its
# quadrics alike. Entry points fetched through the context's lookup (the frame fences)
# are not counted. x86-64 only.
#
# usage: bench/gl_calls.sh [BUILD_DIR]
# environment: SIZE=1024x768 FPS=10 SHOWS="driftmark lanternfall"
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath -- "${1:-build}")
size=${SIZE:-1024x768}
fps=${FPS:-10}
shows=${SHOWS:-driftmark lanternfall}
harness=$build/bench/driftmark_framebench
[ -x "$harness" ] || { echo "no $harness; build the driftmark_framebench target" >&2; exit 2; }
[ "$(uname -m)" = x86_64 ] || { echo "the call counter is written for x86-64" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-glcalls.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# Every GL function of the libGL the harness loads, so a call counts wherever it is
# made from (the program, GLU), whichever functions the program names itself.
libgl=$(ldd "$harness" | awk '$1 == "libGL.so.1" { print $3 }')
[ -n "$libgl" ] || { echo "$harness does not load libGL.so.1" >&2; exit 2; }
nm -D --defined-only "$libgl" | awk '$2 == "T" && $3 ~ /^gl[A-Z]/ { sub(/@.*/, "", $3); print $3 }' | sort -u >"$work/names"
count=$(wc -l <"$work/names")

{
  echo '    .text'
  i=0
  while read -r name; do
    echo "    .globl $name"
    echo "    .type $name, @function"
    echo "$name:"
    echo '    incq driftmark_gl_call_total(%rip)'
    echo "    jmp *driftmark_gl_real+$((i * 8))(%rip)"
    i=$((i + 1))
  done <"$work/names"
  echo '    .section .note.GNU-stack,"",@progbits'
} >"$work/trampolines.S"

{
  echo '#define _GNU_SOURCE'
  echo '#include <dlfcn.h>'
  echo '#include <stdint.h>'
  echo '#include <stdio.h>'
  echo '#include <stdlib.h>'
  echo '__attribute__((visibility("hidden"))) uint64_t driftmark_gl_call_total;'
  echo "__attribute__((visibility(\"hidden\"))) void* driftmark_gl_real[$count];"
  echo 'static const char* const names[] = {'
  sed 's/.*/    "&",/' "$work/names"
  echo '};'
  echo 'uint64_t driftmark_gl_calls(void) { return driftmark_gl_call_total; }'
  echo '__attribute__((constructor)) static void resolve(void) {'
  echo '    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {'
  echo '        driftmark_gl_real[i] = dlsym(RTLD_NEXT, names[i]);'
  echo '        if (!driftmark_gl_real[i]) { fprintf(stderr, "gl_calls: no %s\n", names[i]); abort(); }'
  echo '    }'
  echo '}'
} >"$work/counter.c"

cc -shared -fPIC -O2 -o "$work/libglcount.so" "$work/counter.c" "$work/trampolines.S" -ldl

echo "# GL calls per drawn frame at $size, $fps fps (offscreen driver); build: $build"
for show in $shows; do
  data=driftmark.dat
  [ "$show" = driftmark ] || data=$show.dat
  [ -f "$build/$data" ] || { echo "no $build/$data; build the content target" >&2; continue; }
  dir=$work/$show
  mkdir -p "$dir"
  cp -- "$build/$data" "$dir/"
  (cd "$dir" && env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen LD_PRELOAD="$work/libglcount.so" \
    "$harness" show --finish -- --show "$show" --autostart --no-sound --windowed --fixed-fps "$fps" \
    --resolution "$size" >"$work/out" 2>"$work/err") ||
    { echo "$show: the harness failed:" >&2; tail -5 "$work/err" >&2; continue; }
  grep ' gl_calls ' "$work/out" | sed "s|^|$show |"
done
