// Outer-frame placement in twips.
#include "shell/windowplace.h"

#include "app/state.h"
#include "platform/ui/screen.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace WindowPlace {

// Converts between an outer frame in twips and a client size in pixels: the frame metrics are
// taken off or added in twips, and TppX and TppY scale each axis.
void placeOuter(QWidget *window, double left, double top, double width, double height)
{
    const double clientW = width - 2.0 * BorderW;
    const double clientH = height - CaptionH - 2.0 * BorderW;
    window->move(int(std::lround(left / Screen::TppX())), int(std::lround(top / Screen::TppY())));
    // A frame smaller than its own borders still leaves a client area of one pixel.
    window->resize(std::max(1, int(std::lround(clientW / Screen::TppX()))),
                   std::max(1, int(std::lround(clientH / Screen::TppY()))));
}

double outerWidth(const QWidget *window)
{
    return double(window->width()) * Screen::TppX() + 2.0 * BorderW;
}

double outerHeight(const QWidget *window)
{
    return double(window->height()) * Screen::TppY() + CaptionH + 2.0 * BorderW;
}

} // namespace WindowPlace
