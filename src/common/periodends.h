// Calendar period ends of a day number: the last day of a month, a calendar quarter, a year.
#pragma once

namespace Common {

// The day is the last of its month (leap years counted).
bool IsMonthEnd(int date);
// The day is the last of March, June, September or December.
bool IsQuarterEnd(int date);
// The day is 31 December.
bool IsYearEnd(int date);

} // namespace Common
