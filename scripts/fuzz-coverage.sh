#!/usr/bin/env bash
# How much of each reader the fuzz corpora reach: builds the fuzz targets with clang's
# source-based coverage (own build directory), runs each target once over every file of
# its corpus and prints, per target, the corpus size and the line and branch coverage of
# the reader's own functions under src/. Harness code, libraries and the functions a
# memory-fed target cannot reach by design (GL uploads and drawing, opening a file by
# its path, playback) are left out, so a figure below 100 % is reader code no seed
# reaches. `llvm-cov show` on the printed profile shows which lines and branches.
#
# usage: scripts/fuzz-coverage.sh [CORPUS_ROOT]   (default fuzz/corpus)
#   FUZZ_TARGETS="jpeg bmp"  only these targets (default: all)
#   FUZZ_NO_BUILD=1          use the programs already built
#   FUZZ_COVERAGE_TIMEOUT=S  seconds one input may take before it counts as a hang (60)
set -euo pipefail
cd "$(dirname "$0")/.."
corpora=${1:-fuzz/corpus}
build=${FUZZ_COVERAGE_BUILD_DIR:-build-fuzz-coverage}
targets=${FUZZ_TARGETS:-$(./scripts/fuzz.sh --list)}

# target: the reader's source files; functions of theirs (a regex over mangled names) that
# the target cannot reach by design.
reader_files() {
  case "$1" in
    archive) echo src/loading/archive.cpp src/platform/rar.cpp ;;
    model3ds) echo src/graphics/decoders/model3ds_parse.cpp ;;
    bmp) echo src/graphics/decoders/bmp_reader.cpp ;;
    tga) echo src/graphics/decoders/tga.cpp ;;
    jpeg) echo src/graphics/decoders/jpeg_decoder.cpp ;;
    camera_path) echo src/animation/camera_path.cpp ;;
    timeline) echo src/timeline/sequencer.cpp ;;
    glf) echo src/timeline/glf_font.cpp ;;
    bf) echo src/graphics/bitmap_font.cpp ;;
    command_line) echo src/shell/command_line.cpp ;;
    test_input) echo src/shell/message_loop.cpp ;;
    music) echo src/platform/audio/pcm_track.cpp src/platform/audio/link_converter.cpp src/platform/audio/vorbis_file.cpp src/platform/audio/audio_file_kind.cpp ;;
    music_stream) echo src/platform/audio/stream_decoder.cpp src/platform/audio/link_converter.cpp src/platform/audio/vorbis_file.cpp src/platform/audio/audio_file_kind.cpp ;;
    *) echo "fuzz-coverage: no reader files listed for $1" >&2; exit 2 ;;
  esac
}
unreachable_functions() {
  case "$1" in
    archive) echo 'SetDataArchive|StartArchiveExtraction' ;;  # the path and the worker thread
    bmp) echo 'ReadBMPFile' ;;
    jpeg) echo 'ReadJPEGFile|DecodeJPEGEPKc|ReadFileBytes' ;;
    camera_path) echo 'CameraPath4Load' ;;
    timeline) echo 'LoadSequence|AdvanceSequence|RunFrame|RestartSequence|Dispatch|DrawOverlay|EmitRails|FileCloser' ;;
    glf) echo 'GlfFont4Load|GlfFont4Free|GlfFont5Begin|GlfFont3End|DrawString|UploadSheet|FileCloser' ;;
    bf) echo 'BFL_DrawString|Upload' ;;
    command_line) echo 'UsageText' ;;
    music_stream) echo 'DecoderLoop|DecoderStart' ;;  # the thread itself
    test_input) echo 'FormatTestInput|PostTestInput|HandleStopSignal|RemainingTestInput|DispatchMessage|RunDialogLoop' ;;
    *) echo 'x^' ;;  # matches no name
  esac
}

# The profile tools must be those of the clang that compiles: its version, where a
# versioned name is installed, else the plain names.
clang_major=$(${FUZZ_CC:-clang} -dumpversion | cut -d. -f1)
tool() { if command -v "$1-$clang_major" >/dev/null; then echo "$1-$clang_major"; else echo "$1"; fi; }
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  ./scripts/install-deps.sh --test
  flags="-fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link -O1"
  CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S . -B "$build" -DDRIFTMARK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE= -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$build" --target fuzzers -j"${JOBS:-2}" >/dev/null
fi

profiles=$build/profiles
mkdir -p "$profiles"
printf '%-13s %7s %16s %16s\n' target files lines branches
for target in $targets; do
  program=$build/fuzz/fuzz_$target
  corpus=$corpora/$target
  files=$(find "$corpus" -type f 2>/dev/null | wc -l)
  rm -f "$profiles/$target".*
  # Each file once, in one process; a crashing seed would lose the profile, and is a
  # finding for scripts/fuzz.sh anyway. So is a seed that does not end: the time limit
  # makes it a failure here rather than a run that never finishes.
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-coverage-$target.XXXXXX")
  LLVM_PROFILE_FILE=$profiles/$target.profraw TMPDIR=$scratch \
    "$program" -runs=0 -rss_limit_mb=1024 -timeout="${FUZZ_COVERAGE_TIMEOUT:-60}" "$corpus" >"$profiles/$target.log" 2>&1 || {
    echo "fuzz-coverage: $target failed on its corpus, see $profiles/$target.log" >&2; rm -rf -- "$scratch"; exit 1; }
  rm -rf -- "$scratch"
  "$profdata" merge -sparse "$profiles/$target.profraw" -o "$profiles/$target.profdata"
  # Per function: lines, missed lines, branches, missed branches; summed over the
  # functions the target is for.
  # shellcheck disable=SC2046
  "$cov" report -show-functions "$program" -instr-profile="$profiles/$target.profdata" \
      $(reader_files "$target") >"$profiles/$target.functions"
  awk -v drop="$(unreachable_functions "$target")" -v target="$target" -v files="$files" '
    NF >= 10 && $1 != "Name" && $1 != "TOTAL" && $1 !~ /^-/ && $1 !~ drop {
      lines += $5; lmiss += $6; branches += $8; bmiss += $9 }
    function pct(total, miss) { return total ? sprintf("%.1f%%", 100 * (total - miss) / total) : "-" }
    END { printf "%-13s %7d %7s %-8s %7s %-8s\n", target, files, pct(lines, lmiss),
            "(" lines - lmiss "/" lines ")", pct(branches, bmiss), "(" branches - bmiss "/" branches ")" }
  ' "$profiles/$target.functions"
done
echo "profiles: $build/profiles/<target>.profdata (llvm-cov show $build/fuzz/fuzz_<target> -instr-profile=...)"
