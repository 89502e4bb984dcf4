# Sourced by the benchmark scripts: checks that BUILD_DIR holds the program and its data
# archive, then makes a scratch directory ($work, removed on exit) holding a copy of the
# archive. Sets $build and $work.
bench_setup() { # BUILD_DIR
  build=$(realpath -- "${1:-build}")
  [ -x "$build/driftmark" ] || { echo "no $build/driftmark; build first" >&2; exit 2; }
  [ -f "$build/driftmark.dat" ] || { echo "no $build/driftmark.dat; build the content target first" >&2; exit 2; }
  work=$(mktemp -d "${TMPDIR:-/tmp}/driftmark-bench.XXXXXX")
  trap 'rm -rf -- "$work"' EXIT
  cp -- "$build/driftmark.dat" "$work/"
}
