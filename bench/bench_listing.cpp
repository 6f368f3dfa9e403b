// Speed of the Transaction Listing: every record ("ALL") of 1,000 portfolios of ten years of
// monthly records, against a bare SQLite read of the same rows; the two in turn within each
// iteration. After the last iteration the listing's Balance lines are checked against the
// Balances read bare (their number and sum).
#include "benchdb.h"
#include "benchtiming.h"
#include "monthlydb.h"

#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "reports/filelist.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace MonthlyDb;

// Shared by runListing, which writes the report here, and checkReport, which reads it back.
QString reportPath()
{
    return workDir().filePath(QStringLiteral("listing.txt"));
}

double timedBareRead()
{
    BenchTiming::Iteration timing("bare read");
    Sums s = bareRead(
        dbPath(Portfolios, Years), Portfolios, [](int) { return true; }, Columns::All);
    // Uses the sums, so the compiler cannot drop the read as dead work.
    benchmark::DoNotOptimize(s);
    return timing.stop();
}

double runListing()
{
    // The reset comes before the assignments below, since they set up this run's request on top of
    // it.
    RequestFixture::resetRunState();
    FuncMode = Mode::TranList;
    EntryCtl.origin = RequestOrigin::ReportEntry;
    EntryCtl.ChkCents = true;
    // Index 0 holds an empty string, so the IDs sit at 1 to Portfolios and NumSelPf is one less
    // than the list's size.
    SelPfIDs = {QString()};
    for (int p = 0; p < Portfolios; ++p)
        SelPfIDs.push_back(pfId(p));
    NumSelPf = Portfolios;
    SelPfKey = QStringLiteral("AllPF");
    RptBegDte = 2;
    RptEndDte = lastMonthEnd(Years);
    TypeFilter = QStringLiteral("ALL");
    PrintOpt = ToPrinter = ToFile = QStringLiteral("N");

    // The timing starts after the request is set up, so it covers opening the database, writing
    // the report and closing both.
    BenchTiming::Iteration timing("listing");
    CurDbPath = dbPath(Portfolios, Years);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(reportPath());
    FILELIST::ListRpt();
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    return timing.stop();
}

bool checkReport()
{
    QFile f(reportPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 count = 0;
    qint64 balance = 0;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        // A line too short for these columns gives a shorter or empty string here and is skipped.
        if (line.mid(6, 8) != u"Balance ")
            continue;
        ++count;
        QString amount = line.mid(31, 16).trimmed();
        amount.remove(u',');
        balance += qRound64(amount.toDouble() * 100);
    }
    const Sums bare = bareRead(
        dbPath(Portfolios, Years), Portfolios, [](int) { return true; }, Columns::All);
    std::printf("\nChecks after the last iteration:\n  %lld Balance lines summing to %lld; "
                "read bare: %lld Balances, %lld (cents)\n",
                static_cast<long long>(count), static_cast<long long>(balance),
                static_cast<long long>(bare.count), static_cast<long long>(bare.balance));
    // The count catches a missing or repeated line whose Balance is zero, which the sum alone
    // would miss.
    const bool ok = count == bare.count && balance == bare.balance;
    if (!ok)
        std::printf("  DIFFERENT\n");
    return ok;
}

void BM_ListingAndBareRead(benchmark::State &state)
{
    // The iteration's time is both sides together; the ratio in main comes from the separately
    // labelled timings.
    for (auto _ : state)
        state.SetIterationTime(timedBareRead() + runListing());
}

BENCHMARK(BM_ListingAndBareRead)->Apply(BenchTiming::timed);

void generateAll()
{
    generate(Portfolios, Years);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generateAll) != 0)
        return 1;
    // The result is kept until the end, so the timings are printed even when the check fails.
    const bool ok = checkReport();
    BenchTiming::printTable();
    std::printf("\n");
    // 1.59 (1.53 - 2.43) at load 16 (2026-12-16, the main line): 3.0 keeps ample room.
    BenchTiming::printRatio("listing / bare read", "listing", "bare read", 3.0);
    return BenchTiming::exitStatus(ok);
}
