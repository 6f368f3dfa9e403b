// Speed of an import's staging and posting, and of its undo: 100,000 records of 1,000 portfolios
// staged and posted into a database of 1,000,000 rows, then undone, against a bare SQLite insert
// of the same rows (one transaction) and a bare delete of each row by its key.
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "importdb.h"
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

using namespace ImportBench;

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
    rowCounts()[name] =
        TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0).toLongLong();
    MODULE1::CloseDB();
}

void stageAndPost()
{
    ImportStaging::MakeImpDB();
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
        BenchTiming::Iteration timing("post layer");
        stageAndPost();
        state.SetIterationTime(timing.stop());
        closeLayer("post layer");
    }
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
        bareUndo(db);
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
    const bool same = is("post layer", base + imported) && is("post bare", base + imported) &&
                      is("undo layer", base + balances) && is("undo bare", base + balances) &&
                      is("undo layer deleted", imported - balances);
    if (!same) {
        for (const auto &[name, n] : c)
            std::printf("  %-20s %lld rows\n", name.c_str(), static_cast<long long>(n));
        std::printf("the two sides left different rows\n");
    }
    return same && postOk && undoOk ? 0 : 1;
}
