// The data of the import benchmarks: 1,000 portfolios of 1,000 rows each (the database the
// imports go into) and the 100,000 records of 1,000 portfolios that they import; a fresh copy of
// the database per run, the bare side's insert, and the row count and digest of each side.
#pragma once

#include "baresqlite.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "platform/daynum.h"
#include "transfer/undo.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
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

// The imported records as the bare side binds them, in the file's order: UTF-8 bytes made once.
struct BareRow
{
    QByteArray id;
    int day;
    QByteArray type;
    qint64 amount;
    QByteArray memo; // empty: NULL
};

// How a file gives the memo: as written (a comma file), or in a fixed-length field of 20
// characters, whose trailing blanks the import keeps (a blank memo is none, as in the comma file).
enum class MemoForm { AsWritten, Field20 };

inline const std::vector<BareRow> &bareRows(MemoForm form = MemoForm::AsWritten)
{
    static const auto make = [](MemoForm f) {
        std::vector<BareRow> out;
        out.reserve(records().size());
        for (const Record &r : records())
            out.push_back(
                {r.id.toUtf8(), r.day, r.type.toUtf8(), r.amount.raw(),
                 (f == MemoForm::Field20 && !r.memo.isEmpty() ? r.memo.leftJustified(20) : r.memo)
                     .toUtf8()});
        return out;
    };
    static const std::vector<BareRow> asWritten = make(MemoForm::AsWritten);
    static const std::vector<BareRow> field20 = make(MemoForm::Field20);
    return form == MemoForm::Field20 ? field20 : asWritten;
}

// The order in which an import posts the records (positions in bareRows): portfolio by portfolio
// in the order the file first names them, each in date and type order.
inline const std::vector<int> &postingOrder()
{
    static const std::vector<int> order = [] {
        const auto &rows = bareRows();
        std::map<QByteArray, int> firstNamed;
        for (const BareRow &r : rows)
            firstNamed.emplace(r.id, int(firstNamed.size()));
        std::vector<int> out(rows.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = int(i);
        std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
            const BareRow &x = rows[size_t(a)], &y = rows[size_t(b)];
            const int px = firstNamed.at(x.id), py = firstNamed.at(y.id);
            if (px != py)
                return px < py;
            return x.day != y.day ? x.day < y.day : x.type < y.type;
        });
        return out;
    }();
    return order;
}

// How the import posts a record: the plain posting sets every adjustment and tax amount (0 but
// a Balance's tax); the allocation posting of a 9-column file sets them on Balances only and
// leaves them empty (NULL) on every other row.
enum class Posting { Plain, Allocation };

// The statement both bare inserts use: the amount into Cash, the other amounts 0, the adjustment
// and tax amounts the value bound as 6.
inline sqlite3_stmt *prepareBareInsert(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                       "[Fixed Income], [Cash Equivalents], Cash, [Equities Adj], "
                       "[Fixed Income Adj], [Cash Equivalents Adj], [Cash Adj], [Equities Tax], "
                       "[Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax], Memo) "
                       "VALUES (?1, ?2, ?3, 0, 0, 0, ?4, ?6, ?6, ?6, ?6, ?6, ?6, ?6, ?6, ?5)",
                       -1, &st, nullptr);
    return st;
}

// One row through the statement of prepareBareInsert, its values bound in place.
inline void insertBareRow(sqlite3_stmt *st, const BareRow &r, Posting posting = Posting::Plain)
{
    sqlite3_bind_text(st, 1, r.id.constData(), int(r.id.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, r.day);
    sqlite3_bind_text(st, 3, r.type.constData(), int(r.type.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 4, r.amount);
    if (r.memo.isEmpty())
        sqlite3_bind_null(st, 5);
    else
        sqlite3_bind_text(st, 5, r.memo.constData(), int(r.memo.size()), SQLITE_STATIC);
    if (posting == Posting::Allocation && r.type != "B")
        sqlite3_bind_null(st, 6);
    else
        sqlite3_bind_int64(st, 6, 0);
    sqlite3_step(st);
    sqlite3_reset(st);
}

// Records inserted straight into Portf in the order given, within the caller's transaction (the
// related product's database benchmark, whose rows are not the file's).
inline void insertRows(sqlite3 *db, const std::vector<Record> &rows)
{
    sqlite3_stmt *st = prepareBareInsert(db);
    for (const Record &r : rows)
        insertBareRow(st, {r.id.toUtf8(), r.day, r.type.toUtf8(), r.amount.raw(), r.memo.toUtf8()});
    sqlite3_finalize(st);
}

// The imported records inserted straight into Portf in one transaction, as a plain SQLite program
// would: one prepared statement, values bound in place, in the posting's order, on a connection
// opened as the layer opens its files (the same pragmas).
inline void bareInsert(sqlite3 *db, MemoForm form = MemoForm::AsWritten,
                       Posting posting = Posting::Plain)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = prepareBareInsert(db);
    const auto &rows = bareRows(form);
    for (const int i : postingOrder())
        insertBareRow(st, rows[size_t(i)], posting);
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// A digest of every row of `table` in `order`: each value's type and content (64-bit FNV-1a), so
// that two runs that left the same rows give the same digest and any other difference shows.
inline qint64 tableDigest(sqlite3 *db, const char *table, const char *order)
{
    quint64 h = 14695981039346656037ULL;
    const auto add = [&h](const void *data, size_t n) {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ULL;
    };
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY " + order;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const int type = sqlite3_column_type(st, c);
            add(&type, sizeof type);
            if (type == SQLITE_INTEGER) {
                const qint64 v = sqlite3_column_int64(st, c);
                add(&v, sizeof v);
            } else if (type == SQLITE_FLOAT) {
                const double v = sqlite3_column_double(st, c);
                add(&v, sizeof v);
            } else if (type != SQLITE_NULL) {
                const void *v = sqlite3_column_blob(st, c);
                const int n = sqlite3_column_bytes(st, c);
                add(&n, sizeof n);
                add(v, size_t(n));
            }
        }
    }
    sqlite3_finalize(st);
    return qint64(h);
}

