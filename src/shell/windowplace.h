// Places a top-level window by its outer frame in twips, as the shell's windows give it.
#pragma once

class QWidget;

namespace WindowPlace {

// Moves and sizes the window so that its outer frame (client area, caption bar CaptionH and two
// borders BorderW) has this place and size in twips.
void placeOuter(QWidget *window, double left, double top, double width, double height);
// The window's outer width and height in twips, from its client size and the frame metrics.
double outerWidth(const QWidget *window);
double outerHeight(const QWidget *window);

} // namespace WindowPlace
