#!/usr/bin/env bash
# Checks the direction of the #include lines between the core folders of src/ against the layer
# table of docs/structure.md ("## Layers"): a core folder includes only folders of a lower layer
# (and itself), and never src/shell/ or a ui/ folder. The windows (src/shell/, every ui/ folder)
# sit above the core and may include anything.
# Usage: scripts/check_layers.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc=$root/docs/structure.md

# Layer rows: | 3 | `db` | ... ; the first column is the layer, lower layers first.
declare -A layer
while IFS=$'\t' read -r rank folders; do
    for f in $folders; do layer[$f]=$rank; done
done < <(awk '/^## Layers/ { on = 1; next } /^## / { on = 0 }
    on && /^\| *[0-9]+ *\|/ {
        split($0, cell, "|"); rank = cell[2]; gsub(/ /, "", rank)
        names = ""; rest = cell[3]
        while (match(rest, /`[a-z0-9_]+`/)) {
            names = names " " substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH)
        }
        print rank "\t" names
    }' "$doc")
if [ ${#layer[@]} -eq 0 ]; then
    echo "check_layers: no layer table under \"## Layers\" in $doc"
    exit 1
fi

bad=0
report() { echo "$1"; bad=1; }
cd "$root" || exit 1
while IFS= read -r file; do
    rel=${file#src/}
    own=${rel%%/*}
    case $rel in shell/* | */ui/*) continue ;; esac
    if [ -z "${layer[$own]+x}" ]; then
        report "$file: folder src/$own/ has no layer in docs/structure.md"
        continue
    fi
    while IFS= read -r inc; do
        case $inc in */*) ;; *) continue ;; esac
        to=${inc%%/*}
        [ -d "src/$to" ] || continue
        if [ "$to" = shell ] || [[ $inc == */ui/* ]]; then
            report "$file includes $inc: core code never includes a window's header"
        elif [ "$to" = "$own" ]; then
            continue
        elif [ -z "${layer[$to]+x}" ]; then
            report "$file includes $inc: folder src/$to/ has no layer in docs/structure.md"
        elif [ "${layer[$to]}" -ge "${layer[$own]}" ]; then
            report "$file includes $inc: back edge from $own (layer ${layer[$own]}) to $to (layer ${layer[$to]})"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src/ -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ $bad -eq 0 ] && echo "check_layers: every core include goes down a layer"
exit $bad
