#!/usr/bin/env bash
# Fails on a merge left unresolved: a line of a tracked file that is a conflict marker
# ("<<<<<<< " or ">>>>>>> " at its start, or "=======" alone on it, a CR before its end allowed).
# "=======" alone counts only in a file that holds one of the other two: on its own it is a
# Markdown heading's underline of seven characters.
# Binary files are not read. Run by make test as the test check_markers.
# Usage: scripts/check_markers.sh [root]   (root: a git checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check_markers: $root is not a git checkout"
    exit 2
fi
cr=$'\r'
all=$(git grep -n -I -E "^(<<<<<<< |>>>>>>> |=======${cr}?\$)" -- . 2>/dev/null)
# The files holding an opening or closing marker; a lone "=======" elsewhere is no marker.
conflicted=$(printf '%s\n' "$all" | grep -E '^[^:]+:[0-9]+:(<<<<<<< |>>>>>>> )' | cut -d: -f1 | sort -u)
found=$(printf '%s\n' "$all" | while IFS= read -r hit; do
    [ -z "$hit" ] && continue
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest#*:}
    case "$line" in
    "<<<<<<< "* | ">>>>>>> "*) printf '%s\n' "$hit" ;;
    *) printf '%s\n' "$conflicted" | grep -qxF -- "$file" && printf '%s\n' "$hit" ;;
    esac
done)
if [ -n "$found" ]; then
    printf '%s\n' "$found" | while IFS= read -r hit; do
        echo "${hit%"$cr"}: merge conflict marker"
    done
    exit 1
fi
echo "check_markers: no merge conflict marker in a tracked file"
