#!/usr/bin/env bash
# Checks that every handler a window connects runs through EventGuard (docs/platform.md, "Event
# handlers that never end the program"): each connect() in src/shell/ and the ui/ folders passes
# its work through EventGuard::guarded() or EventGuard::run(), or through the window's own
# wrapper around them (handle() of the transaction windows, DAZMain::runHandler()).
# Outside stay only
#   - the slots that close a window or end a wait (accept, reject, close, deleteLater, quit):
#     they read no data and throw nothing (a window's close event does its own guarding);
#   - the connections of the allowance list below, which carry no user action.
# Usage: scripts/check_handlers.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The allowance list: file (from root), a piece of the connect() statement, the reason.
allowance=(
    "src/common/ui/keyfilter.cpp|&QLineEdit::textChanged|the key filter notes the text it last let through: its own bookkeeping, no user handler"
    "src/platform/ui/grid.cpp|horizontalScrollBar(), &QScrollBar::valueChanged|the frozen column follows the grid's scrolling: layout only"
    "src/platform/ui/grid.cpp|verticalScrollBar(), &QScrollBar::valueChanged|the frozen column stays at its top: layout only"
    "src/platform/ui/grid.cpp|&QHeaderView::sectionResized|the frozen column keeps the grid's width: layout only"
    "src/db/ui/cnvfrm.cpp|&QFileSystemModel::directoryLoaded|the folder model finished reading a folder: no user action, layout only"
    "src/entry/ui/dazentry.cpp|&UpDown::upClick|the up-down control hands its arrows' clicks on as its own signals, which the window guards"
    "src/entry/ui/dazentry.cpp|&UpDown::downClick|the up-down control hands its arrows' clicks on as its own signals, which the window guards"
    "src/platform/ui/dialogs.cpp|&QApplication::focusChanged|the dialogs note which window last had the keyboard: bookkeeping, no user action"
    "src/shell/dazmain.cpp|&QPushButton::click|Escape clicks the Exit button, whose handler is guarded"
    "src/shell/menutree.cpp|menuOpened|the main window passes its menu handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|dispatch(array, index)|the main window passes its menu handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|onButton(key)|the main window passes its toolbar handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|onEntry(entryKey)|the main window passes its toolbar handlers already guarded (DAZMain::runHandler)"
)

guard='EventGuard::guarded\(|EventGuard::run\(|(^|[^A-Za-z0-9_])(handle|runHandler)\('
closing='&(QDialog::accept|QDialog::reject|QWidget::close|QObject::deleteLater|QEventLoop::quit)[[:space:]]*\)$'

# Each connect() statement of a file on one line: "line<TAB>text", parentheses counted outside
# string and character literals and comments.
statements() {
    awk '
    function scan(s,    i, c, n) {
        n = length(s)
        for (i = 1; i <= n; i++) {
            c = substr(s, i, 1)
            if (quote != "") {
                if (c == "\\") i++
                else if (c == quote) quote = ""
                continue
            }
            if (c == "/" && substr(s, i + 1, 1) == "/") return
            if (c == "\"" || c == "'\''") { quote = c; continue }
            if (c == "(") depth++
            else if (c == ")") { depth--; if (depth == 0) { text = text substr(s, 1, i); done = 1; return } }
        }
    }
    {
        line = $0
        if (!open && line ~ /^[[:space:]]*\/\//) next
        if (!open) {
            if (!match(line, /(^|[^A-Za-z0-9_])connect\(/)) next
            start = FNR; open = 1; depth = 0; quote = ""; text = ""; done = 0
            line = substr(line, RSTART + (substr(line, RSTART, 1) == "c" ? 0 : 1))
        }
        done = 0
        scan(line)
        if (done) {
            gsub(/[[:space:]]+/, " ", text)
            print start "\t" text
            open = 0
        } else {
            text = text line " "
        }
    }' "$1"
}

allowed() { # file text
    local entry file piece
    for entry in "${allowance[@]}"; do
        IFS='|' read -r file piece _ <<<"$entry"
        [ "$1" = "$file" ] && [[ $2 == *"$piece"* ]] && return 0
    done
    return 1
}

bad=0
cd "$root" || exit 1
while IFS= read -r file; do
    while IFS=$'\t' read -r line text; do
        if [[ $text =~ $guard ]] || [[ $text =~ $closing ]] || allowed "$file" "$text"; then
            continue
        fi
        echo "$file:$line: handler connected outside EventGuard: $text"
        bad=1
    done < <(statements "$file")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) \( -path 'src/shell/*' -o -path 'src/*/ui/*' \) 2>/dev/null | LC_ALL=C sort)

if [ $bad -eq 0 ]; then
    echo "check_handlers: every window handler runs through EventGuard"
fi
exit $bad
