#!/usr/bin/env bash
# Refuses work handed to a later turn of the event loop outside the platform layer by any way but
# EventGuard::post: a timer (singleShot, a timer's timeout signal in either connect syntax,
# callOnTimeout, startTimer, a QBasicTimer), a queued call (invokeMethod or a connect with
# Qt::QueuedConnection) or a posted event (postEvent). Such work runs after the command that
# handed it over has ended, failed or not, so a write in it would pass the gate that keeps a failed
# command from writing (docs/platform.md, "Work a command posts is the command's"). src/platform/
# holds the guard itself and is not read.
#
# Calls are found by the name of what they call, however it is reached: QTimer::singleShot, a
# timer's own singleShot, an alias of QTimer, qApp->postEvent, QGuiApplication::postEvent alike.
# A site is the call itself with its own arguments: the named call, or for a timeout signal or a
# queued connection handed as an argument, the call it is handed to (the connect, the
# invokeMethod); where there is no such call (a QBasicTimer declared, a connection type kept in a
# variable) the statement.
#
# The deferred calls that may stay bare are named in ALLOWED below, each as
# "file|function|call": the call, whitespace aside, exactly as written, in that function of that
# file. A call with anything more in its own arguments (a write beside the allowed one in its
# lambda) is another call and is refused. They write nothing and must run after a failure too.
# Usage: scripts/check_deferred.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1

# Each entry with why it may stay bare.
ALLOWED='
# A line edit selecting its text once the key or click that focused it has been handled.
src/portfolios/ui/rorid.cpp|RORID::eventFilter|QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll)
src/portfolios/ui/idadd.cpp|IDAdd::eventFilter|QTimer::singleShot(0, TxtAcct, &QLineEdit::selectAll)
src/transactions/ui/multent.cpp|MultEnt::eventFilter|QTimer::singleShot(0, box, &QLineEdit::selectAll)
src/transactions/ui/portf.cpp|Portf::eventFilter|QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection)
src/graphdata/ui/graphentry.cpp|GraphEntry::eventFilter|QTimer::singleShot(0, TxtID, &QLineEdit::selectAll)
src/entry/ui/dazentry_layout.cpp|DAZEntry::TxtDte_LostFocus|QTimer::singleShot(0, box, &QLineEdit::selectAll)
# The site map closing itself after a double click.
src/shell/sitemap.cpp|DoubleClickRest::DoubleClickRest|QTimer::singleShot(QApplication::doubleClickInterval(), this, &QObject::deleteLater)
# The folder tree scrolling its current folder into sight.
src/common/ui/foldertree.cpp|FolderTree::showEvent|QTimer::singleShot(0, this, &FolderTree::keepInSight)
# The window placement moving a frame the window manager put elsewhere back where it was asked
# while the window settles, and ending its settling time: a move on the screen and properties,
# nothing stored.
src/common/ui/windowplace.cpp|ButtonGuard::eventFilter|QTimer::singleShot(SettleMs / 4, window, EventGuard::guarded([window] { frameWhereAsked(window); }))
src/common/ui/windowplace.cpp|ButtonGuard::eventFilter|QTimer::singleShot(SettleMs, window, EventGuard::guarded([window] { frameWhereAsked(window); window->setProperty(Settling, false); window->setProperty(FramePlace, QVariant()); }))
# A typing window kept after a box, raised again so the user types on in it.
src/common/ui/typedentries.cpp|TypedEntries::mayClose|QTimer::singleShot(0, window, [window] { window->raise(); window->activateWindow(); })
# The quiet of the controls of a window asking about typed entries ending on the next turn:
# nothing stored, and it must end after a failure too.
src/common/ui/typedentries.cpp|QuietLeaving::answered|QTimer::singleShot(0, this, &QuietLeaving::end)
# Keys the user typed while a box was coming, handed back in order, and the Tab that Enter stands
# for: each is delivered as input of its own, a command of its own as the key pressed would be.
src/common/ui/keyfilter.cpp|TypedAhead::giveBack|QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, key.key, key.modifiers, key.text))
src/common/ui/keyfilter.cpp|KeyFilter|QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier))
'

