// Whole-day serial numbers: day 0 is 30 December 1899, so 1 January 2000 is 36526.
#pragma once

#include <QDate>

namespace DayNum {

// Day number of a valid date; an invalid date gives 0.
int fromDate(const QDate &date);
QDate toDate(int dayNumber);
// Day number of year/month/day; out-of-range month or day roll over as calendar arithmetic does
// (month 13 of 2000 is January 2001, day 0 is the last day of the month before).
int fromYmd(int year, int month, int day);

int year(int dayNumber);
int month(int dayNumber);
int day(int dayNumber);
// 1 = Sunday ... 7 = Saturday.
int weekday(int dayNumber);

} // namespace DayNum
