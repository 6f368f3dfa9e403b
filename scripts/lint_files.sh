#!/usr/bin/env bash
# Prints the sources of src/, app/ and tools/ that clang-tidy must read after the changes since a
# commit: every source changed since it, and every source that includes a changed header, directly
# or through other headers of ours (clang-tidy reads a header through the sources that include it).
# With --headers it prints instead the headers of src/ whose own compile can have changed: every
# header changed since the commit and every header that includes one, directly or not.
# A change of what every file is checked with prints every source (every header with --headers):
# .clang-tidy, a line of the top CMakeLists.txt that sets compile options, definitions, the
# language standard, include paths or the libraries a target links (which bring their include
# paths and definitions), and a line of the Makefile's lint configuration. A .clang-tidy of a
# subfolder prints every source (header) below that folder.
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

# The lines added or removed in a file since the commit.
changed_lines() {
    git diff -U0 "$base" -- "$1" | grep -E '^[-+]' | grep -vE '^(\+\+\+|---) ' || true
}
everything=0
if [ -n "$(git diff --name-only "$base" -- .clang-tidy)" ] ||
    changed_lines CMakeLists.txt |
    grep -qE 'compile_options|compile_definitions|add_definitions|compile_features|CXX_FLAGS|CXX_STANDARD|CXX_EXTENSIONS|include_directories|link_libraries' ||
    changed_lines Makefile | grep -qE 'lint|LINT|clang-tidy'; then
    everything=1
fi
if [ $everything -eq 1 ]; then
    if [ $headers_only -eq 1 ]; then
        pattern='src/*.h'
    else
        pattern=('src/*.cpp' 'app/*.cpp' 'tools/*.cpp')
    fi
    { git ls-files -- "${pattern[@]}"; git ls-files --others --exclude-standard -- "${pattern[@]}"; } |
        LC_ALL=C sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done
    exit 0
fi

# A subfolder's .clang-tidy, changed, added or removed, checks the files below it anew.
[ $headers_only -eq 1 ] && kind=h || kind=cpp
tidy_files=$(
    { git diff --name-only "$base" -- '*/.clang-tidy'; git ls-files --others --exclude-standard -- '*/.clang-tidy'; } |
        sed 's|/\.clang-tidy$||' | LC_ALL=C sort -u | while IFS= read -r dir; do
        [ -n "$dir" ] || continue
        { git ls-files -- "$dir/*.$kind"; git ls-files --others --exclude-standard -- "$dir/*.$kind"; }
    done | grep -E '^(src|app|tools)/' || true
)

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
    {
        for h in "${!header[@]}"; do echo "src/$h"; done
        [ -n "$tidy_files" ] && echo "$tidy_files"
    } | sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done
    exit 0
fi

{
    grep -E '^(src|app|tools)/.*\.cpp$' <<<"$changed" || true
    [ -n "$tidy_files" ] && echo "$tidy_files"
    while IFS=$'\t' read -r from inc; do
        [[ $from == *.cpp ]] && [ -n "${header[$inc]+x}" ] && echo "$from"
    done <<<"$edges"
} | sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done
