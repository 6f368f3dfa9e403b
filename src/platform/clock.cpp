// The clock: the system's local time unless a test fixed it.
#include "platform/clock.h"

#include "platform/daynum.h"

namespace Clock {
namespace {
QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

int todayNum()
{
    return DayNum::fromDate(today());
}

void setFixedNow(const QDateTime &moment)
{
    fixedMoment() = moment;
}

} // namespace Clock
