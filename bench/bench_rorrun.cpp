// Speed of the rate-of-return run: the monthly report over 1,000 portfolios of ten years against a
// bare SQLite read of the same rows, the yearly and the single-period report over the same
// database, and the rolling-period run (12-month windows, 10 portfolios) over 10 and 30 years.
// Last, the memory of the run's arrays: for 10,000 portfolios without composite, sized for 120
// monthly periods they hold at most 2 MB more than sized for 12 (the resident size each adds).
//
// Every iteration opens the database, runs and closes it again, on both sides, so that opening
// and statement preparation are timed on both. Each report's values are checked against a bare
// read of the same rows: the ending Balances and their unrealized tax printed, to the cent,
// against the sums of the same Balance records' amounts, the lines in the report file against
// the run's own count, and every printed return cell of the reports with tax against the
// money-weighted equation of its period computed from the records (its root lies within half a
// unit of the cell's last digit, or beyond that by no more than the solver's tolerance).
//
// The limits hold the instructions of each side (counted under valgrind's callgrind, which the
// machine's load does not move): after the timed rounds the program runs itself once more under
// callgrind (`--count`), each side's run counted alone. The times' ratios are printed beside them
// (the medians of the rounds' pairs), for comparison: beside four busy loops the monthly report's
// stood at 2.41 - 2.45 times the bare read.
//
//   bench_rorrun [--count]
#include "baresqlite.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "common/regional.h"
#include "db/module1.h"
#include "db/state.h"
#include "engine/flows.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "entry/state.h"
#include "measuredsection.h"
#include "monthlydb.h"
#include "platform/daynum.h"
#include "platform/heap.h"
#include "report/output.h"
#include "report/state.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace MonthlyDb;
using MeasuredSection::counting;
using MeasuredSection::Measured;

// What the checks found, printed after the benchmarks' own table.
std::string &notes()
{
    static std::string text;
    return text;
}

template <typename... Args> void note(const char *format, Args... args)
{
    if constexpr (sizeof...(Args) == 0) {
        notes() += format;
    } else {
        char line[256];
        std::snprintf(line, sizeof line, format, args...);
        notes() += line;
    }
}

void printSums(const char *side, const Sums &s)
{
    note("    %-8s %lld ending Balances, sum %lld, tax %lld (cents)\n", side,
         static_cast<long long>(s.count), static_cast<long long>(s.balance),
         static_cast<long long>(s.tax));
}

// A portfolio's records as the checks use them: date, type, and the sums of the asset and tax
// amounts in cents.
struct Record
{
    int date;
    char type;
    qint64 assets;
    qint64 tax;
};

std::vector<std::vector<Record>> recordsOf(const QString &path, int portfolios)
{
    std::vector<std::vector<Record>> records(static_cast<size_t>(portfolios));
    readRows(path, portfolios, Columns::Run,
             [&](int p, int date, char type, const qint64 *a, const qint64 *t) {
                 records[size_t(p)].push_back({date, char(std::toupper(type)),
                                               (a[0] + a[1] + a[2] + a[3]) / 100,
                                               (t[0] + t[1] + t[2] + t[3]) / 100});
             });
    return records;
}

// The money-weighted equation of one period and pass, as the request asks it (tax on, fees
// off, compounding over 365.25 days): the beginning value grows to the ending value less the flows
// grown from their days. Deposits come in, Withdrawals go out; before tax that is all; after
// tax the tax paid comes in as well and the ending value is the Balance less its unrealized tax.
// Fees are no flow.
struct Period
{
    double begin = 0;
    double end = 0;
    double days = 0;
    std::vector<std::pair<double, double>> flows; // days after the beginning, amount

    Period(const std::vector<Record> &records, int beginDate, int endDate, bool afterTax)
        : days(endDate - beginDate)
    {
        for (const Record &r : records) {
            if (r.date == beginDate && r.type == 'B')
                begin = double(r.assets);
            if (r.date == endDate && r.type == 'B')
                end = double(afterTax ? r.assets - r.tax : r.assets);
            if (r.date <= beginDate || r.date > endDate)
                continue;
            const double t = r.date - beginDate;
            if (r.type == 'D')
                flows.push_back({t, double(r.assets)});
            else if (r.type == 'W')
                flows.push_back({t, -double(r.assets)});
            else if (r.type == 'T' && afterTax)
                flows.push_back({t, double(r.assets)});
        }
    }

