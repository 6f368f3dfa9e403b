// Series colours of the two graph colour schemes, the read-out date under the mouse and the
// dates of a zoom drag.
#pragma once

#include <QString>
#include <cstdint>

namespace Common {

// Colour of series `series` (0..11) in the scheme of DarkGrf, as 0x00BBGGRR; 0 (black) for any
// other number.
std::uint32_t SeriesColor(int series);
// The date x days (mouse position) after firstDay in MkrDteFmt: whole days for the right button
// (2), rounded half up for any other.
QString MouseDtLabel(int button, double x, int firstDay);
QString MouseDtLabel2(int button, double x, int firstDay);
// The dates of a right-button drag from startX to x (days from firstDay). zoomLo is already the
// date under the mouse-down point and x limited to the graph's span.
void ZoomDtRange(int button, double x, double startX, int &zoomLo, int &zoomHi, int lastDay,
                 int firstDay);

} // namespace Common
