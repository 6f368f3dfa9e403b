// Speed of an import's staging and posting, and of its undo: 100,000 records of 1,000 portfolios
// staged and posted into a database of 1,000,000 rows, then undone, against a bare SQLite insert
// of the same rows (one transaction) and a bare delete of each row by its key.
#include "baresqlite.h"
#include "benchdb.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/filecopy.h"
#include "shell/state.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// These sizes fix the row counts main() checks: 1,000 portfolios times 1,000 rows make the
// 1,000,000 base rows, and times 100 the 100,000 imported ones. ImportPerPf has to stay a multiple
// of 5, the number of record types, or the Balances are no longer exactly a fifth of the import.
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
const std::vector<Record> &records()
{
    // Built on the first call and shared from then on, so the layer and the bare SQLite side work
    // through the same records in the same order.
    static const std::vector<Record> r = [] {
        std::vector<Record> out;
        const char *types[] = {"B", "D", "W", "F", "T"};
        const int firstDay = DayNum::fromYmd(2010, 1, 1);
        for (int n = 0; n < ImportPerPf; ++n) {
            for (int k = 0; k < Portfolios; ++k) {
                // For k = 3 and n = 7 this gives a W dated 2010-01-08 of 100 + 28 + 0.25 = 128.25
                // without a memo, as 7 is not divisible by 3. A portfolio gets one record a day,
                // so portfolio, date and type together name a single record; the bare delete finds
                // its row by these three alone.
                out.push_back({BenchDb::pfId(k), firstDay + n, QString::fromLatin1(types[n % 5]),
                               Currency::fromDouble(100 + (k * 7 + n) % 500 + 0.25),
                               n % 3 == 0 ? QStringLiteral("import %1").arg(n) : QString()});
            }
        }
        return out;
    }();
    return r;
}

QString basePath()
{
    return BenchDb::workDir().filePath(QStringLiteral("base.mdb"));
}

// 1,000 portfolios of 1,000 rows each, dated before the imported records.
void generate()
{
    dao::Database db = BenchDb::create(basePath());
    dao::Transaction t(db);
    const int firstDay = DayNum::fromYmd(1980, 1, 1);
    for (int k = 0; k < Portfolios; ++k) {
        const QString id = BenchDb::pfId(k);
        db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name, [Allocation Code]) "
                                  "VALUES (?, 'P', ?, 'N')"),
                   {id, QStringLiteral("Portfolio %1").arg(k)});
        // Rows lie ten days apart, so the last (n = 999) falls 9,990 days after the first, in
        // 2007. That keeps base rows clear of the imported dates from 2010 on, and an undo by date
        // cannot hit one of them.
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

QString workPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("work.mdb"));
}

void freshCopy()
{
    // QFile::copy does not overwrite an existing file, so the copy of the iteration before has to
    // go first; otherwise its rows would still be there and the counts would be off.
    QFile::remove(workPath());
    QFile::copy(basePath(), workPath());
}

qint64 bareCount(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Portf", -1, &st, nullptr);
    sqlite3_step(st);
    const qint64 n = sqlite3_column_int64(st, 0);
    // The statement has to be finalized before the caller closes the connection: sqlite3_close
    // refuses while one is outstanding.
    sqlite3_finalize(st);
    return n;
}

// Row counts by benchmark name, read by main() after the runs. Each iteration overwrites its
// entry, so the last one's count is what gets checked.
std::map<std::string, qint64> &rowCounts()
{
    static std::map<std::string, qint64> c;
    return c;
}

void openLayer()
{
    CurDbPath = workPath();
    MODULE1::OpenDB();
    FuncMode = QStringLiteral("ImpUserTranID");
}

void closeLayer(const char *name)
{
    // Counted while the database is still open, and after the caller has stopped its timing, so
    // neither the count nor the close is part of the measured time.
    rowCounts()[name] =
        TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0).toLongLong();
    MODULE1::CloseDB();
}

void stageAndPost()
{
    ImportStaging::MakeImpDB();
    // AddTempRec takes no arguments: a record reaches it through these globals. All of them are
    // set again for each record, the zero tax and the empty memo included, so nothing of the
    // record before carries over.
    for (const Record &r : records()) {
        CurPfID = r.id;
        RptBegDte = r.day;
        StageTyp = r.type;
        TranAmts[6] = r.amount;
        TaxAmts[6] = Currency();
        RecMemo = r.memo;
        ImportStaging::AddTempRec();
    }
    ImportStaging::PostPfs();
    ImportStaging::CloseImpDB();
}

void BM_PostLayer(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        openLayer();
        // The timing starts once the file is copied and the database open, so it covers staging
        // and posting alone.
        BenchTiming::Iteration timing("post layer");
        stageAndPost();
        state.SetIterationTime(timing.stop());
        closeLayer("post layer");
    }
}