    // Beginning value less the present value at the period growth g (1 + the period return).
    double residual(double g) const
    {
        double pv = end / g;
        for (const auto &[t, amount] : flows)
            pv -= amount * std::pow(g, -t / days);
        return begin - pv;
    }

    // The period growth of a printed return cell: the period's own ("Total") or annualized
    // over 365.25 days.
    double growth(double percent, bool annual) const
    {
        const double r = percent / 100;
        return annual ? std::pow(1 + r, days / 365.25) : 1 + r;
    }

    // The growth `g` with its daily rate moved by `rate` (compounding over 365.25 days).
    double movedBy(double g, double rate) const
    {
        const double daily = std::expm1(std::log(g) * 365.25 / days) / 365.25 + rate;
        return std::pow(1 + daily * 365.25, days / 365.25);
    }

    // Where the equation has its root against the returns the printed cell stands for (within
    // half a unit of its last digit on either side): inside them, outside them by no more than
    // the solver's own tolerance (it ends its search once its daily rate is known to 1e-9), or
    // farther off (also for a cell that is no number).
    enum class Root { Inside, WithinTolerance, Off };
    Root rootOf(const QString &cell, bool annual) const
    {
        bool number = false;
        const double value = cell.toDouble(&number);
        if (!number)
            return Root::Off;
        const qsizetype point = cell.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(cell.size() - point - 1);
        const double half = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
        const double low = growth(value - half, annual);
        const double high = growth(value + half, annual);
        const auto between = [this](double a, double b) {
            const double ra = residual(a), rb = residual(b);
            return (ra <= 0 && rb >= 0) || (ra >= 0 && rb <= 0);
        };
        if (between(low, high))
            return Root::Inside;
        if (between(movedBy(low, -1e-9), movedBy(high, 1e-9)))
            return Root::WithinTolerance;
        return Root::Off;
    }
};

qint64 dayOf(const QString &date)
{
    return DayNum::fromYmd(2000 + date.mid(6, 2).toInt(), date.left(2).toInt(),
                           date.mid(3, 2).toInt());
}

// How the return cells of a report compare with the equations of their periods.
struct ReturnCells
{
    qint64 checked = 0;
    qint64 withinTolerance = 0; // the root beyond the cell's digits by the solver's tolerance
    qint64 off = 0;
};

