// A window's and a control's placement in twips, as the layout routines read and set it.
#pragma once

class QWidget;

namespace Common {

// A window's outer height and width: its client area plus the caption bar and borders measured
// at start-up (CaptionH and two BorderW down, two BorderW across). Setting the height sizes the
// client area to the height less the frame. Layouts that end a window NonClientH below a control
// thus leave two pixels and 60 twips of room under it.
int formHeight(const QWidget *form);
void setFormHeight(QWidget *form, int twips);
int formWidth(const QWidget *form);
int formTop(const QWidget *form);

// A control's place in its container and its size.
int ctlLeft(const QWidget *w);
int ctlTop(const QWidget *w);
int ctlWidth(const QWidget *w);
int ctlHeight(const QWidget *w);
void setCtlLeft(QWidget *w, int twips);
void setCtlTop(QWidget *w, int twips);
void setCtlWidth(QWidget *w, int twips);
void setCtlHeight(QWidget *w, int twips);
// Moves and sizes in one step.
void setCtlGeometry(QWidget *w, int left, int top, int width, int height);

} // namespace Common
