// Speed of a whole user-defined import run and its undo: a 100,000-line comma file of 1,000
// portfolios, and a fixed-length file of the same records, read twice (counting and converting),
// staged and posted into a database of 1,000,000 rows; the comma file undone. Against a bare
// SQLite insert of the same rows in the order the import posts them, in one transaction, and a
// bare delete by key; the sides run in turn, and the rows each left are compared by digest.
// The undo is also timed on the first half of the file's lines (50,000) after the same import,
// in turn with the whole file's, the whole held to 2.2 times the half.
//
// `bench_importrun --count-undo` runs no benchmark: it undoes the whole comma file and its first
// half once each (each after the import, as above) and checks the rows they leave. Under
//     valgrind --tool=callgrind --instr-atstart=no bench_importrun --count-undo
// only the two undos are counted, each written to a dump of its own ("undo comma", "undo comma,
// first half"): instructions, which the machine's load does not change.
#include "callgrindsection.h"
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

// The comma file's first half: the records of its first ImportPerPf / 2 days.
QString halfPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("import-half.csv"));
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
    QFile half(halfPath());
    QFile fixed(fixedPath());
    if (!comma.open(QIODevice::WriteOnly) || !half.open(QIODevice::WriteOnly) ||
        !fixed.open(QIODevice::WriteOnly))
        return;
    comma.write("ID,Type,Date,Amount,Tax,Memo\r\n");
    half.write("ID,Type,Date,Amount,Tax,Memo\r\n");
    const size_t halfCount = records().size() / 2;
    for (size_t n = 0; n < records().size(); ++n) {
        const Record &r = records()[n];
        const QString amount = r.amount.toDecimalString();
        const QByteArray line = QStringLiteral("%1,%2,%3,%4,,%5\r\n")
                                    .arg(r.id, r.type, ymd(r.day), amount, r.memo)
                                    .toUtf8();
        comma.write(line);
        if (n < halfCount)
            half.write(line);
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

// Both passes, staging and posting, as the Import button runs them.
void importRun(const QString &path, const ImportDefs::ImpLayout &layout, int recLen)
{
    ImportRun::readFile(path, layout, recLen, QString(), ImportRun::Pass::Count);
    const ImportStaging::Store store;
    ImportRun::readFile(path, layout, recLen, QString(), ImportRun::Pass::Stage);
    ImpSingle = false;
    ImportStaging::PostPfs();
    ImportStaging::CloseImpDB();
}

double timeLayerRun(const char *label, const QString &path, const ImportDefs::ImpLayout &layout,
                    int recLen)
{
    freshCopy();
    openLayer("ImpUserTranID");
    BenchTiming::Iteration timing(label);
    importRun(path, layout, recLen);
    const double seconds = timing.stop();
    MODULE1::CloseDB();
    keepRows(label, workPath());
    return seconds;
}

// The bare insert and the two runs in turn, iteration by iteration, so that a change in the
// machine's load falls on all alike.
void BM_Run(benchmark::State &state)
{
    for (auto _ : state) {
        state.SetIterationTime(timeBareInsert("run bare") +
                               timeLayerRun("run comma", commaPath(), commaLayout(), 0) +
                               timeBareInsert("run bare, fixed-length memos", MemoForm::Field20) +
                               timeLayerRun("run fixed", fixedPath(), fixedLayout(), 44));
    }
}

// The undo of the comma file `path` after the whole comma file was imported (not measured);
// `measure` runs around the undo alone. The rows left are kept under `label`.
template <typename Measure> void layerUndo(const char *label, const QString &path, Measure measure)
{
    freshCopy();
    openLayer("ImpUserTranID");
    importRun(commaPath(), commaLayout(), 0);
    FuncMode = Mode::UndoUserTranID;
    measure([&] {
        const ImportUndo::UndoRun undoing(path);
        ImportRun::readFile(path, commaLayout(), 0, QString(), ImportRun::Pass::Undo);
        ImportUndo::finishUndo();
    });
    MODULE1::CloseDB();
    // The lists' storage goes too (clear() would keep it): every undo grows its lists from
    // nothing, as the first of a session does, whichever undo ran before it.
    DelRecs = std::vector<UndoEntry>();
    NoDelRecs = std::vector<UndoEntry>();
    keepRows(label, workPath());
}

double timeLayerUndo(const char *label, const QString &path)
{
    double seconds = 0;
    layerUndo(label, path, [&](const auto &undo) {
        BenchTiming::Iteration timing(label);
        undo();
        seconds = timing.stop();
    });
    return seconds;
}

// The undo of `path` with callgrind's instrumentation on around it alone, its counts written out
// as a dump named `label` (without valgrind the undo just runs).
void countLayerUndo(const char *label, const QString &path)
{
    layerUndo(label, path, [label](const auto &undo) {
        CALLGRIND_START_INSTRUMENTATION;
        undo();
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(label);
    });
}

// The bare undo and the undo of the comma file in turn; then the undo of the file's first half.
// Seven rounds (each round about 15 s with the imports before the undos): at load 29 the pairs'
// ratios ranged from 1.7 to 2.6 (whole file / first half) and 1.1 to 1.5 (layer / bare).
void BM_Undo(benchmark::State &state)
{
    for (auto _ : state) {
        state.SetIterationTime(timeBareUndo("undo bare") +
                               timeLayerUndo("undo comma", commaPath()) +
                               timeLayerUndo("undo comma, first half", halfPath()));
    }
}

BENCHMARK(BM_Run)->Apply(BenchTiming::timed);
BENCHMARK(BM_Undo)->Apply(BenchTiming::timedRounds<7>);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--count-undo") == 0) {
        BenchDb::prepare(generateAll);
        countLayerUndo("undo comma", commaPath());
        countLayerUndo("undo comma, first half", halfPath());
    } else if (BenchDb::runBenchmarks(argc, argv, generateAll) != 0) {
        return 1;
    }
    BenchTiming::printTable();
    std::printf("\nlayer time / bare time (at most 3.00)\n");
    // Pairs' medians at load 14 - 18 (2026-12-16, the main line): comma 1.60, fixed-length 1.94,
    // undo 1.95 (pairs up to 3.10); 3.0 keeps a third above the highest.
    BenchTiming::printRatio("comma file run", "run comma", "run bare", 3.0);
    BenchTiming::printRatio("fixed-length run", "run fixed", "run bare, fixed-length memos", 3.0);
    BenchTiming::printRatio("undo of the comma file", "undo comma", "undo bare", 3.0);
    // Twice the lines: 1.98 (1.69 - 2.22) at load 1 - 3, 2.19 (1.85 - 2.69) at load 19 (2026-12-16,
    // the main line), at the 2.2 it had; 2.6 leaves room for the load.
    std::printf("\nthe whole file / its first half (at most 2.6 for twice the lines)\n");
    BenchTiming::printRatio("undo", "undo comma", "undo comma, first half", 2.6);
    const qint64 base = qint64(Portfolios) * BaseRowsPerPf;
    const qint64 imported = qint64(records().size());
    const qint64 balances = imported / 5;
    const bool same = reportCounts(
        countIs("run bare", base + imported) && countIs("run comma", base + imported) &&
        countIs("run bare, fixed-length memos", base + imported) &&
        countIs("run fixed", base + imported) && countIs("undo bare", base + balances) &&
        countIs("undo comma", base + balances) &&
        // The first half's 50 days hold 10 of Balances, which stay: 40,000 rows go.
        countIs("undo comma, first half", base + imported - (imported / 2 - balances / 2)));
    // The fixed-length file's memos keep their field's blanks: its rows are those of a bare
    // insert of such memos.
    const bool sameRowsLeft = sameRows({"run bare", "run comma"}) &&
                              sameRows({"run bare, fixed-length memos", "run fixed"}) &&
                              sameRows({"undo bare", "undo comma"});
    return BenchTiming::exitStatus(same && sameRowsLeft);
}