// Every return cell of a report with tax (a period's ending line: date, Balance, unrealized tax,
// then Total and Annual before tax and Total and Annual after tax) against the money-weighted
// equation of its period, read from the records.
ReturnCells checkReturns(const QStringList &lines, const std::vector<std::vector<Record>> &records)
{
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
    ReturnCells cells;
    int portfolio = -1;
    int beginDate = 0;
    for (const QString &line : lines) {
        const QStringList t = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (t.isEmpty())
            continue;
        if (!date.match(t[0]).hasMatch()) {
            // A portfolio's heading: its ID, then its name.
            if (t.size() >= 2 && t[1] == u"Portfolio")
                portfolio = int(t[0].toInt(nullptr, 36));
            continue;
        }
        if (t.size() == 2) {
            beginDate = int(dayOf(t[0]));
            continue;
        }
        if (t.size() != 7 || portfolio < 0 || portfolio >= int(records.size()))
            continue;
        const int endDate = int(dayOf(t[0]));
        for (int pass = 0; pass < 2; ++pass) {
            const Period period(records[size_t(portfolio)], beginDate, endDate, pass == 1);
            for (int annual = 0; annual < 2; ++annual) {
                const QString &cell = t[3 + 2 * pass + annual];
                ++cells.checked;
                const Period::Root root = period.rootOf(cell, annual == 1);
                if (root == Period::Root::WithinTolerance)
                    ++cells.withinTolerance;
                if (root != Period::Root::Off)
                    continue;
                if (cells.off < 5)
                    note("    return cell %s of %s on %s (%s) off\n", qPrintable(cell),
                         qPrintable(pfId(portfolio)), qPrintable(t[0]),
                         pass ? "after tax" : "before tax");
                ++cells.off;
            }
        }
    }
    return cells;
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Problems found by the checks; main() fails when there are any.
int &failures()
{
    static int n = 0;
    return n;
}

struct Run
{
    const char *name;
    int portfolios;
    int years;
    int perFreq;        // 0 single period, 1 monthly, 3 yearly
    int rollMonths = 0; // above 0: the rolling run
};

// The request of `run`: before and after tax, except for the rolling run, whose report with tax
// has another layout.
void setRequest(const Run &run)
{
    setReportRequest(run.portfolios, run.years, run.perFreq, run.rollMonths == 0, run.rollMonths);
}

// The Balances at whose dates the report's periods (or windows) end.
Sums expectedSums(const Run &run)
{
    const int end = lastMonthEnd(run.years);
    if (run.rollMonths > 0) {
        const int first = monthEnd(run.rollMonths);
        return bareRead(dbPath(run.portfolios, run.years), run.portfolios,
                        [=](int d) { return d >= first && d <= end; });
    }
    switch (run.perFreq) {
    case 0:
        return bareRead(dbPath(run.portfolios, run.years), run.portfolios,
                        [=](int d) { return d == end; });
    case 3:
        return bareRead(dbPath(run.portfolios, run.years), run.portfolios, [=](int d) {
            return d > FirstMonthEnd && d <= end && DayNum::month(d) == 12 && DayNum::day(d) == 31;
        });
    default:
        return bareRead(dbPath(run.portfolios, run.years), run.portfolios,
                        [=](int d) { return d > FirstMonthEnd && d <= end; });
    }
}

const Run Monthly{"monthly report", Portfolios, Years, 1};

Sums &bareSums()
{
    static Sums s;
    return s;
}

void checkReport(const Run &run, const QString &rpt, int calculated, int lineCount)
{
    const QStringList lines = fileLines(rpt);
    const Sums report = reportSums(lines);
    Sums expected = expectedSums(run);
    const bool linesAgree = lines.size() == lineCount;
    // The rolling run prints no tax and counts its windows, not its portfolios.
    if (run.rollMonths > 0)
        expected.tax = 0;
    // The bare read benchmark's own sums are those of the monthly report's Balances.
    const bool sumsAgree =
        report == expected && expected.count > 0 &&
        (run.name != Monthly.name || bareSums() == Sums{} || bareSums() == expected);
    const bool allCalculated = run.rollMonths > 0 || calculated == run.portfolios;
    note("  %s: %lld lines (the run counted %d)", run.name, static_cast<long long>(lines.size()),
         lineCount);
    if (run.rollMonths == 0)
        note(", %d portfolios calculated", calculated);
    note("%s", "\n");
    printSums("report", report);
    printSums("records", expected);
    bool returnsHold = true;
    if (run.rollMonths == 0) {
        // Four return cells on each period's ending line, one per ending Balance.
        const ReturnCells cells =
            checkReturns(lines, recordsOf(dbPath(run.portfolios, run.years), run.portfolios));
        note("    %lld return cells against their periods' equations: %lld off, %lld within the "
             "solver's tolerance of a rounding point\n",
             static_cast<long long>(cells.checked), static_cast<long long>(cells.off),
             static_cast<long long>(cells.withinTolerance));
        returnsHold = cells.off == 0 && cells.checked == 4 * expected.count;
    }
    if (!linesAgree || !sumsAgree || !allCalculated || !returnsHold) {
        note("    DIFFERENT\n");
        ++failures();
    }
}

QString reportPath(const Run &run)
{
    return workDir().filePath(
        QStringLiteral("report-%1-%2-%3.txt").arg(run.perFreq).arg(run.rollMonths).arg(run.years));
}

// The portfolios calculated and the lines counted by each run's last iteration.
std::map<std::string, std::pair<int, int>> &lastCounts()
{
    static std::map<std::string, std::pair<int, int>> counts;
    return counts;
}

// One timed run of `run` into its report file, from opening the database to closing it; returns
// the elapsed seconds.
double runReport(const Run &run)
{
    setRequest(run);
    Measured timing(run.name);
    CurDbPath = dbPath(run.portfolios, run.years);
    MODULE1::OpenDB();
    ReportOutput::openReportFile(reportPath(run));
    VNROI::RunDazReport();
    ReportOutput::endOutput();
    MODULE1::CloseDB();
    const double seconds = timing.stop();
    lastCounts()[run.name] = {CalcPfCnt, RecCnt};
    return seconds;
}

// Checks the report of `run`'s last iteration (not timed).
void checkLast(const Run &run)
{
    const auto [calculated, lines] = lastCounts()[run.name];
    checkReport(run, reportPath(run), calculated, lines);
}

const Run Yearly{"yearly report", Portfolios, Years, 3};
const Run Single{"single-period report", Portfolios, Years, 0};
const Run Rolling10{"rolling run, 10 years", RollPortfolios, 10, 0, 12};
const Run Rolling30{"rolling run, 30 years", RollPortfolios, 30, 0, 12};

// The bare read of the monthly report's rows, timed; its sums are kept for the check.
double timedBareRead()
{
    Measured timing("bare read");
    bareSums() =
        bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d > FirstMonthEnd; });
    benchmark::DoNotOptimize(bareSums());
    return timing.stop();
}

