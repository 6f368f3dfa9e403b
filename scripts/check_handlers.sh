#!/usr/bin/env bash
# Checks that every path on which a window runs a handler goes through EventGuard (docs/platform.md,
# "Event handlers that never end the program"), in src/shell/ and the ui/ folders:
#   - connect(): the slot is EventGuard::guarded(), or a lambda whose whole body is one call of
#     EventGuard::run() or of the window's own wrapper around it (handle() of the transaction
#     windows, DAZMain::runHandler()); work before or after that call runs unguarded;
#   - QTimer::singleShot(), QMetaObject::invokeMethod(), addAction() and new QShortcut(): the same
#     rule for the work they are handed (a lambda, a member function, a method named in a text);
#     an addAction() or a QShortcut without work of its own is not read (its signal's connect()
#     is);
#   - event overrides (keyPressEvent, closeEvent, eventFilter, any Class::...Event() and
#     Class::event(), and the same overrides written inside their class): every handler they
#     call, a routine named as the windows name their handlers (Control_Event: CmdOK_Click,
#     TxtID_LostFocus, Form_Unload; and QueryUnload), is called inside one of those guards.
# Outside stay only
#   - the slots that close a window or end a wait (accept, reject, close, deleteLater, quit) and
#     the line edits' selectAll: they read no data and throw nothing;
#   - the statements of the allowance list below, which carry no user action.
# A handler an override reaches through another routine of its window is not seen: the check reads
# names, not calls.
# Usage: scripts/check_handlers.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The allowance list: file (from root) | the whole statement | the reason. The statement is
# compared without its comments and blanks, so a change to it (another signal, another slot, more
# work) takes it off the list; an entry whose file holds no such statement any more is reported.
allowance=(
    "src/common/ui/keyfilter.cpp|
     connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_accepted = t; })
     |the key filter notes the text it last let through: its own bookkeeping, no user handler"
    "src/platform/ui/grid.cpp|
     connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozenView->horizontalScrollBar(),
             &QScrollBar::setValue)
     |the frozen column follows the grid's scrolling: layout only"
    "src/platform/ui/grid.cpp|
     connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView,
             [this](int value) { if (value != 0) m_frozenView->verticalScrollBar()->setValue(0); })
     |the frozen column stays at its top: layout only"
    "src/platform/ui/grid.cpp|
     connect(horizontalHeader(), &QHeaderView::sectionResized, this,
             [this](int col, int, int size) { m_frozenView->setColumnWidth(col, size); })
     |the frozen column keeps the grid's width: layout only"
    "src/db/ui/cnvfrm.cpp|
     connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
         const auto onTheWay = [&loaded](const QString &path) {
             return path == loaded || path.startsWith(DbCopy::withSlash(loaded));
         };
         if (!m_dataReached && onTheWay(m_dataPath)) {
             showFolder(DirData, m_dataPath);
             m_dataReached = loaded == m_dataPath;
         }
         if (!m_targReached && onTheWay(m_targPath)) {
             showFolder(DirTarg, m_targPath);
             m_targReached = loaded == m_targPath;
         }
     })
     |the folder model finished reading a folder: no user action, layout only"
    "src/entry/ui/dazentry.cpp|
     connect(up, &QToolButton::clicked, this, &UpDown::upClick)
     |the up-down control hands its arrows' clicks on as its own signals, which the window guards"
    "src/entry/ui/dazentry.cpp|
     connect(down, &QToolButton::clicked, this, &UpDown::downClick)
     |the up-down control hands its arrows' clicks on as its own signals, which the window guards"
    "src/platform/ui/dialogs.cpp|
     QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *, QWidget *now) {
         if (now != nullptr) lastOwner() = now->window();
     })
     |the dialogs note which window last had the keyboard: bookkeeping, no user action"
    "src/shell/dazmain.cpp|
     connect(esc, &QShortcut::activated, cmdExit, &QPushButton::click)
     |Escape clicks the Exit button, whose handler is guarded"
    "src/shell/menutree.cpp|
     QObject::connect(menu, &QMenu::aboutToShow, menu, menuOpened)
     |the main window passes its menu handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|
     QObject::connect(action, &QAction::triggered, action,
                      [dispatch, array, index] { dispatch(array, index); })
     |the main window passes its menu handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|
     QObject::connect(tool, &QToolButton::clicked, tool, [onButton, key] { onButton(key); })
     |the main window passes its toolbar handlers already guarded (DAZMain::runHandler)"
    "src/shell/menutree.cpp|
     QObject::connect(item, &QAction::triggered, item, [onEntry, entryKey] { onEntry(entryKey); })
     |the main window passes its toolbar handlers already guarded (DAZMain::runHandler)"
    "src/platform/ui/messagebox.cpp|
     QTimer::singleShot(0, owner, [owner, hadFocus = QPointer<QWidget>(hadFocus), shownBefore] {
         const QWidget *modal = QApplication::activeModalWidget();
         if (!owner->isVisible() || (modal && modal != owner) || QApplication::activePopupWidget())
             return;
         const QWidgetList shownNow = shownWindows();
         for (QWidget *w : shownNow)
             if (!shownBefore.contains(w) && w->windowType() != Qt::ToolTip)
                 return;
         owner->raise();
         owner->activateWindow();
         QWidget *focus = owner->focusWidget();
         if ((!focus || !focus->isVisible()) && hadFocus && hadFocus->window() == owner &&
             hadFocus->isVisible() && hadFocus->isEnabled())
             focus = hadFocus;
         if (focus)
             focus->setFocus(Qt::ActiveWindowFocusReason);
     })
     |the message service gives the keyboard back once its box is gone: focus only, and a guard would show its failure in another box"
)

