// The database of monthly records that the report benchmarks share: 1,000 portfolios of ten years
// (or any other size) with month-end Balances and monthly flows, and a bare SQLite read of it.
#pragma once

#include "baresqlite.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "report/output.h"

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
using BenchDb::workDir;

inline QString dbPath(int portfolios, int years)
{
    return workDir().filePath(QStringLiteral("bench%1x%2.mdb").arg(portfolios).arg(years));
}

// `portfolios` portfolios, each with a month-end Balance from 31 Dec 2010 on for `years` years
// and, every month, a Deposit, a Withdrawal, a Fee and a Tax. Amounts are whole cents, so that
// the report's figures add up to the records' sums exactly.
inline void generate(int portfolios, int years)
{
    dao::Database db = BenchDb::create(dbPath(portfolios, years));
    dao::Transaction t(db);
    auto cents = [](qint64 c) { return dao::Value(Currency::fromRaw(c * 100)); };
    auto add = [&](const QString &id, int date, const char *type, qint64 amount, qint64 tax) {
        db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                                  "Cash, [Cash Tax]) VALUES (?, ?, ?, ?, ?, ?)"),
                   {dao::Value(id), dao::Value::fromDay(date), dao::Value(type),
                    cents(amount * 7 / 10), cents(amount - amount * 7 / 10), cents(tax)});
    };
    for (int p = 0; p < portfolios; ++p) {
        const QString id = pfId(p);
        db.execute(
            QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', ?)"),
            {dao::Value(id), dao::Value(QStringLiteral("Portfolio ") + id)});
        double value = 10000 + 37 * p;
        for (int k = 0; k <= 12 * years; ++k) {
            const int end = monthEnd(k);
            if (k > 0) {
                const int first = end - DayNum::day(end) + 1;
                add(id, first + 4, "D", (200 + p % 50) * 100, 0);
                add(id, first + 11, "W", (150 + p % 30) * 100, 0);
                add(id, first + 19, "F", 1250, 0);
                add(id, first + 24, "T", (20 + k % 7) * 100, 0);
                value = value * (1.0 + ((k * 7 + p) % 23 - 9) / 1000.0) + 50;
            }
            const qint64 c = qint64(value * 100);
            add(id, end, "B", c, c / 20);
        }
    }
    t.commit();
    db.close();
}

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

// One timed run of a report (`run`) into the file `path`, from opening the database of
// Portfolios x Years to closing it again; the elapsed seconds.
inline double timedReport(const char *name, const QString &path, void (*run)())
{
    BenchTiming::Iteration timing(name);
    CurDbPath = dbPath(Portfolios, Years);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(path);
    run();
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    return timing.stop();
}

// A printed amount ("1,234.56") in cents.
inline qint64 printedCents(QString amount)
{
    amount.remove(u',');
    return qRound64(amount.toDouble() * 100);
}

// The body of a program that times one report over the database of Portfolios x Years against
// the bare read, after its application object: the benchmarks, `check` of the report's last
// iteration, the table and the ratio `what` of `report` to "bare read" (held under `limit`).
// 1 when the benchmarks could not run, the check failed or the ratio is above the limit.
inline int runAgainstBareRead(int argc, char **argv, bool (*check)(), const char *what,
                              const char *report, double limit)
{
    if (BenchDb::runBenchmarks(argc, argv, [] { generate(Portfolios, Years); }) != 0)
        return 1;
    const bool ok = check();
    BenchTiming::printTable();
    std::printf("\n");
    BenchTiming::printRatio(what, report, "bare read", limit);
    return BenchTiming::exitStatus(ok);
}

} // namespace MonthlyDb
