// Dates and times of report lines.
#include "report/format.h"

#include <QDate>
#include <QLocale>

namespace ReportFormat {
QString dateFmt()
{
    QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    if (!fmt.contains(QLatin1String("yyyy")))
        fmt.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return fmt;
}

QString dateFmtYY()
{
    const QString shortFmt = QLocale().dateFormat(QLocale::ShortFormat);
    QChar sep = QLatin1Char('/');
    for (QChar ch : shortFmt) {
        if (!ch.isLetter()) {
            sep = ch;
            break;
        }
    }
    // Order of the day, month and year fields as they first appear.
    QString order;
    for (QChar ch : shortFmt) {
        const QChar f = ch == QLatin1Char('d')   ? 'd'
                        : ch == QLatin1Char('M') ? 'M'
                        : ch == QLatin1Char('y') ? 'y'
                                                 : QChar();
        if (!f.isNull() && !order.contains(f))
            order += f;
    }
    if (order.size() != 3)
        order = QStringLiteral("Mdy");
    QStringList parts;
    for (QChar f : order)
        parts << (f == QLatin1Char('d')   ? QStringLiteral("dd")
                  : f == QLatin1Char('M') ? QStringLiteral("MM")
                                          : QStringLiteral("yy"));
    return parts.join(sep);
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
