// Conversions between whole-day serial numbers and calendar dates.
//
// Reports convert day numbers to parts and back for every period, so the years 1 to 9999 take
// the Gregorian calendar's arithmetic here; QDate (the same proleptic calendar) handles the rest,
// where it has no year 0.
#include "platform/daynum.h"

namespace DayNum {
namespace {
const QDate &epoch()
{
    static const QDate e(1899, 12, 30);
    return e;
}

// Day numbers of 1 January 1 and 31 December 9999.
constexpr int FirstFast = -693593;
constexpr int LastFast = 2958465;
// Day 0 counted from 1 March of year 0 of the proleptic calendar.
constexpr int EpochFromMarch0 = 693899;

// Day number of a date of year 1 to 9999, its month 1 to 12 and its day possibly beyond the
// month's length (counted on from the month's first).
int fastDayNumber(int year, int month, int day)
{
    // Years start on 1 March, so that the leap day ends a year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400; // y >= 0
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - EpochFromMarch0 + day - 1;
}

// The date of a day number from FirstFast to LastFast.
Ymd fastDate(int dayNumber)
{
    const int z = dayNumber + EpochFromMarch0; // >= 306, 1 March of year 0 being 0
    const int era = z / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month,
            dayOfYear - (153 * mp + 2) / 5 + 1};
}

bool fast(int dayNumber)
{
    return dayNumber >= FirstFast && dayNumber <= LastFast;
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
    if (year >= 1 && year <= 9999 && day > -1000000 && day < 1000000)
        return fastDayNumber(year, m0 + 1, day);
    const QDate first(year, m0 + 1, 1);
    return fromDate(first) + day - 1;
}

Ymd ymd(int dayNumber)
{
    if (fast(dayNumber))
        return fastDate(dayNumber);
    const QDate date = toDate(dayNumber);
    return {date.year(), date.month(), date.day()};
}

int year(int dayNumber)
{
    return fast(dayNumber) ? fastDate(dayNumber).year : toDate(dayNumber).year();
}
int month(int dayNumber)
{
    return fast(dayNumber) ? fastDate(dayNumber).month : toDate(dayNumber).month();
}
int day(int dayNumber)
{
    return fast(dayNumber) ? fastDate(dayNumber).day : toDate(dayNumber).day();
}

int lastDayOfMonth(int year, int month)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return day(fromYmd(year, month + 1, 0));
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : Days[month - 1];
}

int weekday(int dayNumber)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return toDate(dayNumber).dayOfWeek() % 7 + 1;
}

} // namespace DayNum
