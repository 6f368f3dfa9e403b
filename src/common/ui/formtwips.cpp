// Window and control placement in twips over pixel geometry.
#include "common/ui/formtwips.h"

#include "app/state.h"
#include "platform/ui/screen.h"

#include <QWidget>

namespace Common {

namespace {

// The caption bar and the two borders; NonClientH adds two pixels and 60 twips of room to these.
int frameHeight()
{
    // Both values are in twips, like the results they are added to.
    return CaptionH + 2 * BorderW;
}

} // namespace

int formHeight(const QWidget *form)
{
    return Screen::pixelsToTwipsY(form->height()) + frameHeight();
}

void setFormHeight(QWidget *form, int twips)
{
    // A height smaller than the frame still leaves a client area one pixel high. With a frame of
    // 400 twips and 15 twips to the pixel, a height of 3400 gives a client area of 200 pixels.
    form->resize(form->width(), qMax(1, Screen::twipsToPixelsY(twips - frameHeight())));
}

int formWidth(const QWidget *form)
{
    return Screen::pixelsToTwipsX(form->width()) + 2 * BorderW;
}

int formTop(const QWidget *form)
{
    // For a window this is the top of its caption bar on the screen; for a form embedded in
    // another widget it is the place within that widget.
    return Screen::pixelsToTwipsY(form->isWindow() ? form->frameGeometry().y() : form->y());
}

int ctlLeft(const QWidget *w)
{
    return Screen::pixelsToTwipsX(w->x());
}

int ctlTop(const QWidget *w)
{
    return Screen::pixelsToTwipsY(w->y());
}

int ctlWidth(const QWidget *w)
{
    return Screen::pixelsToTwipsX(w->width());
}

int ctlHeight(const QWidget *w)
{
    return Screen::pixelsToTwipsY(w->height());
}

void setCtlLeft(QWidget *w, int twips)
{
    w->move(Screen::twipsToPixelsX(twips), w->y());
}

void setCtlWidth(QWidget *w, int twips)
{
    // A negative width from a caller's subtraction becomes zero.
    w->resize(qMax(0, Screen::twipsToPixelsX(twips)), w->height());
}

void setCtlTop(QWidget *w, int twips)
{
    w->move(w->x(), Screen::twipsToPixelsY(twips));
}

void setCtlHeight(QWidget *w, int twips)
{
    w->resize(w->width(), qMax(0, Screen::twipsToPixelsY(twips)));
}

void setCtlGeometry(QWidget *w, int left, int top, int width, int height)
{
    // The position may be negative, but the size is held at zero or more.
    w->setGeometry(Screen::twipsToPixelsX(left), Screen::twipsToPixelsY(top),
                   qMax(0, Screen::twipsToPixelsX(width)), qMax(0, Screen::twipsToPixelsY(height)));
}

} // namespace Common
