// Speed of the multi-portfolio entry window's grid load on 5,000 portfolios: Balance with a
// stored Balance for every portfolio, and Deposit with two stored Deposits for every other one.
#include "app/state.h"
#include "benchdb.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/clock.h"
#include "platform/daynum.h"
#include "shell/dazinit.h"
#include "transactions/ui/portfmult.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int Portfolios = 5000;

// The day every stored record of the benchmark falls on.
int entryDay()
{
    return DayNum::fromYmd(2024, 3, 31);
}

// Each portfolio k gets one Balance on entryDay() and four Deposits 30, 60, 90 and 120 days
// earlier (March 1 back to December 2); an even k gets two more Deposits on entryDay() itself.
// That makes 25,000 + 5,000 = 30,000 records, of which 10,000 fall on the entry day.
void generate()
{
    dao::Database db = BenchDb::create();
    // One transaction spans all the inserts, so they are not committed one by one; it has to be
    // committed before the database is closed.
    dao::Transaction t(db);
    for (int k = 0; k < Portfolios; ++k) {
        const QString id = BenchDb::pfId(k);
        db.execute(QStringLiteral("INSERT INTO NameInfo (NmeID, NameType, Name, Account, "
                                  "[Allocation Code]) VALUES (?, 'P', ?, ?, 'N')"),
                   {id, QStringLiteral("Portfolio %1").arg(k), QStringLiteral("AC-%1").arg(k)});
        const dao::Value day = dao::Value::fromDay(entryDay());
        // The amount tells the portfolios apart: k = 0 stores 1,000, the value BM_LoadBalance
        // looks for in the grid's row 1.
        db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], Cash, "
                                  "[Cash Tax], Memo) VALUES (?, ?, 'B', ?, ?, 'quarter end')"),
                   {id, day, Currency::fromUnits(1000 + k), Currency::fromUnits(12)});
        // Other days' records the load must pass over.
        for (int m = 1; m <= 4; ++m)
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                      "Cash) VALUES (?, ?, 'D', ?)"),
                       {id, dao::Value::fromDay(entryDay() - 30 * m), Currency::fromUnits(m)});
        if (k % 2 == 0)
            for (int m = 0; m < 2; ++m)
                db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                          "Cash, Memo) VALUES (?, ?, 'D', ?, 'monthly')"),
                           {id, day, Currency::fromUnits(100 + m)});
    }
    t.commit();
    db.close();
}

// The destructor's body runs before w is destroyed, so the database closes while the hidden window
// still exists. CurDbPath has to be set before OpenDB().
struct Window
{
    Window()
    {
        DAZInit init;
        measureWindowMetrics(init, -1, -1);
        CurDbPath = BenchDb::dbPath();
        MODULE1::OpenDB();
        FuncMode = Mode::PFMult;
        w.Form_Load();
        w.show();
        // The same day as entryDay(), typed as month/day/year; change both together, or the stored
        // records no longer fall on the day asked for.
        w.TxtDt->setText(QStringLiteral("03/31/2024"));
    }
    ~Window()
    {
        w.hide();
        MODULE1::CloseDB();
    }
    PortfMult w;
};

// The type is chosen once, outside the timed loop. The check follows the loop and so sees only the
// last load; row 0 is left out of the count.
void BM_LoadBalance(benchmark::State &state)
{
    Window win;
    win.w.OptType[0]->click();
    for (auto _ : state)
        win.w.GridLoad();
    state.counters["rows"] = win.w.Grid1->Rows() - 1;
    if (win.w.Grid1->Rows() - 1 != Portfolios || win.w.Grid1->TextMatrix(1, 3) != u"1,000.00")
        state.SkipWithError("the grid does not show every Balance");
}

void BM_LoadDeposit(benchmark::State &state)
{
    Window win;
    win.w.OptType[1]->click();
    for (auto _ : state)
        win.w.GridLoad();
    state.counters["rows"] = win.w.Grid1->Rows() - 1;
    if (win.w.Grid1->Rows() - 1 != Portfolios * 2)
        state.SkipWithError("the grid does not show every stored Deposit");
}

// A fixed count of five keeps the library from choosing its own number of loads.
BENCHMARK(BM_LoadBalance)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadDeposit)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return BenchDb::runWindowBenchmarks(argc, argv, generate);
}