void bareInsert(sqlite3 *db)
{
    // One transaction around all the inserts; without it SQLite would commit each row by itself,
    // and the comparison would measure commits.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // Five values vary per row; the fourth, the amount, goes into Cash, and the other amount and
    // tax columns are written as literal zeros.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Equities, "
                       "[Fixed Income], [Cash Equivalents], Cash, [Equities Adj], "
                       "[Fixed Income Adj], [Cash Equivalents Adj], [Cash Adj], [Equities Tax], "
                       "[Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax], Memo) "
                       "VALUES (?, ?, ?, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?)",
                       -1, &st, nullptr);
    for (const Record &r : records()) {
        const QByteArray id = r.id.toUtf8(), type = r.type.toUtf8(), memo = r.memo.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, r.day);
        sqlite3_bind_text(st, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, r.amount.raw());
        // A record without a memo is stored as NULL, not as empty text. The parameter is bound in
        // both cases because sqlite3_reset keeps old bindings: left alone, the memo of an earlier
        // record would be written again.
        if (r.memo.isEmpty())
            sqlite3_bind_null(st, 5);
        else
            sqlite3_bind_text(st, 5, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_PostBare(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        sqlite3 *db = BareSqlite::open(workPath());
        BenchTiming::Iteration timing("post bare");
        bareInsert(db);
        state.SetIterationTime(timing.stop());
        rowCounts()["post bare"] = bareCount(db);
        sqlite3_close(db);
    }
}

void BM_UndoLayer(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        openLayer();
        // The import to be undone is posted afresh in each iteration, outside the timing; FuncMode
        // is switched to the undo's value only after that.
        stageAndPost();
        FuncMode = QStringLiteral("UndoUserTranID");
        BenchTiming::Iteration timing("undo layer");
        ImportUndo::startUndo(QStringLiteral("bench.csv"));
        for (const Record &r : records()) {
            if (r.type != QLatin1String("B"))
                ImportUndo::DelMatchTran(r.id, r.day, r.type, r.amount.toDouble(), r.memo);
        }
        ImportUndo::finishUndo();
        state.SetIterationTime(timing.stop());
        closeLayer("undo layer");
        // The size is taken before the list is emptied; emptying it lets the next iteration count
        // its own deletions alone.
        rowCounts()["undo layer deleted"] = qint64(DelRecs.size());
        DelRecs.clear();
    }
}

void BM_UndoBare(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        sqlite3 *db = BareSqlite::open(workPath());
        bareInsert(db);
        BenchTiming::Iteration timing("undo bare");
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        // The inner SELECT with LIMIT 1 holds each delete to one row at most. Amount and memo are
        // not compared, which suffices because the three columns are unique among the imported
        // records.
        sqlite3_prepare_v2(db,
                           "DELETE FROM Portf WHERE rowid = (SELECT rowid FROM Portf WHERE "
                           "[PF ID] = ? AND [Tran Date] = ? AND [Tran Type] = ? LIMIT 1)",
                           -1, &st, nullptr);
        for (const Record &r : records()) {
            // The same records are skipped as in the layer's undo, so both sides should end with
            // equal row counts.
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
        state.SetIterationTime(timing.stop());
        rowCounts()["undo bare"] = bareCount(db);
        sqlite3_close(db);
    }
}

BENCHMARK(BM_PostBare)->Apply(BenchTiming::timed);
BENCHMARK(BM_PostLayer)->Apply(BenchTiming::timed);
BENCHMARK(BM_UndoBare)->Apply(BenchTiming::timed);
BENCHMARK(BM_UndoLayer)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generate) != 0)
        return 1;
    BenchTiming::printTable();
    std::printf("\nlayer time / bare time (target: at most 2.00)\n");
    // Both ratios are worked out before they are combined in the return value, so the undo line is
    // printed even when posting is over its limit. The names must match those given to the
    // timings.
    const bool postOk = BenchTiming::printRatio("stage and post", "post layer", "post bare", 2.0);
    const bool undoOk = BenchTiming::printRatio("undo", "undo layer", "undo bare", 2.0);
    const auto &c = rowCounts();
    const qint64 base = qint64(Portfolios) * BaseRowsPerPf;
    const qint64 imported = qint64(records().size());
    const qint64 balances = imported / 5;
    // Each count that a run recorded (a filter may leave some benchmarks out).
    const auto is = [&c](const char *name, qint64 expected) {
        const auto it = c.find(name);
        return it == c.end() || it->second == expected;
    };
    // With the present sizes: 1,100,000 rows after either post, 1,020,000 after either undo, and
    // 80,000 records in the layer's list of deletions.
    const bool same = is("post layer", base + imported) && is("post bare", base + imported) &&
                      is("undo layer", base + balances) && is("undo bare", base + balances) &&
                      is("undo layer deleted", imported - balances);
    if (!same) {
        for (const auto &[name, n] : c)
            std::printf("  %-20s %lld rows\n", name.c_str(), static_cast<long long>(n));
        std::printf("the two sides left different rows\n");
    }
    // The exit status is 0 only when the row counts agree and both ratios keep to their limit.
    return same && postOk && undoOk ? 0 : 1;
}