# One line per deferred call that no entry allows: "file:line: function: call".
found=$(find src/ -path src/platform -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sort | ALLOWED="$ALLOWED" xargs -r perl -0777 -ne '
    BEGIN {
        for (split /\n/, $ENV{ALLOWED}) {
            next if /^#/ || !/\|/;
            my ($file, $function, $call) = split /\|/, $_, 3;
            $call =~ s/\s+//g;
            $allowed{"$file|$function|$call"} = 1;
        }
    }
    my $text = $_;
    # Comments, string and character literals are no calls: blanked, their line ends kept.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|(?<![\w\x27])\x27(?:\\.|[^\x27\\\n])+\x27}
              { (my $c = $&) =~ s/[^\n]/ /g; $c }gse;
    my $n = length $text;

    # The bodies of the functions: [open, close, name], the name qualified by the classes the
    # function is defined in. A brace opens a function body when no function is open and the text
    # since the last brace or semicolon holds a parameter list and is no class, namespace or enum.
    my (@functions, @scopes, $open, $name);
    my ($last, $depth) = (-1, 0);
    for my $i (0 .. $n - 1) {
        my $c = substr($text, $i, 1);
        if ($c eq ";") {
            $last = $i;
        } elsif ($c eq "{") {
            $depth++;
            if (!defined $open) {
                my $head = substr($text, $last + 1, $i - $last - 1);
                if ($head =~ /\b(?:class|struct|union)\s+(?:\w+\s+)*?(\w+)\s*(?::[^()]*)?\z/) {
                    push @scopes, [$depth, $1];
                } elsif ($head =~ /\)/ && $head !~ /\b(?:namespace|enum)\b[^()]*\z/) {
                    ($name) = $head =~ /(~?\w+(?:\s*::\s*~?\w+)*)\s*\(/;
                    $name = join "::", (map { $_->[1] } @scopes), ($name // "");
                    $name =~ s/\s+//g;
                    $open = [$i, $depth];
                }
            }
            $last = $i;
        } elsif ($c eq "}") {
            if (defined $open && $open->[1] == $depth) {
                push @functions, [$open->[0], $i, $name];
                undef $open;
            }
            pop @scopes if @scopes && $scopes[-1][0] == $depth;
            $depth--;
            $last = $i;
        }
    }
    my $function_at = sub {
        my ($at) = @_;
        for (@functions) { return $_->[2] if $_->[0] < $at && $at < $_->[1] }
        return "";
    };
    # The end of the bracketed group that opens at $i.
    my $closing = sub {
        my ($i, $d) = (@_, 0);
        while ($i < $n) {
            my $c = substr($text, $i++, 1);
            if ($c =~ /[(\[{]/) { $d++ }
            elsif ($c =~ /[)\]}]/) { return $i if --$d == 0 }
        }
        return $n;
    };
    # The start of the name called with the "(" at $i, across its qualification: "::", "->",
    # "." and calls on the way (QCoreApplication::instance()->postEvent).
    my $callee = sub {
        my ($s) = @_;
        while (1) {
            $s-- while $s > 0 && substr($text, $s - 1, 1) =~ /\s/;
            if ($s > 0 && substr($text, $s - 1, 1) eq ")") {
                my $d = 0;
                while ($s > 0) {
                    my $c = substr($text, --$s, 1);
                    $d++ if $c eq ")";
                    last if $c eq "(" && --$d == 0;
                }
                $s-- while $s > 0 && substr($text, $s - 1, 1) =~ /\s/;
            }
            $s-- while $s > 0 && substr($text, $s - 1, 1) =~ /\w/;
            last unless substr($text, 0, $s) =~ /(?:::|->|\.)\s*\z/;
            $s -= length $&;
        }
        return $s;
    };
    # The call that holds the argument at $at, as [start, end]; without one, the statement.
    my $holder = sub {
        my ($at) = @_;
        my ($s, $d) = ($at, 0);
        while ($s > 0) {
            my $c = substr($text, $s - 1, 1);
            if ($c =~ /[)\]}]/) { $d++ }
            elsif ($c =~ /[(\[{]/) {
                if ($d == 0) {
                    return [$callee->($s - 1), $closing->($s - 1)] if $c eq "(";
                    last;
                }
                $d--;
            } elsif ($c eq ";" && $d == 0) { last }
            $s--;
        }
        $s++ while $s < $at && substr($text, $s, 1) =~ /\s/;
        my ($e, $d2) = ($at, 0);
        while ($e < $n) {
            my $c = substr($text, $e++, 1);
            if ($c =~ /[(\[{]/) { $d2++ }
            elsif ($c =~ /[)\]}]/) { $d2-- }
            elsif ($c eq ";" && $d2 <= 0) { last }
        }
        return [$s, $e];
    };

    my %seen;
    while ($text =~ /\b(singleShot|postEvent|callOnTimeout|startTimer)\s*\(|
                     \bQueuedConnection\b|&\s*(?:\w+\s*::\s*)+timeout\b|
                     \bSIGNAL\s*\(\s*timeout\b|\bQBasicTimer\b/gx) {
        my $at = $-[0];
        my $site = defined $1 ? [$callee->($+[0] - 1), $closing->($+[0] - 1)] : $holder->($at);
        next if $seen{$site->[0]}++;
        my $call = substr($text, $site->[0], $site->[1] - $site->[0]);
        (my $key = $call) =~ s/\s+//g;
        my $function = $function_at->($site->[0]);
        next if $allowed{"$ARGV|$function|$key"};
        my $line = 1 + (substr($text, 0, $site->[0]) =~ tr/\n//);
        (my $shown = $call) =~ s/\s+/ /g;
        print "$ARGV:$line: ", ($function eq "" ? "(outside a function)" : $function), ": $shown\n";
    }')
if [ -n "$found" ]; then
    echo "$found" | sed 's/$/  -- hand it over with EventGuard::post, or name it in scripts\/check_deferred.sh/'
    exit 1
fi
echo "check_deferred: no bare deferred call outside the platform layer"
