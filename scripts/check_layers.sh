#!/usr/bin/env bash
# Checks the direction of the #include lines between the folders of src/ against the layer table
# of docs/structure.md ("## Layers"): a folder includes only folders of a lower layer (and itself).
# The core folders never include src/shell/ or a ui/ folder; the window folders (src/shell/, every
# <subsystem>/ui/ folder) have rows above all the core folders, so a window includes any core
# folder and only the window folders below its own row.
#
# The core links Qt Core only, so a core file includes no Qt header but Qt Core's, by any spelling:
# <QtWidgets/QWidget>, <QtGui>, <QImage> and <qprinter.h> are refused as <QWidget> is; a bare Qt
# name passes only when Qt Core has that header (QTCORE_DIR, found by itself when not given).
# Usage: scripts/check_layers.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc=$root/docs/structure.md
qtcore=${QTCORE_DIR:-$(find /usr/include /usr/local/include -maxdepth 3 -type d -name QtCore -path '*qt6*' 2>/dev/null | head -n 1)}
if [ ! -d "$qtcore" ]; then
    echo "check_layers: Qt Core's headers not found (set QTCORE_DIR)"
    exit 1
fi

# Layer rows: | 3 | `db` | ... ; the first column is the layer, lower layers first.
declare -A layer
while IFS=$'\t' read -r rank folders; do
    for f in $folders; do layer[$f]=$rank; done
done < <(awk '/^## Layers/ { on = 1; next } /^## / { on = 0 }
    on && /^\| *[0-9]+ *\|/ {
        split($0, cell, "|"); rank = cell[2]; gsub(/ /, "", rank)
        names = ""; rest = cell[3]
        while (match(rest, /`[a-z0-9_\/]+`/)) {
            names = names " " substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH)
        }
        print rank "\t" names
    }' "$doc")
if [ ${#layer[@]} -eq 0 ]; then
    echo "check_layers: no layer table under \"## Layers\" in $doc"
    exit 1
fi

# Sets `folder` to the folder a path under src/ belongs to: shell, <subsystem>/ui, or a core folder.
folderOf() {
    case $1 in
    shell/*) folder=shell ;;
    */ui/*) folder="${1%%/ui/*}/ui" ;;
    *) folder="${1%%/*}" ;;
    esac
}
isWindow() { [ "$1" = shell ] || [[ $1 == */ui ]]; }

bad=0
report() { echo "$1"; bad=1; }
cd "$root" || exit 1

# One pass of awk over every file gives "file<TAB>kind<TAB>header" lines (kind: " for our own
# headers, < for system ones), so the loop below starts no process per file.
checkInclude() {
    local file=$1 kind=$2 inc=$3 own=$4
    if [ "$kind" = '"' ]; then
        case $inc in */*) ;; *) return ;; esac
        [ -d "src/${inc%%/*}" ] || return
        folderOf "$inc"
        local to=$folder
        if isWindow "$to" && ! isWindow "$own"; then
            report "$file includes $inc: core code never includes a window's header"
        elif [ "$to" = "$own" ]; then
            return
        elif [ -z "${layer[$to]+x}" ]; then
            report "$file includes $inc: folder src/$to/ has no layer in docs/structure.md"
        elif [ "${layer[$to]}" -ge "${layer[$own]}" ]; then
            report "$file includes $inc: back edge from $own (layer ${layer[$own]}) to $to (layer ${layer[$to]})"
        fi
        return
    fi
    isWindow "$own" && return
    case $inc in
    QtCore | QtCore/*) ;;
    # GCC's quad-precision library, not Qt, though its name has Qt's lower-case form.
    quadmath.h) ;;
    Qt*/*) report "$file includes <$inc>: core code includes Qt Core's headers only" ;;
    Q[A-Za-z0-9]* | q[a-z0-9_]*.h)
        [[ $inc == */* ]] && return
        [ -e "$qtcore/$inc" ] || report "$file includes <$inc>: core code includes Qt Core's headers only"
        ;;
    esac
}

current=""
while IFS=$'\t' read -r file kind inc; do
    if [ "$file" != "$current" ]; then
        current=$file
        folderOf "${file#src/}"
        own=$folder
        if [ -z "${layer[$own]+x}" ]; then
            report "$file: folder src/$own/ has no layer in docs/structure.md"
            own=""
        fi
    fi
    [ -n "$own" ] && [ -n "$kind" ] && checkInclude "$file" "$kind" "$inc" "$own"
done < <(find src/ -type f \( -name '*.cpp' -o -name '*.h' \) | sort | xargs -r awk '
    FNR == 1 { printf "%s\t\t\n", FILENAME }
    /^[ \t]*#[ \t]*include[ \t]*["<]/ {
        line = $0; sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
        kind = substr(line, 1, 1); inc = substr(line, 2); sub(/[">].*/, "", inc)
        printf "%s\t%s\t%s\n", FILENAME, kind, inc
    }')
[ $bad -eq 0 ] && echo "check_layers: every include goes down a layer"
exit $bad
