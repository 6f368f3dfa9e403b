// The data of the import benchmarks: 1,000 portfolios of 1,000 rows each (the database the
// imports go into) and the 100,000 records of 1,000 portfolios that they import; a fresh copy of
// the database per run, the bare side's insert and row count.
#pragma once

#include "baresqlite.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "platform/daynum.h"

#include <QFile>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ImportBench {

constexpr int Portfolios = 1000;
constexpr int BaseRowsPerPf = 1000;
constexpr int ImportPerPf = 100;

// One imported record.
struct Record
{
    QString id;
    int day;
    QString type;
    Currency amount;
    QString memo;
};

// Deposits, Withdrawals, Fees and Taxes after the base rows' dates, with a Balance every fifth
// record; the portfolios interleaved as a file of several accounts would have them.
inline const std::vector<Record> &records()
{
    static const std::vector<Record> r = [] {
        std::vector<Record> out;
        const char *types[] = {"B", "D", "W", "F", "T"};
        const int firstDay = DayNum::fromYmd(2010, 1, 1);
        for (int n = 0; n < ImportPerPf; ++n) {
            for (int k = 0; k < Portfolios; ++k) {
                out.push_back({BenchDb::pfId(k), firstDay + n, QString::fromLatin1(types[n % 5]),
                               Currency::fromDouble(100 + (k * 7 + n) % 500 + 0.25),
                               n % 3 == 0 ? QStringLiteral("import %1").arg(n) : QString()});
            }
        }
        return out;
    }();
    return r;
}

inline QString basePath()
{
    return BenchDb::workDir().filePath(QStringLiteral("base.mdb"));
}

// 1,000 portfolios of 1,000 rows each, dated before the imported records.
inline void generate()
{
    dao::Database db = BenchDb::create(basePath());
    dao::Transaction t(db);
    const int firstDay = DayNum::fromYmd(1980, 1, 1);
    for (int k = 0; k < Portfolios; ++k) {
        const QString id = BenchDb::pfId(k);
        db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name, [Allocation Code]) "
                                  "VALUES (?, 'P', ?, 'N')"),
                   {id, QStringLiteral("Portfolio %1").arg(k)});
        for (int n = 0; n < BaseRowsPerPf; ++n)
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                      "Equities, Cash, Memo) VALUES (?, ?, ?, ?, ?, ?)"),
                       {id, dao::Value::fromDay(firstDay + n * 10), n % 4 ? "D" : "B",
                        Currency::fromUnits(1000 + n), Currency::fromUnits(n % 50),
                        n % 5 ? dao::Value() : dao::Value(QStringLiteral("base"))});
    }
    t.commit();
    db.close();
}

inline QString workPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("work.mdb"));
}

inline void freshCopy()
{
    QFile::remove(workPath());
    QFile::copy(basePath(), workPath());
}

inline qint64 bareCount(sqlite3 *db, const char *table = "Portf")
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, QByteArray("SELECT count(*) FROM ").append(table).constData(), -1, &st,
                       nullptr);
    sqlite3_step(st);
    const qint64 n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

// Records inserted straight into Portf, amount into Cash, within the caller's transaction.
inline void insertRows(sqlite3 *db, const std::vector<Record> &rows)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                       "[Fixed Income], [Cash Equivalents], Cash, [Equities Adj], "
                       "[Fixed Income Adj], [Cash Equivalents Adj], [Cash Adj], [Equities Tax], "
                       "[Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax], Memo) "
                       "VALUES (?, ?, ?, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?)",
                       -1, &st, nullptr);
    for (const Record &r : rows) {
        const QByteArray id = r.id.toUtf8(), type = r.type.toUtf8(), memo = r.memo.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, r.day);
        sqlite3_bind_text(st, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, r.amount.raw());
        if (r.memo.isEmpty())
            sqlite3_bind_null(st, 5);
        else
            sqlite3_bind_text(st, 5, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The imported records inserted straight into Portf in one transaction.
inline void bareInsert(sqlite3 *db)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    insertRows(db, records());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Row counts of each side by label, compared after the runs.
inline std::map<std::string, qint64> &rowCounts()
{
    static std::map<std::string, qint64> c;
    return c;
}

// Whether a run recorded `expected` rows under `name`; a run a filter left out counts as agreeing.
inline bool countIs(const std::string &name, qint64 expected)
{
    const auto it = rowCounts().find(name);
    return it == rowCounts().end() || it->second == expected;
}

// Lists every recorded count when the sides disagreed; gives `same` back.
inline bool reportCounts(bool same)
{
    if (!same) {
        for (const auto &[name, n] : rowCounts())
            std::printf("  %-28s %lld rows\n", name.c_str(), static_cast<long long>(n));
        std::printf("the two sides left different rows\n");
    }
    return same;
}

// The bare side of an import: the records inserted into a fresh copy of the database, timed.
inline void timeBareInsert(benchmark::State &state, const char *label)
{
    for (auto _ : state) {
        freshCopy();
        sqlite3 *db = BareSqlite::open(workPath());
        BenchTiming::Iteration timing(label);
        bareInsert(db);
        state.SetIterationTime(timing.stop());
        rowCounts()[label] = bareCount(db);
        sqlite3_close(db);
    }
}

// The undo's bare side: each non-Balance record's first row deleted by its key, one transaction.
inline void bareUndo(sqlite3 *db)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "DELETE FROM Portf WHERE rowid = (SELECT rowid FROM Portf WHERE "
                       "[PF ID] = ? AND [Tran Date] = ? AND [Tran Type] = ? LIMIT 1)",
                       -1, &st, nullptr);
    for (const Record &r : records()) {
        if (r.type == QLatin1String("B"))
            continue;
        const QByteArray id = r.id.toUtf8(), type = r.type.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, r.day);
        sqlite3_bind_text(st, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace ImportBench
