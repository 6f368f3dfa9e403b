#!/usr/bin/env bash
# The return solver's files hold at most SOLVER_LINES lines together (2,400): its searches, their
# bounds and their derivations stay few enough to be read whole. The solver's files: its interface
# (engine/calcirr.h), its shared header (engine/solver.h) and the headers of src/engine/ that one
# includes, and every source of src/ that includes engine/solver.h, so a file added to the solver
# counts by itself.
# Usage: scripts/check_solver_lines.sh [root]   (root: the checkout, by default this script's parent)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
limit=${SOLVER_LINES:-2400}
cd "$root/src"
files=(engine/calcirr.h engine/solver.h)
files+=($(sed -n 's|^#include "\(engine/[^"]*\)"|\1|p' engine/solver.h))
files+=($(grep -rl --include='*.cpp' --include='*.h' '^#include "engine/solver.h"' . | sed 's|^\./||'))
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u)
lines=$(cat "${files[@]}" | wc -l)
if [ "$lines" -gt "$limit" ]; then
    echo "the solver's files hold $lines lines, more than $limit: ${files[*]}"
    exit 1
fi
echo "the solver's files hold $lines lines (at most $limit): ${files[*]}"
