// Screen metrics from the primary screen's logical resolution.
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace Screen {
namespace {

// Converts twips to pixels and back, each axis with its own whole number of twips per pixel. That
// number is worked out anew at each call, unless a fixed one is set.
constexpr int TwipsPerInch = 1440;
constexpr int StandardTpp = 15;

int fixedX = 0;
int fixedY = 0;

int fromDpi(qreal dpi)
{
    // Written as a negation so that NaN is caught too.
    if (!(dpi > 0))
        return StandardTpp;
    // 96 dpi gives 15 and 144 dpi gives 10; the minimum of 1 keeps the pixel conversions from
    // dividing by zero.
    return qMax(1, qRound(TwipsPerInch / dpi));
}

QScreen *primaryScreen()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

} // namespace

int TppX()
{
    if (fixedX > 0)
        return fixedX;
    const QScreen *screen = primaryScreen();
    return screen ? fromDpi(screen->logicalDotsPerInchX()) : StandardTpp;
}

int TppY()
{
    if (fixedY > 0)
        return fixedY;
    const QScreen *screen = primaryScreen();
    return screen ? fromDpi(screen->logicalDotsPerInchY()) : StandardTpp;
}

int twipsToPixelsX(double twips)
{
    return qRound(twips / TppX());
}

int twipsToPixelsY(double twips)
{
    return qRound(twips / TppY());
}

int pixelsToTwipsX(int pixels)
{
    return pixels * TppX();
}

int pixelsToTwipsY(int pixels)
{
    return pixels * TppY();
}

// Zero or a negative value hands that axis back to the screen.
void setTwipsPerPixelForTest(int x, int y)
{
    fixedX = x;
    fixedY = y;
}

} // namespace Screen
