// Calendar period ends of a day number.
#include "common/periodends.h"

#include "platform/daynum.h"

namespace Common {

bool IsMonthEnd(int date)
{
    // The last day of a month is the one before the first of the next.
    return DayNum::day(date + 1) == 1;
}

bool IsQuarterEnd(int date)
{
    return DayNum::month(date) % 3 == 0 && IsMonthEnd(date);
}

bool IsYearEnd(int date)
{
    const DayNum::Ymd d = DayNum::ymd(date);
    return d.month == 12 && d.day == 31;
}

} // namespace Common
