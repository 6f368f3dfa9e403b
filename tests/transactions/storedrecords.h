// The transactions stored in table Portf as short texts, for comparing what an entry window wrote
// with what a test expects. Header only.
#pragma once

#include "db/state.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QStringList>

namespace StoredRecords {

// One record: "'ID ' B 2024-03-31 cash tax 'memo'". Cash and Cash Tax in the layer's decimal
// text without trailing zeros; the other ten amounts add " others=0" when all are 0, nothing when
// all are Null, else their values. A Null memo shows as null.
inline QString recordText(const dao::Recordset &rs)
{
    const auto money = [](const dao::Value &v) {
        if (v.isNull())
            return QStringLiteral("null");
        QString t = v.toCurrency().toDecimalString();
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
        return t;
    };
    QString others;
    bool allZero = true;
    bool allNull = true;
    for (int f = 3; f <= 13; ++f) {
        if (f == 6)
            continue;
        const dao::Value v = rs.field(f);
        allNull = allNull && v.isNull();
        allZero = allZero && !v.isNull() && v.toCurrency().isZero();
        others += u' ' + money(v);
    }
    const QString rest = allZero ? QStringLiteral(" others=0") : allNull ? QString() : others;
    const dao::Value memo = rs.field(15);
    const QDate date = QDate(1899, 12, 30).addDays(rs.field(1).toDay());
    return u'\'' + rs.field(0).toString() + QStringLiteral("' ") + rs.field(2).toString() + u' ' +
           date.toString(Qt::ISODate) + u' ' + money(rs.field(6)) + u' ' + money(rs.field(14)) +
           rest +
           (memo.isNull() ? QStringLiteral(" null")
                          : QStringLiteral(" '") + memo.toString() + u'\'');
}

// Every record of the table in date, type, amount and memo order.
inline QStringList all()
{
    QStringList out;
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM [Portf] ORDER BY [Tran Date], [Tran Type], [Cash], [Memo]"));
    for (; !rs.eof(); rs.moveNext())
        out.append(recordText(rs));
    return out;
}

} // namespace StoredRecords
