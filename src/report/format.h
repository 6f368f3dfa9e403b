// Dates and times as report lines show them, from the regional settings.
#pragma once

#include <QString>

namespace ReportFormat {

// The regional short-date format with a four-digit year (the date of headings and period lines),
// as a Qt date pattern.
QString dateFmt();
// The regional date format with two-digit day, month and year in the locale's order, such as
// "MM/dd/yy": the 8-character date cells of report lines. Its third character is the separator.
QString dateFmtYY();
// The regional time format without a time zone.
QString timeFmt();

// Reads an 8-character date cell written with dateFmtYY(); false when it is not a date.
bool isReportDate(QStringView text);

} // namespace ReportFormat
