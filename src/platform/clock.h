// The clock: today and now, fixed to a chosen moment in tests.
#pragma once

#include <QDate>
#include <QDateTime>

namespace Clock {

QDateTime now();
QDate today();
// Today as a day number (DayNum).
int todayNum();

// Makes now() return moment until another call; an invalid moment lets the real clock run again.
void setFixedNow(const QDateTime &moment);

} // namespace Clock
