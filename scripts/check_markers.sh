#!/usr/bin/env bash
# Fails on a merge left unresolved: a line of a tracked file that is a conflict marker
# ("<<<<<<< " or ">>>>>>> " at its start, or "=======" alone on it, a CR before its end allowed).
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
found=$(git grep -n -I -E "^(<<<<<<< |>>>>>>> |=======${cr}?\$)" -- . 2>/dev/null)
if [ -n "$found" ]; then
    printf '%s\n' "$found" | while IFS= read -r hit; do
        echo "${hit%"$cr"}: merge conflict marker"
    done
    exit 1
fi
echo "check_markers: no merge conflict marker in a tracked file"
