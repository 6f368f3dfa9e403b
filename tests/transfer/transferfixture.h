// Shared set-up of the import tests: records put in hand and staged, and rows read back whole.
#pragma once

#include "app/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "support/dbfixture.h"
#include "transfer/staging.h"
#include "transfer/state.h"

#include <QDate>
#include <QStringList>

namespace TransferFixture {

// The portfolios chosen for an export, in order.
inline void selectIds(const QStringList &ids)
{
    SelPfIDs.assign(1, QString());
    for (const QString &id : ids)
        SelPfIDs.push_back(id);
    NumSelPf = int(ids.size());
}

inline Currency money(const QString &text)
{
    return text.isEmpty() ? Currency() : Currency::fromDecimalString(text);
}

// Stages a converted record: date "yyyy-MM-dd" ("" for day 0), amount and tax as decimal text;
// `name` names a new portfolio.
inline void stage(const QString &id, const QString &date, const QString &type,
                  const QString &amount, const QString &tax = QString(),
                  const QString &memo = QString(), const QString &name = QString())
{
    ImportStaging::AddTempRec({id, date.isEmpty() ? 0 : DbFixture::day(date), type, money(amount),
                               money(tax), memo, name});
}

// One value as the comparisons show it: "~" for Null, the day number of a date, amounts as
// exact decimals.
inline QString cellText(const dao::Recordset &rs, int field)
{
    if (rs.isNull(field))
        return QStringLiteral("~");
    const dao::Value value = rs.field(field);
    if (value.kind() == dao::Value::Kind::Currency)
        return value.toCurrency().toDecimalString();
    return value.toString();
}

// Every row of a table or query, fields joined by "|", in the query's order.
inline QStringList rowsOf(dao::Database &db, const QString &sql)
{
    QStringList rows;
    dao::Recordset rs = db.openSnapshot(sql);
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f)
            cells << cellText(rs, f);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Portf in key order, rows of one key in the order they were stored.
inline QStringList portfRows()
{
    return rowsOf(TranDb, QStringLiteral("SELECT * FROM Portf ORDER BY [PF ID], [Tran Date], "
                                         "[Tran Type], _rowid_"));
}

inline QStringList nameInfoRows()
{
    return rowsOf(TranDb, QStringLiteral("SELECT * FROM NameInfo ORDER BY NmeID"));
}

// NameInfo as an import fills it: a field the source left empty reads as one blank.
inline QStringList blankedNameInfoRows()
{
    QStringList rows;
    for (const QString &row : nameInfoRows()) {
        QStringList cells = row.split(u'|');
        for (QString &cell : cells)
            if (cell.isEmpty())
                cell = QStringLiteral(" ");
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace TransferFixture
