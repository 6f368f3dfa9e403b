// Today's date for the date helpers.
#include "common/today.h"

#include "platform/daynum.h"

#include <QDate>

namespace Common {

namespace {
int fixedToday = 0;
} // namespace

int today()
{
    return fixedToday != 0 ? fixedToday : DayNum::fromDate(QDate::currentDate());
}

void setTodayForTests(int dayNumber)
{
    fixedToday = dayNumber;
}

} // namespace Common