// Row counts of each side by label, compared after the runs.
inline std::map<std::string, qint64> &rowCounts()
{
    static std::map<std::string, qint64> c;
    return c;
}

// The digests of Portf left by each side, by label.
inline std::map<std::string, qint64> &digests()
{
    static std::map<std::string, qint64> d;
    return d;
}

// Keeps the row count and the digest of Portf in the file at `path` under `label` (not timed).
inline void keepRows(const std::string &label, const QString &path)
{
    sqlite3 *db = BareSqlite::open(path, true);
    rowCounts()[label] = bareCount(db);
    digests()[label] = tableDigest(db, "Portf", "[PF ID], [Tran Date], [Tran Type], rowid");
    sqlite3_close(db);
}

// Whether the sides `labels` left the same rows in Portf (by their digests); the digests are
// printed when they do not. Sides a filter left out are not compared.
inline bool sameRows(std::initializer_list<const char *> labels)
{
    std::vector<std::pair<std::string, qint64>> seen;
    for (const char *label : labels)
        if (const auto it = digests().find(label); it != digests().end())
            seen.push_back(*it);
    const bool same = std::all_of(seen.begin(), seen.end(),
                                  [&](const auto &d) { return d.second == seen.front().second; });
    if (!same) {
        std::printf("the sides left different rows in Portf:\n");
        for (const auto &[label, digest] : seen)
            std::printf("  %-28s digest %016llx\n", label.c_str(),
                        static_cast<unsigned long long>(digest));
    }
    return same;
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

// The bare side of an import: the records inserted into a fresh copy of the database, timed; its
// rows kept under `label`. The elapsed seconds.
inline double timeBareInsert(const char *label, MemoForm form = MemoForm::AsWritten)
{
    freshCopy();
    sqlite3 *db = BareSqlite::open(workPath());
    BenchTiming::Iteration timing(label);
    bareInsert(db, form);
    const double seconds = timing.stop();
    sqlite3_close(db);
    keepRows(label, workPath());
    return seconds;
}

// The undo's bare side: each non-Balance record's first row deleted by its key, in the file's
// order as the undo reads it, one transaction, with the page cache the undo's transaction has.
inline void bareUndo(sqlite3 *db)
{
    const QByteArray cache = "PRAGMA cache_size = " + QByteArray::number(-ImportUndo::UndoCacheKiB);
    sqlite3_exec(db, cache.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "DELETE FROM Portf WHERE rowid = (SELECT rowid FROM Portf WHERE "
                       "[PF ID] = ? AND [Tran Date] = ? AND [Tran Type] = ? LIMIT 1)",
                       -1, &st, nullptr);
    for (const BareRow &r : bareRows()) {
        if (r.type == "B")
            continue;
        sqlite3_bind_text(st, 1, r.id.constData(), int(r.id.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, r.day);
        sqlite3_bind_text(st, 3, r.type.constData(), int(r.type.size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The bare undo timed under `label`: the records inserted bare into a fresh copy (not timed),
// then deleted; the rows left kept under `label`. The elapsed seconds.
inline double timeBareUndo(const char *label)
{
    freshCopy();
    sqlite3 *db = BareSqlite::open(workPath());
    bareInsert(db);
    BenchTiming::Iteration timing(label);
    bareUndo(db);
    const double seconds = timing.stop();
    sqlite3_close(db);
    keepRows(label, workPath());
    return seconds;
}

} // namespace ImportBench
