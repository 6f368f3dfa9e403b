// Speed of the import of a related product's database in the original platform's format, read
// by the reader program: 10,000 and 100,000 transactions of 1,000 portfolios imported into a new
// database, against a bare SQLite insert of the same rows into an empty database of our schema,
// in the order the import posts them (portfolio records in the table's order, then transactions
// by ID, date and type) and in one transaction, as it posts them. The two sides run in turn in
// every iteration; CPU time counts the reader program's. Both sides' rows must be the same.
#include "baresqlite.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "common/listtext.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "importdb.h"
#include "transfer/sibling.h"
#include "transfer/siblingjet.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <utility>

namespace {

using ImportBench::Record;

QString sourcePath(int rows)
{
    return BenchDb::workDir().filePath(QStringLiteral("pf-%1.mdb").arg(rows));
}

QString emptyPath()
{
    return BenchDb::workDir().filePath(QStringLiteral("empty.mdb"));
}

QString barePath()
{
    return BenchDb::workDir().filePath(QStringLiteral("bare.mdb"));
}

// The first `rows` records of the import benchmarks, in the order the import posts them.
std::vector<Record> postedOrder(int rows)
{
    const std::vector<Record> &all = ImportBench::records();
    std::vector<Record> r(all.begin(), all.begin() + rows);
    std::stable_sort(r.begin(), r.end(), [](const Record &a, const Record &b) {
        if (const int c = Common::compareListText(a.id, b.id))
            return c < 0;
        return a.day != b.day ? a.day < b.day : Common::compareListText(a.type, b.type) < 0;
    });
    return r;
}

void generate()
{
    MODULE2::NewDB();
    const QString made = CurDbPath;
    MODULE1::CloseDB();
    QFile::remove(emptyPath());
    QFile::copy(made, emptyPath());
    for (int rows : {10000, 100000}) {
        JetWriter::Table pf = SiblingJet::portfolioTable();
        for (int k = 0; k < ImportBench::Portfolios; ++k)
            pf.rows << SiblingJet::portfolioRow(BenchDb::pfId(k),
                                                QStringLiteral("Portfolio %1").arg(k), QVariant());
        JetWriter::Table tran = SiblingJet::transactionTable();
        const std::vector<Record> &all = ImportBench::records();
        for (int n = 0; n < rows; ++n) {
            const Record &r = all[size_t(n)];
            tran.rows << QVariantList{r.id,   double(r.day),
                                      r.type, r.amount.toDecimalString(),
                                      0.0,    r.memo.isEmpty() ? QVariant() : QVariant(r.memo)};
        }
        JetWriter::write(sourcePath(rows), {pf, tran});
    }
}

// The bare side: the same portfolio records and rows inserted into a copy of the empty
// database in one transaction.
void bareImport(sqlite3 *db, const std::vector<Record> &rows)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO NameInfo (NmeID, NameType, Name, Account, State, "
                       "[Allocation Code]) VALUES (?, 'P', ?, ?, 'NY', 'N')",
                       -1, &st, nullptr);
    for (int k = 0; k < ImportBench::Portfolios; ++k) {
        const QByteArray id = BenchDb::pfId(k).toUtf8();
        const QByteArray name = QStringLiteral("Portfolio %1").arg(k).toUtf8();
        const QByteArray account = "ACC-" + id;
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, account.constData(), int(account.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ImportBench::insertRows(db, rows);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Every row of NameInfo and Portf in the order stored, each value with its storage class.
QByteArray rowsOf(const QString &path)
{
    sqlite3 *db = BareSqlite::open(path, true);
    QByteArray all;
    for (const char *sql :
         {"SELECT * FROM NameInfo ORDER BY rowid", "SELECT * FROM Portf ORDER BY rowid"}) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                all.append(QByteArray::number(sqlite3_column_type(st, c)))
                    .append(':')
                    .append(text ? text : "")
                    .append('|');
            }
            all.append('\n');
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return all;
}

// Whether both sides of each size left the same rows, by size.
std::map<int, bool> &sameRows()
{
    static std::map<int, bool> same;
    return same;
}

void BM_RelatedJet(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string bareName = "related " + std::to_string(rows) + " bare";
    const std::string layerName = "related " + std::to_string(rows) + " layer";
    const std::vector<Record> posted = postedOrder(rows);
    SiblingDb::setReaderForTest(QStringLiteral(VARNOLT_BENCH_BIN "/varnolt-mdbread"));
    for (auto _ : state) {
        QFile::remove(barePath());
        QFile::copy(emptyPath(), barePath());
        sqlite3 *db = BareSqlite::open(barePath());
        BenchTiming::Iteration bare(bareName);
        bareImport(db, posted);
        bare.stop();
        sqlite3_close(db);

        MODULE1::CloseDB();
        MODULE2::NewDB();
        BenchTiming::Iteration layer(layerName);
        bool empty = false;
        SiblingDb::CnvSiblingDb(sourcePath(rows), empty);
        state.SetIterationTime(layer.stop());
        const QString layerPath = CurDbPath;
        MODULE1::CloseDB();
        const QByteArray bareRows = rowsOf(barePath());
        const bool same = bareRows == rowsOf(layerPath) && bareRows.count('\n') == 1000 + rows;
        sameRows()[rows] = sameRows().count(rows) ? sameRows()[rows] && same : same;
    }
}

BENCHMARK(BM_RelatedJet)->Arg(10000)->Arg(100000)->Apply(BenchTiming::timedRounds<9>);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generate) != 0)
        return 1;
    BenchTiming::printTable();
    std::printf("\nlayer time (reader program included) / bare time\n");
    bool ok = true;
    // The 10,000 rows' bare side takes 25 - 40 ms of CPU, against which starting the reader
    // program weighs: the main line's pairs' medians were 3.06 at load 5 and 3.42 at load 16
    // (pairs 2.61 - 6.01), so it is held at 4.0. The 100,000 rows' 1.90 at load 16 keeps 3.0.
    for (const auto &[rows, limit] : {std::pair{10000, 4.0}, std::pair{100000, 3.0}}) {
        const std::string n = std::to_string(rows);
        ok = BenchTiming::printRatio((n + " transactions").c_str(), "related " + n + " layer",
                                     "related " + n + " bare", limit) &&
             ok;
        if (sameRows().count(rows) && !sameRows()[rows]) {
            std::printf("  the two sides left different rows for %d transactions\n", rows);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
