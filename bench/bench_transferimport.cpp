// Speed of the transfer format's imports into an empty database: the 100,000 records of the
// import benchmarks as a 7-column transaction file and as a 9-column file of the same amounts,
// each against a bare SQLite insert of the same portfolios and rows in one transaction, in the
// order the import posts them (a 9-column file's rows as its allocation posting writes them); and a
// file of 5,000 portfolio records against bare upserts of the same rows. The sides run in turn; the
// rows they leave are compared by digest.
//
// The limits hold the instructions of each side (counted under valgrind's callgrind, which the
// machine's load does not move): after the timed rounds the program runs itself once more under
// callgrind (`--count`), each side's measured part counted alone. The times' ratios are printed
// beside them, for comparison: at load 20 the 9-column file's read 3.33 where it read 2.56 alone.
//
//   bench_transferimport [--count]
#include "app/state.h"
#include "childrun.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/typedinput.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "import/convert.h"
#include "import/portfolioread.h"
#include "import/transferrun.h"
#include "importdb.h"
#include "measuredsection.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using namespace ImportBench;

constexpr int RecordPortfolios = 5000;

using MeasuredSection::counting;
using MeasuredSection::Measured;

QString filePath(const char *name)
{
    return BenchDb::workDir().filePath(QString::fromLatin1(name));
}

QString emptyPath()
{
    return filePath("empty.mdb");
}

// The transaction files, dates and amounts written as the export writes them.
void writeFiles()
{
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    QFile seven(filePath("seven.csv"));
    QFile nine(filePath("nine.csv"));
    QFile pf(filePath("pf.csv"));
    if (!seven.open(QIODevice::WriteOnly) || !nine.open(QIODevice::WriteOnly) ||
        !pf.open(QIODevice::WriteOnly))
        return;
    seven.write("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo\r\n");
    nine.write("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n");
    for (const Record &r : records()) {
        const QString head = r.id + QStringLiteral(",Portfolio ") + r.id + u',' +
                             Common::formatDay(r.day, DateFmt) + u',' +
                             MODULE1::TranTypeName(r.type) + u',';
        const QString amount = r.amount.toDecimalString();
        seven.write(
            (head + amount + QStringLiteral(",0,") + r.memo + QStringLiteral("\r\n")).toUtf8());
        nine.write((head + QStringLiteral("Cash,") + amount + QStringLiteral(",0,") + r.memo +
                    QStringLiteral(",N,\r\n"))
                       .toUtf8());
    }
    pf.write("NmeID,NameType,Name,Account,TaxID,Address 1,Address 2,Address 3,City,State,ZIP,"
             "Country,Phone, ,Memo, \r\n");
    for (int k = 0; k < RecordPortfolios; ++k)
        pf.write(QStringLiteral("%1,P,Portfolio %2,ACC-%2,,,,,,,,,,,,\r\n")
                     .arg(BenchDb::pfId(k))
                     .arg(k)
                     .toUtf8());
}

void generateAll()
{
    writeFiles();
    MODULE2::NewDB();
    const QString made = CurDbPath;
    MODULE1::CloseDB();
    QFile::remove(emptyPath());
    QFile::copy(made, emptyPath());
}

void freshEmpty()
{
    QFile::remove(workPath());
    QFile::copy(emptyPath(), workPath());
}

void openLayer()
{
    freshEmpty();
    CurDbPath = workPath();
    MODULE1::OpenDB();
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
}

qint64 layerCount(const char *table)
{
    return TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM %1").arg(table))
        .field(0)
        .toLongLong();
}

