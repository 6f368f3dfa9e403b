#!/usr/bin/env bash
# Refuses work handed to a later turn of the event loop outside the platform layer by any way but
# EventGuard::post: a timer (QTimer::singleShot, a QTimer's timeout, callOnTimeout, startTimer), a
# queued call (QMetaObject::invokeMethod or a connect with Qt::QueuedConnection) or a posted event.
# Such work runs after the command that handed it over has ended, failed or not, so a write in it
# would pass the gate that keeps a failed command from writing (docs/platform.md, "Work a command
# posts is the command's"). src/platform/ holds the guard itself and is not read.
#
# The deferred calls that may stay bare are named in ALLOWED below, each as "file|text": a call in
# that file (or in any file for "*") whose statement holds the text. They write nothing and must run
# after a failure too.
# Usage: scripts/check_deferred.sh [root]   (root: the checkout, by default this script's parent)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1

# Each entry with why it may stay bare.
ALLOWED='
# A line edit selecting its text once the key or click that focused it has been handled.
*|&QLineEdit::selectAll
# The site map closing itself after a double click.
src/shell/sitemap.cpp|&QObject::deleteLater
# The folder tree scrolling its current folder into sight.
src/common/ui/foldertree.cpp|&FolderTree::keepInSight
# The window placement ending its settling time: a property, nothing stored.
src/common/ui/windowplace.cpp|window->setProperty(Settling, false)
# The window placement moving a frame the window manager put elsewhere back where it was asked
# while the window settles: a move on the screen, nothing stored.
src/common/ui/windowplace.cpp|frameWhereAsked(window)
# A typing window kept after a box, raised again so the user types on in it.
src/common/ui/typedentries.cpp|window->activateWindow()
# The quiet of the controls of a window asking about typed entries ending on the next turn:
# nothing stored, and it must end after a failure too.
src/common/ui/typedentries.cpp|&QuietLeaving::end
# Keys the user typed while a box was coming, handed back in order, and the Tab that Enter stands
# for: each is delivered as input of its own, a command of its own as the key pressed would be.
src/common/ui/keyfilter.cpp|new QKeyEvent(QEvent::KeyPress, key.key, key.modifiers, key.text)
src/common/ui/keyfilter.cpp|new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier)
'

# One line per deferred call that no entry allows: "file:line: statement".
found=$(find src/ -path src/platform -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sort | ALLOWED="$ALLOWED" xargs -r perl -0777 -ne '
    BEGIN {
        for (split /\n/, $ENV{ALLOWED}) { push @allowed, [split /\|/, $_, 2] if /\|/ && !/^#/ }
    }
    my $text = $_;
    # Comments and string literals are no calls: blanked, their line ends kept.
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"}{ (my $c = $&) =~ s/[^\n]/ /g; $c }gse;
    while ($text =~ /&QTimer::timeout\b|\b(?:QTimer::singleShot|QMetaObject::invokeMethod|
                        callOnTimeout|startTimer|QCoreApplication::postEvent|
                        QApplication::postEvent|Qt::QueuedConnection)\b/gx) {
        my ($at, $call) = ($-[0], $&);
        # The whole statement that holds the call: back to the end of the one before (a ";", a
        # "{", or a "}" that ends a block rather than a lambda handed on), on to its own ";",
        # across the braces of a lambda in it.
        my ($from, $depth) = ($at, 0);
        while ($from > 0) {
            my $c = substr($text, $from - 1, 1);
            last if $c eq "}" && $depth == 0 && substr($text, $from) !~ /^\s*[,)]/;
            if ($c =~ /[)\]}]/) { $depth++ }
            elsif ($c =~ /[(\[{]/) { last if $depth == 0 && $c eq "{"; $depth-- if $depth > 0 }
            elsif ($c eq ";" && $depth == 0) { last }
            $from--;
        }
        my $to = $from;
        $depth = 0;
        while ($to < length($text)) {
            my $c = substr($text, $to++, 1);
            if ($c =~ /[(\[{]/) { $depth++ }
            elsif ($c =~ /[)\]}]/) { $depth-- }
            elsif ($c eq ";" && $depth <= 0) { last }
        }
        my $statement = substr($text, $from, $to - $from);
        # An invokeMethod that runs at once is no deferred call.
        next if $call eq "QMetaObject::invokeMethod" && $statement !~ /QueuedConnection/;
        next if $call eq "Qt::QueuedConnection" && $statement =~ /QMetaObject::invokeMethod/;
        my $ok = 0;
        for my $a (@allowed) {
            $ok = 1 if ($a->[0] eq "*" || $a->[0] eq $ARGV) && index($statement, $a->[1]) >= 0;
        }
        next if $ok;
        my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
        (my $shown = $statement) =~ s/\s+/ /g;
        $shown =~ s/^ //;
        print "$ARGV:$line: $shown\n";
    }')
if [ -n "$found" ]; then
    echo "$found" | sed 's/$/  -- hand it over with EventGuard::post, or name it in scripts\/check_deferred.sh/'
    exit 1
fi
echo "check_deferred: no bare deferred call outside the platform layer"