# A closing slot, or a line edit's selectAll (also queued through invokeMethod()).
closing='&(QDialog::accept|QDialog::reject|QWidget::close|QObject::deleteLater|QEventLoop::quit|QLineEdit::selectAll)([[:space:]]*,[[:space:]]*Qt::QueuedConnection)?[[:space:]]*\)$'

# What a file holds for the check, one finding a line (comments and the insides of string and
# character literals blanked first, parentheses and braces counted):
#   R<TAB>line<TAB>kind<TAB>ok|none|work<TAB>statement<TAB>statement without comments
#       kind: connect, timer, invoke, action, shortcut; none: no guard; work: work beside the
#       guard. An invoke, action or shortcut statement that hands over no work is not written.
#   H<TAB>line<TAB>handler<TAB>override                           a handler called unguarded
scan() {
    awk '
function clean(s,    out, kept, i, n, c, q) {
    out = ""; kept = ""; n = length(s); i = 1
    while (i <= n) {
        c = substr(s, i, 1)
        if (inblock) {
            if (c == "*" && substr(s, i + 1, 1) == "/") { out = out "  "; kept = kept "  "; i += 2; inblock = 0; continue }
            out = out " "; kept = kept " "; i++; continue
        }
        if (c == "/" && substr(s, i + 1, 1) == "/") { while (i <= n) { out = out " "; kept = kept " "; i++ }; break }
        if (c == "/" && substr(s, i + 1, 1) == "*") { out = out "  "; kept = kept "  "; i += 2; inblock = 1; continue }
        if (c == "\"" || c == "'\''") {
            q = c; out = out c; kept = kept c; i++
            while (i <= n) {
                c = substr(s, i, 1)
                if (c == "\\") { out = out (i < n ? "  " : " "); kept = kept substr(s, i, 2); i += 2; continue }
                if (c == q) { out = out c; kept = kept c; i++; break }
                out = out " "; kept = kept c; i++
            }
            continue
        }
        out = out c; kept = kept c; i++
    }
    K[NR] = kept
    return out
}
function text(A, i0, j0, i1, j1,    t, k) {
    if (i0 == i1) return substr(A[i0], j0, j1 - j0 + 1)
    t = substr(A[i0], j0)
    for (k = i0 + 1; k < i1; k++) t = t " " A[k]
    t = t " " substr(A[i1], 1, j1)
    gsub(/[ \t]+/, " ", t)
    return t
}
function isGuard(name) {
    return name == "EventGuard::run" || name == "EventGuard::guarded" || name == "handle" ||
           name == "runHandler"
}
function regionKind(name) {
    if (name ~ /(^|::)connect$/) return "connect"
    if (name == "QTimer::singleShot") return "timer"
    if (name == "QMetaObject::invokeMethod") return "invoke"
    if (name ~ /(^|::)addAction$/) return "action"
    if (name == "QShortcut") return "shortcut"
    return ""
}
function isRegion(k) {
    return k == "connect" || k == "timer" || k == "invoke" || k == "action" || k == "shortcut"
}
{ R[NR] = $0; L[NR] = clean($0) }
END {
    sp = 0; guards = 0; overrides = 0; regions = 0; pending = ""; cls = ""
    for (i = 1; i <= NR; i++) {
        line = L[i]
        if (match(line, /^[ \t]*(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*/) && line !~ /;[ \t]*$/) {
            cls = substr(line, 1, RLENGTH)
            sub(/^.*[ \t]/, "", cls)
        }
        if (match(line, /^[A-Za-z][^;=]*[A-Za-z0-9_]+::(eventFilter|event|[a-z][A-Za-z]*Event)\(/)) {
            pending = substr(line, 1, RLENGTH - 1)
            sub(/^.*[ *&]/, "", pending)
        } else if (match(line, /^[ \t]+(virtual[ \t]+)?(void|bool)[ \t]+(eventFilter|event|[a-z][A-Za-z]*Event)\(/)) {
            # An override written inside its class.
            pending = substr(line, 1, RLENGTH - 1)
            sub(/^.*[ \t]/, "", pending)
            if (cls != "") pending = cls "::" pending
        }
        tok = ""; pre = ""
        n = length(line)
        for (j = 1; j <= n; j++) {
            c = substr(line, j, 1)
            if (c ~ /[A-Za-z0-9_:]/) {
                if (tok == "") pre = j > 1 ? substr(line, j - 1, 1) : ""
                tok = tok c; if (kind[sp] == "lb") body[sp] = body[sp] c; continue
            }
            # A member function handed over (&Class::name) is work a statement runs; so is the
            # text that names a method for invokeMethod().
            if (regions > 0 && pre == "&" && tok ~ /::/) work_handed[region] = 1
            if (regions > 0 && c == "\"" && kind[sp] == "invoke") work_handed[region] = 1
            if (kind[sp] == "lb" && c !~ /[ \t}]/) body[sp] = body[sp] c
            if (c == "(") {
                t = "p"
                r = regionKind(tok)
                if (isGuard(tok)) t = "guard"
                else if (r != "") t = r
                else if (overrides > 0 && guards == 0 && regions == 0 &&
                         (tok ~ /(^|::)[A-Za-z][A-Za-z0-9]*_[A-Z][A-Za-z]*$/ || tok ~ /(^|::)QueryUnload$/))
                    print "H\t" i "\t" tok "\t" ovname
                kind[++sp] = t
                if (t == "guard") { guards++; if (regions > 0) { guarded[region] = 1; work_handed[region] = 1 } }
                if (isRegion(t)) {
                    regions++; region = sp; ri[sp] = i; rj[sp] = j - length(tok); guarded[sp] = 0; work[sp] = 0
                    work_handed[sp] = (r == "connect" || r == "timer")
                }
            } else if (c == ")") {
                if (sp == 0) { tok = ""; continue }
                t = kind[sp]
                if (t == "guard") guards--
                if (isRegion(t)) {
                    verdict = !guarded[sp] ? "none" : work[sp] ? "work" : "ok"
                    if (work_handed[sp])
                        print "R\t" ri[sp] "\t" t "\t" verdict "\t" text(R, ri[sp], rj[sp], i, j) "\t" text(K, ri[sp], rj[sp], i, j)
                    regions--
                    for (region = sp - 1; region > 0 && !isRegion(kind[region]); region--) ;
                }
                sp--
                if (kind[sp] == "lb") body[sp] = body[sp] ")"
            } else if (c == "{") {
                t = "b"
                if (pending != "") { t = "ov"; ovname = pending; pending = ""; overrides++ }
                else if (isRegion(kind[sp])) { t = "lb"; body[sp + 1] = ""; work_handed[sp] = 1 }
                kind[++sp] = t
            } else if (c == "}") {
                if (sp == 0) { tok = ""; continue }
                t = kind[sp]
                if (t == "ov") overrides--
                # A lambda handed over is one guard call, nothing before or after.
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

squeeze() { # a statement without its blanks
    local s=$1
    printf '%s' "${s//[[:space:]]/}"
}

declare -A used=()
allowed() { # file statement-without-comments
    local i entry rest
    for i in "${!allowance[@]}"; do
        entry=${allowance[$i]}
        [ "$1" = "${entry%%|*}" ] || continue
        rest=${entry#*|}
        if [ "$(squeeze "$2")" = "$(squeeze "${rest%|*}")" ]; then
            used[$i]=1
            return 0
        fi
    done
    return 1
}

bad=0
cd "$root" || exit 1
files=$(find src -type f \( -name '*.cpp' -o -name '*.h' \) \( -path 'src/shell/*' -o -path 'src/*/ui/*' \) 2>/dev/null | LC_ALL=C sort)
while IFS= read -r file; do
    [ -n "$file" ] || continue
    while IFS=$'\t' read -r what line a b text kept; do
        if [ "$what" = H ]; then
            echo "$file:$line: handler $a called outside EventGuard in $b"
            bad=1
            continue
        fi
        if [ "$b" = ok ] || [[ $text =~ $closing ]] || allowed "$file" "$kept"; then
            continue
        fi
        case "$a:$b" in
        connect:none) echo "$file:$line: handler connected outside EventGuard: $text" ;;
        timer:none) echo "$file:$line: timer runs its work outside EventGuard: $text" ;;
        invoke:none) echo "$file:$line: invoked work runs outside EventGuard: $text" ;;
        action:none) echo "$file:$line: menu action runs its work outside EventGuard: $text" ;;
        shortcut:none) echo "$file:$line: shortcut runs its work outside EventGuard: $text" ;;
        *) echo "$file:$line: work beside the guard, outside EventGuard: $text" ;;
        esac
        bad=1
    done < <(scan "$file")
done <<<"$files"

# An entry whose file is here but holds no such statement any more.
for i in "${!allowance[@]}"; do
    entry=${allowance[$i]}
    file=${entry%%|*}
    if [ -f "$file" ] && [ -z "${used[$i]:-}" ]; then
        rest=${entry#*|}
        echo "$file: allowance entry matches no statement: $(squeeze "${rest%|*}" | cut -c1-80)"
        bad=1
    fi
done

if [ $bad -eq 0 ]; then
    echo "check_handlers: every window handler runs through EventGuard"
fi
exit $bad