// Adds (or, when the ID exists, overwrites) `count` portfolio records in one transaction: the
// update of an ID, the insert when it changed nothing; both take name and account, then the ID.
void upsertRows(sqlite3 *db, int count, const char *updateSql, const char *insertSql)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, updateSql, -1, &update, nullptr);
    sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
    for (int k = 0; k < count; ++k) {
        const QByteArray id = BenchDb::pfId(k).toUtf8();
        const QByteArray name = QStringLiteral("Portfolio %1").arg(k).toUtf8();
        const QByteArray account = QStringLiteral("ACC-%1").arg(k).toUtf8();
        sqlite3_bind_text(update, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 2, account.constData(), int(account.size()), SQLITE_STATIC);
        sqlite3_bind_text(update, 3, id.constData(), int(id.size()), SQLITE_STATIC);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (sqlite3_changes(db) == 0) {
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, account.constData(), int(account.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The portfolios of the transaction files.
void bareUpsert(sqlite3 *db, int count)
{
    upsertRows(db, count,
               "UPDATE NameInfo SET NameType = 'P', Name = ?, Account = ? WHERE NmeID = ?",
               "INSERT INTO NameInfo (NmeID, NameType, Name, Account, [Allocation Code]) "
               "VALUES (?, 'P', ?, ?, 'N')");
}

// The rows the portfolio file gives: ID, "P", name and account as the file has them, and a blank
// in each of the twelve columns the file leaves empty, as the import stores them.
void bareRecords(sqlite3 *db, int count)
{
    upsertRows(db, count,
               "UPDATE NameInfo SET NameType = 'P', Name = ?, Account = ?, TaxId = ' ', "
               "[Address 1] = ' ', [Address 2] = ' ', [Address 3] = ' ', City = ' ', "
               "State = ' ', Zip = ' ', Country = ' ', Phone = ' ', [Allocation Code] = ' ', "
               "Memo = ' ', PfType = ' ' WHERE NmeID = ?",
               "INSERT INTO NameInfo (NmeID, NameType, Name, Account, TaxId, [Address 1], "
               "[Address 2], [Address 3], City, State, Zip, Country, Phone, [Allocation Code], "
               "Memo, PfType) VALUES (?, 'P', ?, ?, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', "
               "' ', ' ', ' ')");
}

// The bare insert of the portfolios and of the records as `posting` writes them, under `label`.
double timeTransactionsBare(const std::string &label, Posting posting)
{
    freshEmpty();
    sqlite3 *db = BareSqlite::open(workPath());
    Measured timing(label);
    bareUpsert(db, Portfolios);
    bareInsert(db, MemoForm::AsWritten, posting);
    const double seconds = timing.stop();
    rowCounts()[label + " names"] = bareCount(db, "NameInfo");
    sqlite3_close(db);
    keepRows(label, workPath());
    return seconds;
}

// The SQLite work of an import that stages its records in a store and reads them back from it
// before posting them, without the program's own: the records written into a fresh store table
// of Portf's shape, indexed by ID, date and type, read back portfolio by portfolio in date and
// type order, each Balance looked up in Portf, and every row inserted into Portf. Printed for
// comparison: the import keeps the rows it staged and posts them without reading them back.
void stagedBare(sqlite3 *db, const QString &storePath)
{
    sqlite3 *store = nullptr;
    sqlite3_open(QFile::encodeName(storePath).constData(), &store);
    sqlite3_close(store);
    store = BareSqlite::open(storePath);
    sqlite3_stmt *shape = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = 'Portf'", -1, &shape,
                       nullptr);
    sqlite3_step(shape);
    QByteArray create = reinterpret_cast<const char *>(sqlite3_column_text(shape, 0));
    sqlite3_finalize(shape);
    create.replace("Portf", "Import");
    sqlite3_exec(store, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_exec(store, create.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(store, "BEGIN", nullptr, nullptr, nullptr);
    const char *columns = "([PF ID], [Tran Date], [Tran Type], Equities, [Fixed Income], "
                          "[Cash Equivalents], Cash, [Equities Adj], [Fixed Income Adj], "
                          "[Cash Equivalents Adj], [Cash Adj], [Equities Tax], "
                          "[Fixed Income Tax], [Cash Equivalents Tax], [Cash Tax], Memo)";
    const QByteArray values = " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt *stage = nullptr;
    sqlite3_prepare_v2(store, QByteArray("INSERT INTO Import ") + columns + values, -1, &stage,
                       nullptr);
    for (const Record &r : records()) {
        const QByteArray id = r.id.toUtf8(), type = r.type.toUtf8(), memo = r.memo.toUtf8();
        sqlite3_bind_text(stage, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stage, 2, r.day);
        sqlite3_bind_text(stage, 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        for (int c = 4; c <= 15; ++c)
            sqlite3_bind_int64(stage, c, c == 7 ? r.amount.raw() : 0);
        if (r.memo.isEmpty())
            sqlite3_bind_null(stage, 16);
        else
            sqlite3_bind_text(stage, 16, memo.constData(), int(memo.size()), SQLITE_TRANSIENT);
        sqlite3_step(stage);
        sqlite3_reset(stage);
    }
    sqlite3_finalize(stage);
    sqlite3_exec(store, "CREATE INDEX ImportIndex ON Import ([PF ID], [Tran Date], [Tran Type])",
                 nullptr, nullptr, nullptr);

    bareUpsert(db, Portfolios);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *staged = nullptr, *balance = nullptr, *post = nullptr;
    sqlite3_prepare_v2(store,
                       "SELECT * FROM Import WHERE [PF ID] = ? ORDER BY [Tran Date], [Tran Type]",
                       -1, &staged, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT rowid FROM Portf WHERE [PF ID] = ? AND [Tran Date] = ? AND "
                       "[Tran Type] = 'B'",
                       -1, &balance, nullptr);
    sqlite3_prepare_v2(db, QByteArray("INSERT INTO Portf ") + columns + values, -1, &post, nullptr);
    for (int k = 0; k < Portfolios; ++k) {
        const QByteArray id = BenchDb::pfId(k).toUtf8();
        sqlite3_bind_text(staged, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(staged) == SQLITE_ROW) {
            if (sqlite3_column_text(staged, 2)[0] == 'B') {
                sqlite3_bind_text(balance, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_value(balance, 2, sqlite3_column_value(staged, 1));
                sqlite3_step(balance);
                sqlite3_reset(balance);
            }
            for (int c = 0; c < 16; ++c)
                sqlite3_bind_value(post, c + 1, sqlite3_column_value(staged, c));
            sqlite3_step(post);
            sqlite3_reset(post);
        }
        sqlite3_reset(staged);
    }
    sqlite3_finalize(staged);
    sqlite3_finalize(balance);
    sqlite3_finalize(post);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(store, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(store);
    QFile::remove(storePath);
}

double timeStagedBare()
{
    freshEmpty();
    sqlite3 *db = BareSqlite::open(workPath());
    BenchTiming::Iteration timing("staged bare");
    stagedBare(db, filePath("store.mdb"));
    const double seconds = timing.stop();
    rowCounts()["staged bare names"] = bareCount(db, "NameInfo");
    sqlite3_close(db);
    keepRows("staged bare", workPath());
    return seconds;
}

double timeTransactionsLayer(const char *file, const std::string &name)
{
    openLayer();
    FuncMode = Mode::ImpJQTran;
    Measured timing(name);
    TransferRun::runTransactions(filePath(file), false);
    const double seconds = timing.stop();
    rowCounts()[name + " names"] = layerCount("NameInfo");
    MODULE1::CloseDB();
    keepRows(name, workPath());
    return seconds;
}

// The bare inserts, the bare staged import and the two files' imports in turn, iteration by
// iteration, so that a change in the machine's load falls on all alike. A 9-column file goes
// through the allocation posting, which leaves the adjustment and tax amounts of every row but
// a Balance empty: its bare side writes the same rows.
void BM_Transactions(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeTransactionsBare("transactions bare", Posting::Plain) +
                               timeStagedBare() +
                               timeTransactionsLayer("seven.csv", "7 columns layer") +
                               timeTransactionsBare("9 columns bare", Posting::Allocation) +
                               timeTransactionsLayer("nine.csv", "9 columns layer"));
}

// A digest of every NameInfo row, for telling whether two runs left the same rows.
qint64 nameInfoDigest(sqlite3 *db)
{
    return tableDigest(db, "NameInfo", "NmeID");
}

double timeRecordsBare()
{
    freshEmpty();
    sqlite3 *db = BareSqlite::open(workPath());
    Measured timing("portfolio records bare");
    bareRecords(db, RecordPortfolios);
    const double seconds = timing.stop();
    rowCounts()["portfolio records bare"] = bareCount(db, "NameInfo");
    rowCounts()["portfolio records bare digest"] = nameInfoDigest(db);
    sqlite3_close(db);
    return seconds;
}

double timeRecordsLayer()
{
    openLayer();
    Measured timing("portfolio records layer");
    const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(filePath("pf.csv"));
    const double seconds = timing.stop();
    rowCounts()["portfolio records layer"] = result.rejected.isEmpty() ? result.stored : -1;
    MODULE1::CloseDB();
    sqlite3 *db = BareSqlite::open(workPath(), true);
    rowCounts()["portfolio records layer digest"] = nameInfoDigest(db);
    sqlite3_close(db);
    return seconds;
}

// The amounts of the transaction files, as the files write them; made once, before counting.
const QStringList &amountTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        t.reserve(qsizetype(records().size()));
        for (const Record &r : records())
            t << r.amount.toDecimalString();
        return t;
    }();
    return texts;
}

// Every amount of the files read as an import reads an amount item: its group separators taken
// out where they group (RemThouSep), then the number. The bare side reads them the same way with
// the region's separators built before the count: what the import's own side costs beyond it is
// the building of its separators, once per run and not for every amount.
void readAmounts(const std::string &name, bool bare)
{
    DecSep = u'.';
    ThouSep = u',';
    const QStringList &texts = amountTexts();
    const QString seps = QStringLiteral(",") + Common::groupSeparators();
    qint64 sum = 0;
    Measured timing(name);
    for (const QString &text : texts) {
        Currency amount;
        if (bare) {
            const QString trimmed = text.trimmed();
            ImportConvert::parseAmount(Common::ungroupedNumber(trimmed, seps).value_or(trimmed),
                                       &amount);
        } else {
            ImportConvert::parseAmount(ImportConvert::RemThouSep(text, u','), &amount);
        }
        sum += amount.raw();
    }
    timing.stop();
    rowCounts()[name] = sum;
}

// The two sides of the portfolio-record import in turn.
void BM_Records(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timeRecordsBare() + timeRecordsLayer());
}

BENCHMARK(BM_Transactions)->Apply(BenchTiming::timed);
BENCHMARK(BM_Records)->Apply(BenchTiming::timed);

// The held ratios: what, the layer's side over the bare side, and the limit of their
// instructions.
struct Held
{
    const char *what;
    const char *layer;
    const char *bare;
    double limit;
};
// Counted on the main line (2026-12-17): see the measurements beside the limits in
// docs/measurements/report-speed.md.
constexpr Held HeldRatios[] = {
    {"7-column file", "7 columns layer", "transactions bare", 3.0},
    {"9-column file", "9 columns layer", "9 columns bare", 3.0},
    {"portfolio records", "portfolio records layer", "portfolio records bare", 2.0},
    // 1.018 with the separators built once (154.0 M / 151.3 M instructions, 2026-12-18); a
    // string built for every amount is the whole of the difference the limit holds.
    {"amounts read", "amounts layer", "amounts bare", 1.1},
};

// The counting run: each side once, its measured part counted.
int countSides()
{
    BenchDb::prepare(generateAll);
    // The bare rows and their posting order are made once, on first use: not counted.
    bareRows();
    postingOrder();
    counting() = true;
    timeTransactionsBare("transactions bare", Posting::Plain);
    timeTransactionsLayer("seven.csv", "7 columns layer");
    timeTransactionsBare("9 columns bare", Posting::Allocation);
    timeTransactionsLayer("nine.csv", "9 columns layer");
    timeRecordsBare();
    timeRecordsLayer();
    amountTexts();
    readAmounts("amounts bare", true);
    readAmounts("amounts layer", false);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--count") == 0)
        return countSides();
    if (BenchDb::runBenchmarks(argc, argv, generateAll) != 0)
        return 1;
    BenchTiming::printTable();
    std::printf("\nlayer time / bare time\n");
    // At load 13 (2026-12-16, the main line) the 7-column file 1.96, the 9-column file 2.56 (2.34
    // - 2.84), the portfolio records 1.40; at load 20 the 9-column file 3.33.
    for (const Held &h : HeldRatios)
        BenchTiming::printRatio(h.what, h.layer, h.bare);
    BenchTiming::printRatio("staging alone, in bare SQLite", "staged bare", "transactions bare");
    std::printf("\nlayer instructions / bare instructions\n");
    const MeasuredSection::Counted count(BenchDb::workDir().path());
    for (const Held &h : HeldRatios)
        BenchTiming::printInstructionRatio(h.what, count(h.layer), count(h.bare), h.limit);
    const auto &c = rowCounts();
    const qint64 imported = qint64(records().size());
    const auto digest = [&c](const std::string &side) {
        const auto it = c.find("portfolio records " + side + " digest");
        return it == c.end() ? std::optional<qint64>() : std::optional<qint64>(it->second);
    };
    bool same = countIs("portfolio records bare", RecordPortfolios) &&
                countIs("portfolio records layer", RecordPortfolios) &&
                (!digest("bare") || !digest("layer") || digest("bare") == digest("layer"));
    for (const char *side : {"transactions bare", "staged bare", "7 columns layer",
                             "9 columns bare", "9 columns layer"})
        same = same && countIs(side, imported) && countIs(std::string(side) + " names", Portfolios);
    const bool sameRowsLeft = sameRows({"transactions bare", "staged bare", "7 columns layer"}) &&
                              sameRows({"9 columns bare", "9 columns layer"});
    return BenchTiming::exitStatus(reportCounts(same) && sameRowsLeft);
}
