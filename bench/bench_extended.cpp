// Speed of the extended report: eight columns (Last Month to Since Inception), the composite and
// the after-tax lines over 1,000 portfolios of ten years of monthly records, against a bare SQLite
// read of the same rows; the two in turn within each iteration. After the last iteration the
// report's ending values are checked against the Balances on the Ending Date, read bare, and its
// composite value against their sum.
#include "benchdb.h"
#include "benchtiming.h"
#include "monthlydb.h"

#include "common/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "reports/extcolumns.h"
#include "reports/extendnolnk.h"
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
    return workDir().filePath(QStringLiteral("extended.txt"));
}

double timedBareRead()
{
    BenchTiming::Iteration timing("bare read");
    Sums s = bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    benchmark::DoNotOptimize(s);
    return timing.stop();
}

double runExtended()
{
    RequestFixture::resetRunState();
    RequestFixture::RorRequest r;
    for (int p = 0; p < Portfolios; ++p)
        r.ids.append(pfId(p));
    r.beg = r.end = EndDate;
    r.tax = true;
    r.comp = true;
    r.selPfKey = QStringLiteral("AllPF");
    RequestFixture::setRorRequest(r);
    EntryCtl.ChkExtended = true;
    AnnOpt = 1;
    ExtendNoLnk::GetExtDts({false, true, true, true, true, true, true, true, true}, EndDate);

    return timedReport("extended report", reportPath(), [] { ExtendNoLnk::YTDReturn(); });
}

// The report's block headers ("<ID> <name> <date> Value <amount>"): the portfolios' values summed,
// the composite's kept apart.
bool checkReport()
{
    QFile f(reportPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 portfolios = 0;
    qint64 composite = -1;
    int blocks = 0;
    int naCells = 0;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        naCells += int(line.count(QStringLiteral("N/A")));
        if (!line.contains(QStringLiteral(" Value ")))
            continue;
        const qint64 value = printedCents(line.section(u' ', -1, -1, QString::SectionSkipEmpty));
        if (line.contains(QStringLiteral(" Composite ")))
            composite = value;
        else {
            portfolios += value;
            ++blocks;
        }
    }
    const Sums bare =
        bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    std::printf("\nChecks after the last iteration:\n  %d portfolio blocks, values %lld, "
                "composite %lld; the Balances on the Ending Date: %lld of them, %lld (cents); "
                "%d cells N/A\n",
                blocks, static_cast<long long>(portfolios), static_cast<long long>(composite),
                static_cast<long long>(bare.count), static_cast<long long>(bare.balance), naCells);
    const bool ok = blocks == Portfolios && bare.count == Portfolios &&
                    portfolios == bare.balance && composite == bare.balance;
    if (!ok)
        std::printf("  DIFFERENT\n");
    return ok;
}

void BM_ExtendedReportAndBareRead(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedBareRead() + runExtended());
}

BENCHMARK(BM_ExtendedReportAndBareRead)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // 2.11 (2.06 - 6.51) at load 16 (2026-12-16, the main line): 3.0 keeps ample room.
    return MonthlyDb::runAgainstBareRead(argc, argv, checkReport, "extended report / bare read",
                                         "extended report", 3.0);
}
