// The rows of the monthly benchmark database (monthlydb.h) as a bare SQLite program reads them:
// the bare side of the report benchmarks, in their own process and in the reader program of the
// whole-program comparison (monthlyread.cpp), which needs nothing of the program but this.
#pragma once

#include "baresqlite.h"
#include "benchids.h"
#include "platform/daynum.h"

#include <QString>
#include <sqlite3.h>

#include <cstdio>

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

// Every row of every portfolio, read the way the run needs them: the database opened as the
// layer opens it, one prepared query per portfolio by its ID, in date and type order, each
// column taken out of each row and handed to `row(portfolio, date, type, amounts)` (the four
// asset amounts first, the four tax amounts at 8 to 11, as stored). False when the query failed.
template <typename Row> bool readRows(const QString &path, int portfolios, Row row)
{
    sqlite3 *db = BareSqlite::open(path, true);
    sqlite3_stmt *stmt = nullptr;
    const char *sql =
        "SELECT * FROM Portf WHERE \"PF ID\" = ? ORDER BY \"Tran Date\", \"Tran Type\"";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("bare read: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    for (int p = 0; p < portfolios; ++p) {
        const QByteArray id = pfId(p).toUtf8();
        sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int date = sqlite3_column_int(stmt, 1);
            const char *type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
            qint64 amounts[12];
            for (int c = 0; c < 12; ++c)
                amounts[c] = sqlite3_column_int64(stmt, 3 + c);
            row(p, date, type ? type[0] : '\0', amounts);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return true;
}

// The bare read: every row as readRows takes it out; the Balances whose date `ends` accepts are
// summed as the report prints them, the four asset amounts and the four tax amounts, in cents.
template <typename Ends> Sums bareRead(const QString &path, int portfolios, Ends ends)
{
    Sums sums;
    const bool read =
        readRows(path, portfolios, [&](int, int date, char type, const qint64 *amounts) {
            if ((type == 'B' || type == 'b') && ends(date)) {
                ++sums.count;
                sums.balance += (amounts[0] + amounts[1] + amounts[2] + amounts[3]) / 100;
                sums.tax += (amounts[8] + amounts[9] + amounts[10] + amounts[11]) / 100;
            }
        });
    return read ? sums : Sums{-1, 0, 0};
}

} // namespace MonthlyDb