// The same rows with every column of Portf, as the bare side read them before it read the run's
// columns only; for comparison.
double timedBareReadAllColumns()
{
    BenchTiming::Iteration timing("bare read, every column");
    const Sums s = bareRead(
        dbPath(Portfolios, Years), Portfolios, [](int d) { return d > FirstMonthEnd; },
        Columns::All);
    benchmark::DoNotOptimize(s);
    return timing.stop();
}

// The two sides of each comparison run in turn, iteration by iteration, so that a change in the
// machine's load falls on both alike; the read of every column comes first, so that the bare read
// and the report are adjacent.
void BM_MonthlyReportAndBareRead(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedBareReadAllColumns() + timedBareRead() + runReport(Monthly));
    checkLast(Monthly);
}

void BM_YearlyAndSinglePeriodReport(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runReport(Yearly) + runReport(Single));
    checkLast(Yearly);
    checkLast(Single);
}

void BM_RollingRun10And30Years(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runReport(Rolling10) + runReport(Rolling30));
    checkLast(Rolling10);
    checkLast(Rolling30);
}

// Rounds: eleven of the monthly report and of the yearly and single-period reports. At load 22 -
// 30 (eight developers building) single pairs' ratios ranged from 2.0 to 4.1 (monthly report /
// bare read) and 0.71 to 1.23 (single-period / yearly), while the medians of eleven moved by 0.09
// and 0.02 between two runs. The rolling runs (tenths of a second, their limit far from their
// ratio) seven.
BENCHMARK(BM_MonthlyReportAndBareRead)->Apply(BenchTiming::timedRounds<11>);
BENCHMARK(BM_YearlyAndSinglePeriodReport)->Apply(BenchTiming::timedRounds<11>);
BENCHMARK(BM_RollingRun10And30Years)->Apply(BenchTiming::timedRounds<7>);

// The resident size, in MB, that sizing a monthly run's arrays adds for `portfolios` portfolios
// over `periods` periods, with or without composite; freed and handed back afterwards.
double runArraysMb(int portfolios, int periods, bool composite)
{
    NumSelPf = portfolios;
    PerCnt = periods;
    PerFreq = 1;
    CompFlg = composite;
    NumIdx = 0;
    RollAvg = RollGrf = false;
    RptDetail = QStringLiteral("S");
    Heap::giveBack();
    const std::size_t before = Heap::residentBytes();
    VNCOM::DimRptArrays();
    VNROI::DimRunArrays();
    const double added = (double(Heap::residentBytes()) - double(before)) / (1024.0 * 1024.0);
    resetEngineState();
    Heap::giveBack();
    return added;
}

