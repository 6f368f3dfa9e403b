// Speed of the Multi-Year Report (a composite, after tax and net of fees) and of the monthly
// Portfolio Gain/Loss Report over 1,000 portfolios of ten years of monthly records, each against
// a bare SQLite read of the same rows; report and bare read in turn within each iteration. After
// the last iteration the reports' Balances are checked against the Balances read bare: the
// composite's assets of the last year, and the number and sum of the gain/loss periods' ending
// Balances.
#include "benchdb.h"
#include "benchtiming.h"
#include "monthlydb.h"

#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "report/output.h"
#include "report/state.h"
#include "reports/multyrhd.h"
#include "reports/vngainloss.h"
#include "support/requestfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace MonthlyDb;

const int EndDate = lastMonthEnd(Years);

QString reportPath(const char *name)
{
    return workDir().filePath(QString::fromLatin1(name));
}

double timedBareRead()
{
    BenchTiming::Iteration timing("bare read");
    Sums s = bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    benchmark::DoNotOptimize(s);
    return timing.stop();
}

RequestFixture::RorRequest request()
{
    RequestFixture::RorRequest r;
    for (int p = 0; p < Portfolios; ++p)
        r.ids.append(pfId(p));
    r.beg = FirstMonthEnd;
    r.end = EndDate;
    r.selPfKey = QStringLiteral("AllPF");
    return r;
}

double runReport(const char *label, const char *file, void (*engine)())
{
    BenchTiming::Iteration timing(label);
    CurDbPath = dbPath(Portfolios, Years);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(reportPath(file));
    engine();
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    return timing.stop();
}

double runMultiYear()
{
    RequestFixture::resetRunState();
    RequestFixture::RorRequest r = request();
    r.tax = true;
    r.fee = true;
    r.comp = true;
    RequestFixture::setRorRequest(r);
    EntryCtl.ChkMult = true;
    return runReport("multi-year", "multiyear.txt", MultYrHD::Main);
}

double runGainLoss()
{
    RequestFixture::resetRunState();
    RequestFixture::setRorRequest(request());
    FuncMode = Mode::PfGainLoss;
    RequestFixture::setPeriodFrequency(1);
    return runReport("gain/loss", "gainloss.txt", VNGainLoss::Main);
}

QStringList reportLines(const char *file)
{
    QFile f(reportPath(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
}

qint64 cents(QString amount)
{
    amount.remove(u',');
    return qRound64(amount.trimmed().toDouble() * 100);
}

bool checkReports()
{
    // The composite's last year: assets before tax at 24-39.
    qint64 composite = -1;
    bool inComposite = false;
    for (const QString &line : reportLines("multiyear.txt")) {
        inComposite = inComposite || line.startsWith(QStringLiteral("Composite - "));
        if (inComposite && line.startsWith(QString::number(Years + 2010)))
            composite = cents(line.mid(23, 16));
    }
    const Sums lastYear =
        bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d == EndDate; });
    // Gain/loss periods: a date, the ending Balance at 10-25 and the change at 27-43.
    qint64 periods = 0, balances = 0;
    for (const QString &line : reportLines("gainloss.txt")) {
        if (line.size() < 43 || line[2] != u'/' || line[8] != u' ' ||
            line.mid(26, 17).trimmed().isEmpty())
            continue;
        ++periods;
        balances += cents(line.mid(9, 16));
    }
    const Sums monthEnds = bareRead(dbPath(Portfolios, Years), Portfolios,
                                    [](int d) { return d > FirstMonthEnd && d <= EndDate; });
    std::printf("\nChecks after the last iteration:\n  multi-year: composite assets %lld, the "
                "Balances on the Ending Date %lld (cents)\n  gain/loss: %lld periods ending on "
                "%lld; read bare: %lld month-end Balances, %lld (cents)\n",
                static_cast<long long>(composite), static_cast<long long>(lastYear.balance),
                static_cast<long long>(periods), static_cast<long long>(balances),
                static_cast<long long>(monthEnds.count), static_cast<long long>(monthEnds.balance));
    const bool ok = composite == lastYear.balance && periods == monthEnds.count &&
                    balances == monthEnds.balance;
    if (!ok)
        std::printf("  DIFFERENT\n");
    return ok;
}

void BM_MultiYearAndBareRead(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedBareRead() + runMultiYear());
}
BENCHMARK(BM_MultiYearAndBareRead)->Apply(BenchTiming::timed);

void BM_GainLossAndBareRead(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedBareRead() + runGainLoss());
}
BENCHMARK(BM_GainLossAndBareRead)->Apply(BenchTiming::timed);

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
    const bool ok = checkReports();
    BenchTiming::printTable();
    std::printf("\n");
    // 1.88 and 2.04 at load 16 (2026-12-16, the main line): 3.0 keeps ample room.
    BenchTiming::printRatio("multi-year / bare read", "multi-year", "bare read", 3.0);
    BenchTiming::printRatio("gain/loss / bare read", "gain/loss", "bare read", 3.0);
    return BenchTiming::exitStatus(ok);
}
