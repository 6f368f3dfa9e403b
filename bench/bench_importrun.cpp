// Speed of a whole user-defined import run and its undo: a 100,000-line comma file of 1,000
// portfolios, and a fixed-length file of the same records, read twice (counting and converting),
// staged and posted into a database of 1,000,000 rows; the comma file undone. Against a bare
// SQLite insert of the same rows in one transaction and a bare delete by key.
#include "importdb.h"

#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "import/run.h"
#include "transfer/staging.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace ImportBench;

QString commaPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("import.csv"));
}

QString fixedPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("import.dat"));
}

QString ymd(int day)
{
    return DayNum::toDate(day).toString(QStringLiteral("yyyyMMdd"));
}

// The records as files: a comma file with a heading line, and fixed-length records of 44
// characters (ID 1-3, type 4, date 5-12, amount 13-24, memo 25-44) without line ends.
void writeFiles()
{
    QFile comma(commaPath());
    QFile fixed(fixedPath());
    if (!comma.open(QIODevice::WriteOnly) || !fixed.open(QIODevice::WriteOnly))
        return;
    comma.write("ID,Type,Date,Amount,Tax,Memo\r\n");
    for (const Record &r : records()) {
        const QString amount = r.amount.toDecimalString();
        comma.write(QStringLiteral("%1,%2,%3,%4,,%5\r\n")
                        .arg(r.id, r.type, ymd(r.day), amount, r.memo)
                        .toUtf8());
        fixed.write((r.id.leftJustified(3) + r.type + ymd(r.day) + amount.rightJustified(12) +
                     r.memo.leftJustified(20))
                        .toUtf8());
    }
}

void generateAll()
{
    generate();
    writeFiles();
}

ImportDefs::ImpLayout commaLayout()
{
    ImportDefs::ImpLayout l;
    l.FileType = ImportDefs::KindComma;
    l.PfLoc = 1, l.TypeLoc = 2, l.DateLoc = 3, l.DateTyp = 5, l.DateLen = 8;
    l.CashLoc = 4, l.CashTaxLoc = 5, l.MemoLoc = 6, l.NumFlds = 6;
    return l;
}

ImportDefs::ImpLayout fixedLayout()
{
    ImportDefs::ImpLayout l;
    l.FileType = ImportDefs::KindFixed;
    l.PfLoc = 1, l.PfLen = 3, l.TypeLoc = 4, l.DateLoc = 5, l.DateTyp = 5, l.DateLen = 8;
    l.CashLoc = 13, l.CashLen = 12, l.MemoLoc = 25, l.MemoLen = 20;
    return l;
}

void openLayer(const char *funcMode)
{
    CurDbPath = workPath();
    MODULE1::OpenDB();
    FuncMode.setText(QString::fromLatin1(funcMode));
}

qint64 layerCount()
{
    return TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0).toLongLong();
}

// Both passes, staging and posting, as the Import button runs them.
void importRun(const QString &path, const ImportDefs::ImpLayout &layout, int recLen)
{
    ImportRun::readFile(path, layout, recLen, QString(), ImportRun::Pass::Count);
    ImportStaging::MakeImpDB();
    ImportRun::readFile(path, layout, recLen, QString(), ImportRun::Pass::Stage);
    ImpSingle = false;
    ImportStaging::PostPfs();
    ImportStaging::CloseImpDB();
}

void BM_RunBare(benchmark::State &state)
{
    timeBareInsert(state, "run bare");
}

void BM_RunComma(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        openLayer("ImpUserTranID");
        BenchTiming::Iteration timing("run comma");
        importRun(commaPath(), commaLayout(), 0);
        state.SetIterationTime(timing.stop());
        rowCounts()["run comma"] = layerCount();
        MODULE1::CloseDB();
    }
}

void BM_RunFixed(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        openLayer("ImpUserTranID");
        BenchTiming::Iteration timing("run fixed");
        importRun(fixedPath(), fixedLayout(), 44);
        state.SetIterationTime(timing.stop());
        rowCounts()["run fixed"] = layerCount();
        MODULE1::CloseDB();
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

void BM_UndoComma(benchmark::State &state)
{
    for (auto _ : state) {
        freshCopy();
        openLayer("ImpUserTranID");
        importRun(commaPath(), commaLayout(), 0);
        FuncMode = Mode::UndoUserTranID;
        BenchTiming::Iteration timing("undo comma");
        ImportUndo::startUndo(commaPath());
        ImportRun::readFile(commaPath(), commaLayout(), 0, QString(), ImportRun::Pass::Undo);
        ImportUndo::finishUndo();
        state.SetIterationTime(timing.stop());
        rowCounts()["undo comma"] = layerCount();
        MODULE1::CloseDB();
        DelRecs.clear();
        NoDelRecs.clear();
    }
}

BENCHMARK(BM_RunBare)->Apply(BenchTiming::timed);
BENCHMARK(BM_RunComma)->Apply(BenchTiming::timed);
BENCHMARK(BM_RunFixed)->Apply(BenchTiming::timed);
BENCHMARK(BM_UndoBare)->Apply(BenchTiming::timed);
BENCHMARK(BM_UndoComma)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generateAll) != 0)
        return 1;
    BenchTiming::printTable();
    std::printf("\nlayer time / bare time (target: at most 3.00)\n");
    const bool commaOk = BenchTiming::printRatio("comma file run", "run comma", "run bare", 3.0);
    const bool fixedOk = BenchTiming::printRatio("fixed-length run", "run fixed", "run bare", 3.0);
    const bool undoOk =
        BenchTiming::printRatio("undo of the comma file", "undo comma", "undo bare", 3.0);
    const qint64 base = qint64(Portfolios) * BaseRowsPerPf;
    const qint64 imported = qint64(records().size());
    const qint64 balances = imported / 5;
    const bool same = reportCounts(
        countIs("run bare", base + imported) && countIs("run comma", base + imported) &&
        countIs("run fixed", base + imported) && countIs("undo bare", base + balances) &&
        countIs("undo comma", base + balances));
    return same && commaOk && fixedOk && undoOk ? 0 : 1;
}
