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

struct Ymd
{
    int year;
    int month;
    int day;
};
// The date's year, month and day out of one conversion, for callers that need more than one.
Ymd ymd(int dayNumber);
int year(int dayNumber);
int month(int dayNumber);
int day(int dayNumber);
// The number of the month's last day, as day(fromYmd(year, month + 1, 0)) gives it (months
// outside 1 to 12 roll over as in fromYmd).
int lastDayOfMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday.
int weekday(int dayNumber);

} // namespace DayNum
