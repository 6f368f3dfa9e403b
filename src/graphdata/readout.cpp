// Series colours, the read-out date and the zoom drag's dates.
#include "graphdata/readout.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"

#include <array>
#include <cmath>

namespace Common {

namespace {

// Packs red into the lowest byte, so bgr(255, 128, 0) is 0x000080FF; each part must stay within
// 0..255 or it spills into the next.
constexpr std::uint32_t bgr(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

constexpr std::array<std::uint32_t, 12> DarkColors = {
    bgr(0, 255, 0),   bgr(255, 0, 0),   bgr(255, 0, 255),   bgr(255, 255, 0),
    bgr(0, 255, 255), bgr(0, 0, 255),   bgr(255, 255, 255), bgr(0, 128, 128),
    bgr(255, 128, 0), bgr(128, 128, 0), bgr(128, 0, 0),     bgr(192, 192, 192)};
constexpr std::array<std::uint32_t, 12> LightColors = {
    bgr(0, 0, 255),   bgr(255, 0, 0),   bgr(0, 192, 0),     bgr(0, 0, 0),
    bgr(255, 0, 255), bgr(0, 126, 126), bgr(126, 126, 126), bgr(126, 0, 0),
    bgr(0, 126, 0),   bgr(0, 0, 126),   bgr(126, 0, 126),   bgr(0, 126, 126)};

} // namespace

std::uint32_t SeriesColor(int series)
{
    // Keeps the index inside the 12-entry tables. The 0 returned is also a real colour, that of
    // series 3 in the light scheme.
    if (series < 0 || series > 11)
        return 0;
    return DarkGrf ? DarkColors[size_t(series)] : LightColors[size_t(series)];
}

QString MouseDtLabel(int button, double x, int firstDay)
{
    // At x = 2.6 the right button gives firstDay + 2, any other firstDay + 3.
    const double days = button == 2 ? std::trunc(x) : std::trunc(x + 0.5);
    return formatDay(firstDay + int(days), MkrDteFmt);
}

QString MouseDtLabel2(int button, double x, int firstDay)
{
    return MouseDtLabel(button, x, firstDay);
}

void ZoomDtRange(int /*button*/, double x, double startX, int &zoomLo, int &zoomHi, int lastDay,
                 int firstDay)
{
    if (x == startX)
        return;
    // Dragged leftwards, the ends swap: with firstDay 100, a drag from 7.4 to 3.2 gives 103..108,
    // the upper end moved on to the next whole day.
    if (startX > x) {
        zoomLo = firstDay + int(std::trunc(x));
        zoomHi = firstDay + int(std::trunc(startX + 1));
        return;
    }
    // At the right edge no day is added: with a span of 30, x = 30 gives lastDay, where the other
    // branch would give the day after it.
    if (float(x) == float(lastDay - firstDay))
        zoomHi = firstDay + int(std::trunc(x));
    else
        zoomHi = firstDay + int(std::trunc(x + 1));
}

} // namespace Common
