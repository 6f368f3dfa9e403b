#!/usr/bin/env bash
# Prints the build targets of the header check (`make headers`) for the headers whose own compile
# can have changed since a commit: each changed header of src/ and each header that includes one
# (scripts/lint_files.sh --headers). No other header's check can give another verdict.
# Usage: scripts/header_checks.sh <commit> <build directory>
set -euo pipefail
base=$1
build=$2
cd "$(dirname "$0")/.."
declare -A wanted=()
count=0
while IFS= read -r h; do
    wanted["headers/${h#src/}.cpp.o"]=1
    count=$((count + 1))
done < <(bash scripts/lint_files.sh --headers "$base")
[ $count -gt 0 ] || exit 0
ninja -C "$build" -t targets all | grep -oE '^CMakeFiles/varnolt_(core|ui)_headers\.dir/[^:]+' |
    while IFS= read -r target; do
        [ -n "${wanted[${target#*.dir/}]+x}" ] && echo "$target"
    done
exit 0
