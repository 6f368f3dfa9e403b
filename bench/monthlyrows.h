// The rows of the monthly benchmark database (monthlydb.h) as a bare SQLite program reads them:
// the bare side of the report benchmarks, in their own process and in the reader program of the
// whole-program comparison (monthlyread.cpp), which needs nothing of the program but this.
#pragma once

#include "baresqlite.h"
#include "benchids.h"
#include "engine/portffield.h"
#include "platform/daynum.h"

#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace MonthlyDb {

constexpr int Portfolios = 1000;
constexpr int Years = 10;
constexpr int RollPortfolios = 10;
inline const int FirstMonthEnd = DayNum::fromYmd(2010, 12, 31);

inline int monthEnd(int k)
{
    return DayNum::fromYmd(2010, 12 + k + 1, 0);
}

inline int lastMonthEnd(int years)
{
    return monthEnd(12 * years);
}

using BenchDb::pfId;

// What a report prints of its periods' ending Balances: their number and sums, in cents.
struct Sums
{
    qint64 count = 0;
    qint64 balance = 0;
    qint64 tax = 0;
    bool operator==(const Sums &) const = default;
};

// Which columns of Portf a bare read takes out of each row: those the rate-of-return run reads
// (its query's own column list, PortfField::RunColumns), or every column (the listing reads the
// memo and the adjustments too).
enum class Columns { Run, All };

// Every row of every portfolio, read the way the program side reads them: the database opened as
// the layer opens it, one prepared query per portfolio by its ID, in the run's date and type
// order, each of `columns` taken out of each row; `row(portfolio, date, type, assets, taxes)` gets
// the four asset amounts and the four tax amounts as stored. False when the query failed.
template <typename Row> bool readRows(const QString &path, int portfolios, Columns columns, Row row)
{
    sqlite3 *db = BareSqlite::open(path, true);
    sqlite3_stmt *stmt = nullptr;
    const std::string sql = std::string("SELECT ") +
                            (columns == Columns::Run ? PortfField::RunColumns : "*") +
                            " FROM Portf " + PortfField::RunPortfolioWhere;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("bare read: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const int firstTax = columns == Columns::Run ? PortfField::RunFirstTax : PortfField::FirstTax;
    for (int p = 0; p < portfolios; ++p) {
        const QByteArray id = pfId(p).toUtf8();
        sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int date = sqlite3_column_int(stmt, PortfField::TranDate);
            const char *type =
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, PortfField::TranType));
            // Every amount column up to the last tax amount is taken out (with every column, the
            // adjustments between; the memo is not read).
            qint64 amounts[PortfField::FirstTax + 4];
            for (int c = PortfField::FirstAsset; c < firstTax + 4; ++c)
                amounts[c] = sqlite3_column_int64(stmt, c);
            row(p, date, type ? type[0] : '\0', amounts + PortfField::FirstAsset,
                amounts + firstTax);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return true;
}

// The bare read: every row as readRows takes it out; the Balances whose date `ends` accepts are
// summed as the report prints them, the four asset amounts and the four tax amounts, in cents.
template <typename Ends>
Sums bareRead(const QString &path, int portfolios, Ends ends, Columns columns = Columns::Run)
{
    Sums sums;
    const bool read =
        readRows(path, portfolios, columns,
                 [&](int, int date, char type, const qint64 *assets, const qint64 *taxes) {
                     if ((type == 'B' || type == 'b') && ends(date)) {
                         ++sums.count;
                         sums.balance += (assets[0] + assets[1] + assets[2] + assets[3]) / 100;
                         sums.tax += (taxes[0] + taxes[1] + taxes[2] + taxes[3]) / 100;
                     }
                 });
    return read ? sums : Sums{-1, 0, 0};
}

} // namespace MonthlyDb
