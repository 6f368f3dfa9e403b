#!/usr/bin/env bash
# Prints the sources of src/, app/ and tools/ that clang-tidy must read after the changes since a
# commit: every source changed since it, and every source that includes a changed header, directly
# or through other headers of ours (clang-tidy reads a header through the sources that include it).
# With --headers it prints instead the headers of src/ whose own compile can have changed: every
# header changed since the commit and every header that includes one, directly or not.
# Usage: scripts/lint_files.sh [--headers] <commit>
set -euo pipefail
headers_only=0
if [ "${1:-}" = --headers ]; then
    headers_only=1
    shift
fi
base=$1
cd "$(dirname "$0")/.."

# The work tree against the commit, files not yet added included: the lint checks the work tree.
changed=$(git diff --name-only --diff-filter=d "$base" -- 'src/*' 'app/*' 'tools/*')
changed+=$'\n'$(git ls-files --others --exclude-standard -- 'src/*' 'app/*' 'tools/*')

# "includer<TAB>included" for every quoted #include, paths as written (relative to src/).
edges=$(git ls-files -- 'src/*.cpp' 'src/*.h' 'app/*.cpp' 'tools/*.cpp' | xargs -r awk '
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        printf "%s\t%s\n", FILENAME, inc
    }')

# Widen the set of changed headers (as src/-relative names) by the headers that include them,
# until it stops growing; then every source that includes one of them.
declare -A header
while IFS= read -r f; do
    [[ $f == src/*.h ]] && header[${f#src/}]=1
done <<<"$changed"
grown=1
while [ $grown -eq 1 ]; do
    grown=0
    while IFS=$'\t' read -r from inc; do
        [ -n "${header[$inc]+x}" ] || continue
        [[ $from == src/*.h ]] || continue
        [ -n "${header[${from#src/}]+x}" ] && continue
        header[${from#src/}]=1
        grown=1
    done <<<"$edges"
done

if [ $headers_only -eq 1 ]; then
    for h in "${!header[@]}"; do [ -f "src/$h" ] && echo "src/$h"; done | sort
    exit 0
fi

{
    grep -E '^(src|app|tools)/.*\.cpp$' <<<"$changed" || true
    while IFS=$'\t' read -r from inc; do
        [[ $from == *.cpp ]] && [ -n "${header[$inc]+x}" ] && echo "$from"
    done <<<"$edges"
} | sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done
