// Small text and record helpers of MODULE1 shared by listings, grids, imports and exports.
#include "db/module1.h"

namespace MODULE1 {

QString TranTypeName(const QString &code)
{
    // Exact comparison: the codes are upper case and "b" is no type.
    if (code == u"B")
        return QStringLiteral("Balance");
    if (code == u"D")
        return QStringLiteral("Deposit");
    if (code == u"W")
        return QStringLiteral("Withdrawal");
    if (code == u"F")
        return QStringLiteral("Fee");
    if (code == u"T")
        return QStringLiteral("Tax");
    if (code == u"DW")
        return QStringLiteral("Deposit-W/D");
    if (code == u"BDW")
        return QStringLiteral("Balance/Dep/W/D");
    return QString();
}

QString QuoteIfSep(const QString &text, const QString &sep)
{
    if (sep.isEmpty() || !text.contains(sep))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString RemoveStr(QString &text, const QString &find)
{
    if (find.isEmpty())
        return text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, from);
        if (at < 0)
            return text;
        text.remove(at, 1);
        // The character that moved into the removed one's place is not examined again.
        from = at + 1;
    }
}

void NullProc()
{
}

} // namespace MODULE1
