// Speed of a report window's composite graph data: the composite of the daily database's
// portfolios (a Balance every day for 30 years), members read once, dates chosen, the composite's
// return computed at every date. Each iteration opens the database, computes and closes it.
#include "benchdb.h"
#include "benchtiming.h"
#include "dailydb.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "reports/rptgraphdata.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using DailyDb::FirstDay;
using DailyDb::LastDay;
using DailyDb::Portfolios;

int &failures()
{
    static int n = 0;
    return n;
}

void BM_ReportComposite(benchmark::State &state)
{
    GrfIdList ids{QString()};
    for (int p = 0; p < Portfolios; ++p)
        ids.push_back(BenchDb::pfId(p));
    ids.push_back(QStringLiteral("cmp"));
    RptGraphData::Options opt;
    opt.wgt = QStringLiteral("A");
    for (auto _ : state) {
        BenchTiming::Iteration it("report composite, daily 30 years");
        RequestFixture::resetRunState();
        CurDbPath = DailyDb::path();
        MODULE1::OpenDB();
        CmpdDays = 365.25;
        const RptGraphData::Composite c =
            RptGraphData::GrfSelPfs(ids, FirstDay, LastDay, opt, false);
        state.SetIterationTime(it.stop());
        // Every day is a composite date.
        if (GraphRequest::upper(c.members) != Portfolios ||
            int(c.dates[0].size()) < LastDay - FirstDay ||
            !std::isfinite(c.pcts[0][c.dates[0].size() - 1])) {
            std::printf("report composite: %d members, %zu dates\n", GraphRequest::upper(c.members),
                        c.dates[0].size());
            ++failures();
        }
        MODULE1::CloseDB();
    }
}

BENCHMARK(BM_ReportComposite)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rc = BenchDb::runBenchmarks(argc, argv, DailyDb::generate);
    BenchTiming::printTable();
    return rc != 0 || failures() != 0 ? 1 : 0;
}
