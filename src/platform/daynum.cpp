// Conversions between whole-day serial numbers and calendar dates.
#include "platform/daynum.h"

namespace DayNum {
namespace {
const QDate &epoch()
{
    static const QDate e(1899, 12, 30);
    return e;
}
} // namespace

int fromDate(const QDate &date)
{
    return date.isValid() ? int(epoch().daysTo(date)) : 0;
}

QDate toDate(int dayNumber)
{
    return epoch().addDays(dayNumber);
}

int fromYmd(int year, int month, int day)
{
    // Normalise the month first so that month 0 or 13 roll into the neighbouring year.
    int m0 = month - 1;
    year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 = ((m0 % 12) + 12) % 12;
    const QDate first(year, m0 + 1, 1);
    return fromDate(first) + day - 1;
}

int year(int dayNumber)
{
    return toDate(dayNumber).year();
}
int month(int dayNumber)
{
    return toDate(dayNumber).month();
}
int day(int dayNumber)
{
    return toDate(dayNumber).day();
}

int weekday(int dayNumber)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return toDate(dayNumber).dayOfWeek() % 7 + 1;
}

} // namespace DayNum
