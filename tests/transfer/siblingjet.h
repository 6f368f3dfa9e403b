// A related product's database as a file of the original platform's format: its two tables with
// the column types such databases hold. Header only, so the benchmarks can use it too.
#pragma once

#include "platform/daynum.h"
#include "support/jetwriter.h"

#include <QDate>

namespace SiblingJet {

using JetWriter::Type;

// PortfolioID, 18 columns: the ID, a number the import does not read, the name, the ten
// columns of the portfolio record from Account to Phone, four more it does not read and the
// memo.
inline JetWriter::Table portfolioTable()
{
    QList<JetWriter::Column> columns{
        {"PortfolioID", Type::Text, 10}, {"Seq", Type::Long}, {"Name", Type::Text, 255}};
    for (const char *name : {"Account", "TaxId", "Address1", "Address2", "Address3", "City",
                             "State", "Zip", "Country", "Phone"})
        columns.append({QString::fromLatin1(name), Type::Text, 255});
    columns += {{"Active", Type::Boolean},
                {"Target", Type::Double},
                {"Opened", Type::DateTime},
                {"Fee", Type::Currency},
                {"Memo", Type::Memo}};
    return {QStringLiteral("PortfolioID"), columns, {}};
}

// Portf, 6 columns: PF ID, Date, Type, the amount, the tax amount and the memo.
inline JetWriter::Table transactionTable()
{
    return {QStringLiteral("Portf"),
            {{"PF ID", Type::Text, 10},
             {"Date", Type::DateTime},
             {"Type", Type::Text, 5},
             {"Amount", Type::Currency},
             {"Tax", Type::Double},
             {"Memo", Type::Memo}},
            {}};
}

// The day number of "yyyy-MM-dd" as the file keeps dates.
inline double day(const QString &isoDate)
{
    return double(DayNum::fromDate(QDate::fromString(isoDate, Qt::ISODate)));
}

// A PortfolioID row: the ID, name and memo given, "ACC-<id>" as its account, "NYX" as its
// state, values in the columns the import does not read.
inline QVariantList portfolioRow(const QVariant &id, const QVariant &name, const QVariant &memo)
{
    QVariantList row{id, 1, name, id.isNull() ? QVariant() : QVariant("ACC-" + id.toString())};
    for (int column = 4; column <= 12; ++column)
        row << (column == 9 ? QVariant("NYX") : QVariant());
    return row << true << 0.5 << day("2005-01-01") << "10" << memo;
}

} // namespace SiblingJet
