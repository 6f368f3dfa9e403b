// Dates and times of report lines.
#include "report/format.h"

#include "common/regional.h"
#include "common/state.h"

#include <QDate>
#include <QLocale>

namespace ReportFormat {
QString dateFmt()
{
    return Common::qtDateFormat(DateFmt);
}

QString dateFmtYY()
{
    // Kept unquoted so that every character stands at its column: the separator is never a letter.
    QString fmt = DateFmtYY;
    fmt.replace(QLatin1Char('D'), QLatin1Char('d')).replace(QLatin1Char('Y'), QLatin1Char('y'));
    return fmt;
}

QString timeFmt()
{
    QString fmt = QLocale().timeFormat(QLocale::LongFormat);
    fmt.remove(QLatin1Char('t'));
    return fmt.trimmed();
}

bool isReportDate(QStringView text)
{
    const QString fmt = dateFmtYY();
    if (text.size() != 8 || fmt.size() != 8)
        return false;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 8; i += 3) {
        bool ok = false;
        const int v = text.mid(i, 2).toInt(&ok);
        if (!ok || !text[i].isDigit() || !text[i + 1].isDigit())
            return false;
        (fmt[i] == QLatin1Char('d') ? day : fmt[i] == QLatin1Char('M') ? month : year) = v;
        if (i + 2 < 8 && text[i + 2] != fmt[i + 2])
            return false;
    }
    // Two-digit years: a century year that is a leap year keeps 29 February valid.
    return QDate::isValid(2000 + year, month, day);
}

} // namespace ReportFormat
