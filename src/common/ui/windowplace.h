// Places a top-level window by its outer frame in twips, as the shell's windows give it; keeps
// the windows the program opens clear of the buttons, lists and grids of the windows already open.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace WindowPlace {

// Moves the window so that its outer frame's top-left corner is there (screen pixels), also while
// the window manager has not framed it yet.
void moveFrame(QWidget *window, const QPoint &topLeft);
// Moves and sizes the window so that its outer frame (client area, caption bar CaptionH and two
// borders BorderW) has this place and size in twips.
void placeOuter(QWidget *window, double left, double top, double width, double height);
// The window's outer frame on the screen as the window system has it now (none before the window
// manager frames it). The toolkit's own record of a window's frame can date from before the
// framing: under twm it showed no frame for as long as Report Setup was open.
QRect frameOf(const QWidget *window);
// Whether the window was shown and the window system does not show it yet where and as large as
// it was asked to be: the window manager has not framed it, or gave it another place or size,
// which is asked for again. However loaded the machine, no time is counted.
bool settling(const QWidget *window);
// The window's own layout has placed its controls for the window's present size, or for its
// width or height alone where the layout depends on that alone.
void markLaidOut(QWidget *window, Qt::Orientations by = Qt::Horizontal | Qt::Vertical);
// Whether the window stands as it was laid out: shown, settled, and at the size its layout last
// placed its controls for (markLaidOut).
bool laidOut(const QWidget *window);
// Every setting measured from a window (its width, its columns' widths) is stored through here,
// and only while laidOut(window): a window the window manager framed at another size than its
// content's (Ctrl+T at 640 pixels, laid out for 989), or not settled yet, stores nothing, and
// the next opening does not come up clipped. Returns whether it stored the value.
bool saveMeasured(const QWidget *window, const QString &key, const QString &value);

// The window's outer width and height in twips, from its client size and the frame metrics.
double outerWidth(const QWidget *window);
double outerHeight(const QWidget *window);

// Where a window whose outer frame would be `wanted` goes so that it covers none of `buttons` (the
// screen rectangles of the other open windows' push buttons and of the lists and grids a user
// picks from, as the portfolio list): its own place when that covers none;
// else, on `screen`, against the edge of another window or of a button, the place that covers
// the fewest buttons, then the least of the `others` (the other windows' frames), then lies
// nearest to its own place: beside the others when there is room, else over them clear of their
// buttons. Returns the frame's new top-left corner.
QPoint clearOfButtons(const QRect &wanted, const QList<QRect> &buttons, const QList<QRect> &others,
                      const QRect &screen);

// Where a window whose outer frame would be `wanted`, and that may be made as small as `smallest`,
// goes on `screen` beside `window` (the frame of the window it serves, with `controls`, that
// window's buttons, lists and the control the user works in): clear of the window where the
// screen has room, as large as it can be there and nearest to `wanted`'s top-right corner; where
// it has none, covering the fewest of the controls. Among places alike in that, the one covering
// the fewest of `otherControls` (those of the other windows open), then shortened and narrowed
// the least, then covering the least of the window. Returns the new frame.
QRect besideWindow(const QRect &wanted, const QSize &smallest, const QRect &window,
                   const QList<QRect> &controls, const QList<QRect> &otherControls,
                   const QRect &screen);
// The screen rectangles of the window's push buttons, check boxes and options, drop-down lists,
// boxes the user types into and the lists and grids a user picks from: shown and not lying under
// another control (a button kept behind a frame, or placed out of sight, does not count).
QList<QRect> reachableControls(QWidget *window);

// Where a window whose outer frame would be `frame` goes on `screen` (the screen's available
// area): moved `step` right and down while its top-left corner falls on one of `sameKind` (the
// corners of the other open windows of its kind), so that such windows cascade; below `banner`
// (the main window's banner, in screen pixels; empty for none) when it would cover it and there
// is room below it, else at least below the toolbar above the banner when there is room for
// that; and wholly on the screen. Returns the new frame, of the same size.
QRect settled(const QRect &frame, const QRect &screen, const QRect &banner,
              const QList<QPoint> &sameKind, int step);
// A dialog's frame of this size centred on its owner's frame and kept on the screen.
QRect centred(const QSize &frame, const QRect &owner, const QRect &screen);

// From now on every window the program shows beside others (not a modal box, not a pop-up) is
// placed by settled() and moved by clearOfButtons() off the push buttons, lists and grids of the
// windows open at that moment, and every dialog with an owner is centred on it (centred()). A
// window that has been open before in the run (known by its object name and caption; the main
// window places itself) opens where it was last left instead, kept on the screen, while no other
// window of its name is open. The program calls it once at start-up.
void keepButtonsClear();
// The setting that keeps where the window was last left, between runs: its name and "Place" (and
// its caption, for a window of several faces), holding "left,top" of its frame in twips.
QString placeSetting(const QWidget *window);
// The width of a caption in a caption bar, in pixels: in the bold form of the program's font (the
// window manager's own font is not known to the program). Every window shown is made as wide as
// its caption and six caption-bar heights for the bar's buttons and pattern, where the screen
// has room.
int captionWidth(const QString &caption);
// Forgets where the windows were left in this run, as at a new start: what the settings keep is
// read again.
void forgetPlaces();
// A window with one place of its own (the help, docked at the screen's right edge): the rule
// above leaves it where it puts itself, modal or not, and only keeps it on the screen.
void placesItself(QWidget *window);

} // namespace WindowPlace
