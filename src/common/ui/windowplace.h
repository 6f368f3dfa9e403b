// Places a top-level window by its outer frame in twips, as the shell's windows give it; keeps
// the windows the program opens clear of the buttons, lists and grids of the windows already open.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace WindowPlace {

// Moves and sizes the window so that its outer frame (client area, caption bar CaptionH and two
// borders BorderW) has this place and size in twips.
void placeOuter(QWidget *window, double left, double top, double width, double height);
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

// From now on every window the program shows beside others (not a modal box, not a pop-up) is
// moved by clearOfButtons() off the push buttons, lists and grids of the windows open at that
// moment. The program
// calls it once at start-up.
void keepButtonsClear();

} // namespace WindowPlace