// A run without composite holds nothing by portfolio and period: ten times the periods add at
// most 2 MB at 10,000 portfolios (the arrays by portfolio alone are the same for both). The
// composite's figure is printed beside it for comparison.
bool runArraysCheck()
{
    constexpr int Many = 10000;
    const double year = runArraysMb(Many, 12, false);
    const double decade = runArraysMb(Many, 120, false);
    const double composite = runArraysMb(Many, 120, true);
    std::printf("\nRun arrays, 10,000 portfolios: %.1f MB for 12 monthly periods, %.1f MB for 120 "
                "(at most 2 MB more); %.1f MB for 120 with composite\n",
                year, decade, composite);
    const bool held = decade - year <= 2.0;
    if (!held)
        std::printf("  the run's arrays GROW with portfolios x periods\n");
    return held;
}

// The held ratios: what, its two sides, and the limit of their instructions.
struct Held
{
    const char *what;
    const char *numerator;
    const char *denominator;
    double limit;
};
// The limits, from the count on the main line (2026-12-18, docs/measurements/report-speed.md):
// - the monthly report 2.150 times the bare read (4,594.0 M / 2,136.2 M), held to 2.2, as
//   bench_monthlyprogram holds the whole programs to 2.17; its time's pairs' medians, 2.14 - 2.45
//   at load 1 - 16 and beside four busy loops, came up to the 2.5 it was held to;
// - the single-period report 1.086 times the yearly one (3,534.7 M / 3,253.5 M: one ten-year
//   period's equation costs more than ten one-year periods', the reads being the same), held to
//   1.15; its time's pairs ranged from 0.65 to 1.32;
// - the rolling run over 30 years 3.014 times the run over 10 (365.5 M / 121.3 M; 349 windows
//   against 109), held to 3.1.
constexpr double MonthlyLimit = 2.2;
constexpr double SingleLimit = 1.15;
constexpr double RollingLimit = 3.1;
constexpr Held HeldRatios[] = {
    {"monthly report / bare read", "monthly report", "bare read", MonthlyLimit},
    {"single-period report / yearly report", "single-period report", "yearly report", SingleLimit},
    {"rolling run, 30 years / 10 years", "rolling run, 30 years", "rolling run, 10 years",
     RollingLimit},
};

void generateAll()
{
    generate(Portfolios, Years);
    generate(RollPortfolios, 10);
    generate(RollPortfolios, 30);
}

// The counting run: each side once, counted. A bare read and a rolling run first (not counted)
// open what stays open for every later run, as the timed rounds' first runs do.
int countSides()
{
    BenchDb::prepare(generateAll);
    timedBareRead();
    runReport(Rolling10);
    counting() = true;
    timedBareRead();
    runReport(Monthly);
    runReport(Yearly);
    runReport(Single);
    runReport(Rolling10);
    runReport(Rolling30);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--count") == 0)
        return countSides();
    if (BenchDb::runBenchmarks(argc, argv, generateAll) != 0)
        return 1;
    std::printf("\nChecks of each report against the records, after its last iteration:\n%s",
                notes().c_str());
    BenchTiming::printTable();
    std::printf("\ntime (for comparison)\n");
    for (const Held &h : HeldRatios)
        BenchTiming::printRatio(h.what, h.numerator, h.denominator);
    BenchTiming::printRatio("(against a read of every column)", "monthly report",
                            "bare read, every column");
    std::printf("\ninstructions\n");
    const MeasuredSection::Counted count(workDir().path());
    for (const Held &h : HeldRatios)
        BenchTiming::printInstructionRatio(h.what, count(h.numerator), count(h.denominator),
                                           h.limit);
    const bool arraysHeld = runArraysCheck();
    if (failures() > 0)
        std::printf("\n%d report(s) DIFFERENT from the records\n", failures());
    return BenchTiming::exitStatus(failures() == 0 && arraysHeld);
}
