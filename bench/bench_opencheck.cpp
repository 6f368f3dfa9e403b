// CPU time of the damage checks on a transaction database of 100 MB: SQLite's quick check of the
// whole file (before compaction), and the look at open (the definitions and Portf's index).
#include "benchdb.h"
#include "platform/currency.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr qint64 TargetBytes = 100LL * 1024 * 1024;
constexpr int RowsPerRound = 100000;

// Portf rows of 1,000 portfolios until the file holds 100 MB.
void generate()
{
    dao::Database db = BenchDb::create();
    const QString insert = QStringLiteral(
        "INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], [Equities], [Fixed Income], "
        "[Cash Equivalents], [Cash], [Equities Tax], [Cash Tax], [Memo]) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char *const types[] = {"B", "D", "W", "F", "T"};
    qint64 row = 0;
    while (QFileInfo(BenchDb::dbPath()).size() < TargetBytes) {
        dao::Transaction t(db);
        for (int i = 0; i < RowsPerRound; ++i, ++row) {
            const auto amount = [row](int f) {
                return dao::Value(Currency::fromRaw(row * 10007 + f * 1234567 - 5000000));
            };
            db.execute(insert,
                       {BenchDb::pfId(int(row * 7919 % 1000)),
                        dao::Value::fromDay(int(36526 + row / 1000)),
                        QString::fromLatin1(types[row % 5]), amount(0), amount(1), amount(2),
                        amount(3), amount(4), amount(5),
                        row % 3 ? QStringLiteral("Memo text number %1").arg(row % 97) : QString()});
        }
        t.commit();
    }
    db.close();
}

template <typename Check> void openAndCheck(benchmark::State &state, Check check)
{
    for (auto _ : state) {
        dao::Database db = dao::Database::open(BenchDb::dbPath());
        check(db);
        db.close();
    }
    state.counters["MB"] = double(QFileInfo(BenchDb::dbPath()).size()) / (1024 * 1024);
}

void BM_CheckWhole(benchmark::State &state)
{
    openAndCheck(state, [](const dao::Database &db) { db.checkDamage(); });
}
void BM_CheckAtOpen(benchmark::State &state)
{
    openAndCheck(state, [](const dao::Database &db) {
        db.checkDamage(QStringLiteral("Portf"), QStringLiteral("PFIndeX"));
    });
}

// Five runs each; the median of their CPU time is the figure that counts.
BENCHMARK(BM_CheckWhole)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAtOpen)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchDb::runBenchmarks(argc, argv, generate);
}
