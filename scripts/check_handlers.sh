#!/usr/bin/env bash
# Checks that every path on which a window runs a handler goes through EventGuard (docs/platform.md,
# "Event handlers that never end the program"), in src/shell/ and the ui/ folders:
#   - connect(): the slot is EventGuard::guarded(), or a lambda whose whole body is one call of
#     EventGuard::run() or of the window's own wrapper around it (handle() of the transaction
#     windows, DAZMain::runHandler()); work before or after that call runs unguarded;
#   - QTimer::singleShot(): the same rule for what the timer runs;
#   - event overrides (keyPressEvent, closeEvent, eventFilter, any Class::...Event() and
#     Class::event()): every handler they call, a routine named as the windows name their
#     handlers (Control_Event: CmdOK_Click, TxtID_LostFocus, Form_Unload; and QueryUnload), is
#     called inside one of those guards.
# Outside stay only
#   - the slots that close a window or end a wait (accept, reject, close, deleteLater, quit) and
#     the line edits' selectAll: they read no data and throw nothing;
#   - the statements of the allowance list below, which carry no user action.
# A handler an override reaches through another routine of its window is not seen: the check reads
# names, not calls.
# Usage: scripts/check_handlers.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The allowance list: file (from root), a piece of the statement, the reason.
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
    "src/platform/ui/messagebox.cpp|QTimer::singleShot(0, owner,|the message service gives the keyboard back once its box is gone: focus only, and a guard would show its failure in another box"
)

closing='&(QDialog::accept|QDialog::reject|QWidget::close|QObject::deleteLater|QEventLoop::quit|QLineEdit::selectAll)[[:space:]]*\)$'

# What a file holds for the check, one finding a line (comments and the insides of string and
# character literals blanked first, parentheses and braces counted):
#   R<TAB>line<TAB>connect|timer<TAB>ok|none|work<TAB>statement   (none: no guard; work: work
#                                                                    beside the guard)
#   H<TAB>line<TAB>handler<TAB>override                           a handler called unguarded
scan() {
    awk '
function clean(s,    out, i, n, c, q) {
    out = ""; n = length(s); i = 1
    while (i <= n) {
        c = substr(s, i, 1)
        if (inblock) {
            if (c == "*" && substr(s, i + 1, 1) == "/") { out = out "  "; i += 2; inblock = 0; continue }
            out = out " "; i++; continue
        }
        if (c == "/" && substr(s, i + 1, 1) == "/") { while (i <= n) { out = out " "; i++ }; break }
        if (c == "/" && substr(s, i + 1, 1) == "*") { out = out "  "; i += 2; inblock = 1; continue }
        if (c == "\"" || c == "'\''") {
            q = c; out = out c; i++
            while (i <= n) {
                c = substr(s, i, 1)
                if (c == "\\") { out = out (i < n ? "  " : " "); i += 2; continue }
                if (c == q) { out = out c; i++; break }
                out = out " "; i++
            }
            continue
        }
        out = out c; i++
    }
    return out
}
function text(i0, j0, i1, j1,    t, k) {
    if (i0 == i1) return substr(R[i0], j0, j1 - j0 + 1)
    t = substr(R[i0], j0)
    for (k = i0 + 1; k < i1; k++) t = t " " R[k]
    t = t " " substr(R[i1], 1, j1)
    gsub(/[ \t]+/, " ", t)
    return t
}
function isGuard(name) {
    return name == "EventGuard::run" || name == "EventGuard::guarded" || name == "handle" ||
           name == "runHandler"
}
{ R[NR] = $0; L[NR] = clean($0) }
END {
    sp = 0; guards = 0; overrides = 0; regions = 0; pending = ""
    for (i = 1; i <= NR; i++) {
        line = L[i]
        if (match(line, /^[A-Za-z][^;=]*[A-Za-z0-9_]+::(eventFilter|event|[a-z][A-Za-z]*Event)\(/)) {
            pending = substr(line, 1, RLENGTH - 1)
            sub(/^.*[ *&]/, "", pending)
        }
        tok = ""
        n = length(line)
        for (j = 1; j <= n; j++) {
            c = substr(line, j, 1)
            if (c ~ /[A-Za-z0-9_:]/) { tok = tok c; if (kind[sp] == "lb") body[sp] = body[sp] c; continue }
            if (kind[sp] == "lb" && c !~ /[ \t}]/) body[sp] = body[sp] c
            if (c == "(") {
                t = "p"
                if (isGuard(tok)) t = "guard"
                else if (tok ~ /(^|::)connect$/) t = "connect"
                else if (tok == "QTimer::singleShot") t = "timer"
                else if (overrides > 0 && guards == 0 && regions == 0 &&
                         (tok ~ /(^|::)[A-Za-z][A-Za-z0-9]*_[A-Z][A-Za-z]*$/ || tok ~ /(^|::)QueryUnload$/))
                    print "H\t" i "\t" tok "\t" ovname
                kind[++sp] = t
                if (t == "guard") { guards++; if (regions > 0) guarded[region] = 1 }
                if (t == "connect" || t == "timer") {
                    regions++; region = sp; ri[sp] = i; rj[sp] = j - length(tok); guarded[sp] = 0; work[sp] = 0
                }
            } else if (c == ")") {
                if (sp == 0) continue
                t = kind[sp]
                if (t == "guard") guards--
                if (t == "connect" || t == "timer") {
                    verdict = !guarded[sp] ? "none" : work[sp] ? "work" : "ok"
                    print "R\t" ri[sp] "\t" t "\t" verdict "\t" text(ri[sp], rj[sp], i, j)
                    regions--
                    for (region = sp - 1; region > 0 && kind[region] != "connect" && kind[region] != "timer"; region--) ;
                }
                sp--
                if (kind[sp] == "lb") body[sp] = body[sp] ")"
            } else if (c == "{") {
                t = "b"
                if (pending != "") { t = "ov"; ovname = pending; pending = ""; overrides++ }
                else if (kind[sp] == "connect" || kind[sp] == "timer") { t = "lb"; body[sp + 1] = "" }
                kind[++sp] = t
            } else if (c == "}") {
                if (sp == 0) continue
                t = kind[sp]
                if (t == "ov") overrides--
                # A lambda handed to connect()/singleShot() is one guard call, nothing before or after.
                if (t == "lb" && body[sp] !~ /^(return)?(EventGuard::run|EventGuard::guarded|handle|runHandler)\(\);?$/)
                    work[region] = 1
                sp--
                if (kind[sp] == "lb") body[sp] = body[sp] "}"
            } else if (c == ";" && pending != "" && kind[sp] != "p") {
                pending = ""
            }
            tok = ""
        }
    }
}
' "$1"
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
    while IFS=$'\t' read -r what line a b text; do
        if [ "$what" = H ]; then
            echo "$file:$line: handler $a called outside EventGuard in $b"
            bad=1
            continue
        fi
        if [ "$b" = ok ] || [[ $text =~ $closing ]] || allowed "$file" "$text"; then
            continue
        fi
        case "$a:$b" in
        connect:none) echo "$file:$line: handler connected outside EventGuard: $text" ;;
        timer:none) echo "$file:$line: timer runs its work outside EventGuard: $text" ;;
        *) echo "$file:$line: work beside the guard, outside EventGuard: $text" ;;
        esac
        bad=1
    done < <(scan "$file")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) \( -path 'src/shell/*' -o -path 'src/*/ui/*' \) 2>/dev/null | LC_ALL=C sort)

if [ $bad -eq 0 ]; then
    echo "check_handlers: every window handler runs through EventGuard"
fi
exit $bad
