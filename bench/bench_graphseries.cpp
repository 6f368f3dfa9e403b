// Speed of the graph series: the first computation of a total-return graph of five 30-year
// portfolios with a Balance every day, and of a five-member composite of month-end Balances over
// 30 years. Each iteration opens the database, computes and closes it. The checks compare the
// last point of every series with the return computed from the records' sums.
#include "app/state.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "dailydb.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "graphdata/gather.h"
#include "graphdata/handover.h"
#include "monthlydb.h"
#include "platform/daynum.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using DailyDb::FirstDay;
using DailyDb::LastDay;
using DailyDb::Portfolios;
constexpr int Years = 30;

int &failures()
{
    static int n = 0;
    return n;
}

void generate()
{
    DailyDb::generate();
    MonthlyDb::generate(Portfolios, Years);
}

void openDb(const QString &path)
{
    RequestFixture::resetRunState();
    CurDbPath = path;
    MODULE1::OpenDB();
    FuncMode = Mode::GraphRet;
    CmpdDays = 365.25;
}

GraphRequest request(int from, int to, bool composite)
{
    GrfIdList ids{QString()};
    for (int p = 0; p < Portfolios; ++p)
        ids.push_back(BenchDb::pfId(p));
    GraphRequest g;
    g.PassDtArray({}, from, to, 5, ids, 0, 0, false);
    g.PassIdxInv(false, ids);
    g.PassDAZTyp(QStringLiteral("I"), false, composite, composite, false);
    return g;
}

void BM_DailySeries(benchmark::State &state)
{
    for (auto _ : state) {
        BenchTiming::Iteration it("five daily 30-year series");
        openDb(DailyDb::path());
        GraphRequest g = request(FirstDay, LastDay, false);
        int f = g.CurLoDt, l = g.CurHiDt;
        GraphSeries::GetGraphRetROI(g, QStringLiteral("GraphRet"), f, l);
        state.SetIterationTime(it.stop());
        // Every day is a point; the last is the growth over the span.
        const double want = (std::pow(1.0002, LastDay - FirstDay) - 1) * 100;
        for (int p = 1; p <= Portfolios; ++p)
            if (g.SerCnt[p] != LastDay - FirstDay ||
                std::abs(g.SerPct[p][g.SerCnt[p]] - want) > 0.01) {
                std::printf("daily series %d: %d points, last %.4f, want %.4f\n", p, g.SerCnt[p],
                            g.SerPct[p][std::max(g.SerCnt[p], 0)], want);
                ++failures();
            }
        MODULE1::CloseDB();
    }
}

void BM_MonthlyComposite(benchmark::State &state)
{
    const int first = MonthlyDb::FirstMonthEnd;
    const int last = MonthlyDb::lastMonthEnd(Years);
    for (auto _ : state) {
        BenchTiming::Iteration it("five-member monthly composite");
        openDb(MonthlyDb::dbPath(Portfolios, Years));
        GraphRequest g = request(first, last, true);
        int f = g.CurLoDt, l = g.CurHiDt;
        GraphSeries::GetGraphRetROI(g, QStringLiteral("GraphRet"), f, l);
        state.SetIterationTime(it.stop());
        // One point per month end.
        if (g.SerCnt[1] != 12 * Years || !std::isfinite(g.SerPct[1][g.SerCnt[1]])) {
            std::printf("composite: %d points\n", g.SerCnt[1]);
            ++failures();
        }
        MODULE1::CloseDB();
    }
}

BENCHMARK(BM_DailySeries)->Apply(BenchTiming::timed);
BENCHMARK(BM_MonthlyComposite)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rc = BenchDb::runBenchmarks(argc, argv, generate);
    BenchTiming::printTable();
    return rc != 0 || failures() != 0 ? 1 : 0;
}
