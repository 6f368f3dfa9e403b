// Text colour of a report line from its text: money in blue, money out red, the rest black.
#include "app/state.h"
#include "entry/state.h"
#include "report/format.h"
#include "report/rptcommon.h"

#include <QLocale>

namespace {
// Characters from 1-based column `col`, at most `n`; nothing when the column is past the end.
QString mid(const QString &line, int col, int n)
{
    if (col < 1 || col > line.size())
        return QString();
    return line.mid(col - 1, n);
}

// Reads a leading number as a plain parser does: blanks skipped, an optional sign, digits with at
// most one decimal point; reading stops at the first character that cannot belong to it.
double leadingNumber(const QString &text)
{
    QString digits;
    bool seenPoint = false;
    for (QChar ch : text) {
        if (ch == QLatin1Char(' '))
            continue;
        if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && digits.isEmpty())
            digits += ch;
        else if (ch.isDigit() && ch.unicode() < 128)
            digits += ch;
        else if (ch == QLatin1Char('.') && !seenPoint)
            seenPoint = true, digits += ch;
        else
            break;
    }
    return digits.toDouble();
}

RptColor signColor(const QString &line)
{
    const double v = leadingNumber(mid(line, 26, 28));
    return v > 0 ? RptBlue : v < 0 ? RptRed : RptBlack;
}

RptColor returnLineColor(const QString &line, int balanceCol, RptColor prevColor)
{
    const bool hasBalance =
        balanceCol < 1 || balanceCol > line.size() || !mid(line, balanceCol, 7).trimmed().isEmpty();
    if (hasBalance)
        return RptBlack;
    const QString dateFmtYY = ReportFormat::dateFmtYY();
    if (line.size() < 8 || dateFmtYY.size() < 3 || line[2] != dateFmtYY[2] ||
        !ReportFormat::isReportDate(QStringView(line).left(8)))
        return RptBlack;
    const QString amount = mid(line, 15, int(line.size())).trimmed();
    bool number = false;
    QLocale().toDouble(amount, &number);
    if (!number)
        return prevColor;
    return line.indexOf(QLatin1Char('-'), 14) >= 0 ? RptRed : RptBlue;
}

RptColor listingLineColor(const QString &line, int typeCol, RptColor prevColor)
{
    RptColor color = prevColor;
    const QString type = mid(line, typeCol, 15);
    auto is = [&type](const char *label) {
        return type == QString::fromLatin1(label).leftJustified(15, QLatin1Char(' '), true);
    };
    if (is("Withdrawal"))
        return RptRed;
    if (is("Deposit"))
        return RptBlue;
    if (is("Balance") || is("Fee") || is("Tax"))
        return RptBlack;
    if (is("Deposits"))
        color = RptBlue;
    else if (is("Withdrawals"))
        color = RptRed;
    else if (is("Fees") || is("Taxes"))
        color = RptBlack;
    else if (is("Net Dep/Withdrawals"))
        color = signColor(line);

    const QString start = line.left(16);
    if (start == QLatin1String("Total Deposits  "))
        color = RptBlue;
    else if (start == QLatin1String("Total Withdrawal"))
        color = RptRed;
    else if (start == QLatin1String("Total Fees      ") ||
             start == QLatin1String("Total Taxes     "))
        color = RptBlack;
    else if (start == QLatin1String("Total Net Dep/Wi"))
        color = signColor(line);
    return color;
}
} // namespace

namespace Common {

RptColor RptLineColor(const QString &line, int balanceCol, RptColor prevColor)
{
    if (FuncMode == Mode::DAZ || FuncMode == Mode::PfGainLoss)
        return returnLineColor(line, balanceCol, prevColor);
    return listingLineColor(line, NumSelPf > 1 ? 7 : 1, prevColor);
}

RptColor ListLineColor(const QString &line, int typeCol, RptColor prevColor)
{
    return listingLineColor(line, typeCol, prevColor);
}

} // namespace Common
