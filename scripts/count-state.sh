#!/usr/bin/env bash
# Counts the program's mutable global state under src/, to see it shrink:
#   - extern mutable objects: `extern` declarations in headers that are not const;
#   - file-scope mutable variables: every variable defined at namespace scope (Universal
#     Ctags' C++ "variable" kind, anonymous namespaces and `static` included) that is
#     neither constexpr nor const (a pointer to const is still a mutable variable);
#   - function-local statics that are not const;
# and how many source files hold any of it. Read from the text, so a macro that defines
# a variable goes unseen; the listing (-v) shows what was counted.
#
# usage: scripts/count-state.sh [-v] [SRC_DIR]   (needs universal-ctags)
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
if [ "${1:-}" = -v ]; then verbose=1; shift; fi
src=${1:-src}
command -v ctags >/dev/null || { echo "count-state: needs universal-ctags (ctags)" >&2; exit 2; }

# A declaration line is immutable when constexpr, or const without a pointer it could
# move (`const T name`, `T* const name`).
mutable_only() {
  grep -v -E '\bconstexpr\b' | grep -v -E '\bconst\b[^*]*$|\*\s*const\b' || true
}

externs=$(grep -rn --include='*.h' -E '^\s*extern\s' "$src" | grep -v 'extern "C"' | mutable_only)
file_scope=$(ctags -x --language-force=C++ --kinds-C++=v -R "$src" |
             awk '{ file = $4; $1 = $2 = $3 = $4 = ""; print file ":" $0 }' | mutable_only)
local_statics=$(grep -rn --include='*.cpp' -E '^\s+static\s' "$src" |
                grep -v -E '\bstatic\s+(inline\s+)?[A-Za-z_:<>*&, ]+\(' | mutable_only)

count() { if [ -z "$1" ]; then echo 0; else printf '%s\n' "$1" | wc -l; fi; }
files() { if [ -z "$1" ]; then return; fi; printf '%s\n' "$1" | cut -d: -f1; }

sources=$(find "$src" -name '*.cpp' -o -name '*.h' | wc -l)
holding=$( { files "$externs"; files "$file_scope"; files "$local_statics"; } | sort -u | grep -c . || true)

echo "extern mutable objects:         $(count "$externs")"
echo "file-scope mutable variables:   $(count "$file_scope")"
echo "function-local mutable statics: $(count "$local_statics")"
echo "files holding any of them:      $holding of $sources"
if [ "$verbose" = 1 ]; then
  printf '\n-- extern --\n%s\n\n-- file scope --\n%s\n\n-- local static --\n%s\n' \
    "$externs" "$file_scope" "$local_statics"
fi
