// Speed of the cumulative composite report: yearly periods from the Beginning Date, before and
// after tax, a composite of 1,000 portfolios of ten years of monthly records, against a bare
// SQLite read of the same rows; the two in turn within each iteration. After the last iteration
// the report's composite lines are counted and the last one's ending value (the composite's on
// the Ending Date) is checked against the Balances on the Ending Date, read bare.
#include "benchdb.h"
#include "benchtiming.h"
#include "monthlydb.h"

#include "db/module1.h"
#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "reports/vncumnonlink.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace MonthlyDb;

const int EndDate = lastMonthEnd(Years);

QString reportPath()
{
    return workDir().filePath(QStringLiteral("cumcomposite.txt"));
}

double timedBareRead()
{
    BenchTiming::Iteration timing("bare read");
    Sums s = bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    benchmark::DoNotOptimize(s);
    return timing.stop();
}

double runCumulative()
{
    RequestFixture::resetRunState();
    VNCumNonLink::resetCumState();
    RequestFixture::RorRequest r;
    for (int p = 0; p < Portfolios; ++p)
        r.ids.append(pfId(p));
    r.beg = FirstMonthEnd;
    r.end = EndDate;
    r.perFreq = 3;
    r.tax = true;
    r.comp = true;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
    CumBeg = true;
    CumEnd = false;

    return timedReport("cumulative composite", reportPath(), [] { VNCumNonLink::RunCumReport(); });
}

// At 80 columns with after-tax values a row takes two lines: the beginning date and value, then
// the ending date and value. Ten sub-periods and nine spans from the start each have a composite.
bool checkReport()
{
    QFile f(reportPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    int composites = 0;
    qint64 lastEnding = -1;
    for (qsizetype k = 0; k + 2 < lines.size(); ++k) {
        if (!lines[k].contains(QStringLiteral("- Composite")))
            continue;
        ++composites;
        lastEnding = printedCents(lines[k + 2].mid(8, 14).trimmed());
    }
    const Sums bare =
        bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    std::printf("\nChecks after the last iteration:\n  %d composite rows, the last ending at "
                "%lld; the Balances on the Ending Date: %lld of them, %lld (cents)\n",
                composites, static_cast<long long>(lastEnding), static_cast<long long>(bare.count),
                static_cast<long long>(bare.balance));
    const bool ok = composites == 2 * Years - 1 && bare.count == Portfolios &&
                    lastEnding == bare.balance && GrfHaveData;
    if (!ok)
        std::printf("  DIFFERENT\n");
    return ok;
}

void BM_CumulativeCompositeAndBareRead(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedBareRead() + runCumulative());
}

BENCHMARK(BM_CumulativeCompositeAndBareRead)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The main line's pairs' medians: 2.74 (2.62 - 2.94) at load 1 - 3, 2.89 at load 16 and 3.12
    // at load 15 (2026-12-16): 3.4 leaves room for the load.
    return MonthlyDb::runAgainstBareRead(
        argc, argv, checkReport, "cumulative composite / bare read", "cumulative composite", 3.4);
}
