// Regional number and date formats: reading them from the locale, formatting and reading dates.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

namespace Common {

// The five regional keys the formats are built from, as texts; an empty text is a missing key.
struct IntlProfile
{
    QString sDecimal;
    QString sThousand;
    QString sCurrency;
    QString sShortDate; // only its first letter (d, M or y, any case) is used
    QString sDate;      // the date separator
};

// The keys as the given locale has them.
IntlProfile intlProfileFrom(const QLocale &locale);

// Fills DecSep, ThouSep, CurrSym, DateFmt, DateFmtYY and MkrDteFmt. Without an argument the
// process's locale is read: the system locale, unless a test has pinned one with
// QLocale::setDefault.
void ReadIntlSettings();
void ReadIntlSettings(const QLocale &locale);
void ReadIntlSettings(const IntlProfile &profile);

// A date format of this module ("DD.MM.YYYY", "YY-M-D", ...) in QDate's pattern letters.
QString qtDateFormat(QStringView fmt);
// A day number written with one of the formats DateFmt, DateFmtYY, MkrDteFmt.
QString formatDay(int dayNumber, QStringView fmt);

// Years 0 to 99 as typed: 0-29 are 2000-2029, 30-99 are 1930-1999.
int expandTwoDigitYear(int year);

// Reads a typed date in the regional order of DateFmt: two or three groups of digits separated
// by "/", "-", "." or blanks. Without a year the current year (of the Clock) is taken; a year of
// one or two digits follows expandTwoDigitYear; a first group of four digits is the year
// whatever the regional order. Nothing for a text that is not a valid date.
std::optional<int> parseRegionalDate(QStringView text);

} // namespace Common

namespace MODULE1 {
// Every character of code 1 in text becomes the transfer format's field separator (a Tab where
// the decimal separator is a comma, else a comma).
QString RestoreSep(QString &text);
} // namespace MODULE1
