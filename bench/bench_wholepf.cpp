// Speed of the runs that write many records in one transaction: a daily recurring series over a
// century, and the duplicate, rename and merge of portfolios of 100,000 records each.
#include "benchdb.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/daynum.h"
#include "portfolios/wholepf.h"
#include "transactions/recurring.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 100000;

using BenchDb::dbPath;

// Portfolios "P1" and "P2" with 100,000 records each over about 55 years: a Balance every fifth
// record, the others Deposits, Withdrawals, Fees and Taxes; P2 starts a year later, so the merge
// has an opening Balance and Deposit, Balances of one before the other's start and sums.
void generate()
{
    dao::Database db = BenchDb::create();
    dao::Transaction t(db);
    const char *types[] = {"B", "D", "W", "F", "T"};
    for (int p = 1; p <= 2; ++p) {
        const QString id = QStringLiteral("P%1").arg(p);
        db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name, Account) "
                                  "VALUES (?, 'P', ?, ?)"),
                   {id, QStringLiteral("Portfolio %1").arg(p), QStringLiteral("AC-%1").arg(p)});
        const int start = DayNum::fromYmd(1970 + p - 1, 1, 1);
        for (int k = 0; k < Records; ++k) {
            const QString type = QString::fromLatin1(types[k % 5]);
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                      "Equities, Cash, [Cash Tax], Memo) VALUES (?, ?, ?, ?, ?, "
                                      "?, ?)"),
                       {id, dao::Value::fromDay(start + k / 5), dao::Value(type),
                        dao::Value(Currency::fromDouble(1000 + k * 0.37)),
                        dao::Value(Currency::fromDouble(k % 97)),
                        type == u"B" ? dao::Value(Currency::fromDouble(12.5)) : dao::Value(),
                        k % 3 == 0 ? dao::Value(QStringLiteral("memo %1").arg(k)) : dao::Value()});
        }
    }
    t.commit();
    db.close();
}

struct Open
{
    Open()
    {
        CurDbPath = dbPath();
        MODULE1::OpenDB();
    }
    ~Open() { MODULE1::CloseDB(); }
};

qint64 recordsOf(const QString &id)
{
    dao::Recordset rs =
        TranDb.openSnapshot(QStringLiteral("SELECT COUNT(*) FROM [Portf] WHERE [PF ID] = ?"), {id});
    return rs.field(0).toLongLong();
}

// 36,525 Deposits, 1 January 1925 to 1 January 2025, each iteration into a portfolio of its own.
void BM_RecurringDailyCentury(benchmark::State &state)
{
    Open open;
    int k = 0;
    qint64 written = 0;
    for (auto _ : state) {
        Recurring::Request r;
        r.pfId = QStringLiteral("R%1").arg(k++);
        r.begin = DayNum::fromYmd(1925, 1, 1);
        r.end = DayNum::fromYmd(2025, 1, 1);
        r.frequency = Recurring::Frequency::Daily;
        r.type = QStringLiteral("Deposit");
        r.amount = Currency::fromUnits(100);
        if (Recurring::AddRecurRecs(r))
            state.SkipWithError("the run failed");
        written = recordsOf(r.pfId);
    }
    state.counters["records"] = double(written);
}

void BM_Duplicate100k(benchmark::State &state)
{
    Open open;
    int k = 0;
    qint64 written = 0;
    for (auto _ : state) {
        const QString target = QStringLiteral("D%1").arg(k++);
        if (Portfolios::duplicatePortfolio(QStringLiteral("P1"), target))
            state.SkipWithError("the duplicate failed");
        written = recordsOf(target);
    }
    state.counters["records"] = double(written);
}

// P1 to X and back again, alternately.
void BM_Rename100k(benchmark::State &state)
{
    Open open;
    bool there = false;
    for (auto _ : state) {
        const QString from = there ? QStringLiteral("X") : QStringLiteral("P1");
        const QString to = there ? QStringLiteral("P1") : QStringLiteral("X");
        if (Portfolios::renamePortfolio(from, to))
            state.SkipWithError("the rename failed");
        there = !there;
    }
    state.counters["records"] =
        double(recordsOf(there ? QStringLiteral("X") : QStringLiteral("P1")));
}

void BM_Merge100kAnd100k(benchmark::State &state)
{
    Open open;
    int k = 0;
    qint64 written = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("M%1").arg(k++);
        if (VNCOM::MergePf(QStringLiteral("P1"), QStringLiteral("P2"), id))
            state.SkipWithError("the merge failed");
        written = recordsOf(id);
    }
    state.counters["records"] = double(written);
}

BENCHMARK(BM_RecurringDailyCentury)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Duplicate100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rename100k)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_Merge100kAnd100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchDb::runWindowBenchmarks(argc, argv, generate);
}
