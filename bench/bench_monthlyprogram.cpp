// Speed of the whole program on the monthly report (1,000 portfolios x 10 years, before and after
// tax) against a plain program that only reads the same rows, each a process of its own run from
// start to exit: `monthlyrun` (the report without windows, from the program's start to its exit)
// and `monthlyread` (the database opened as the program opens it, every row of the report's
// portfolios read). Each is timed by its own CPU time (user and system, from wait4), the two run
// in turn (reader, then program) in every round; the median of the rounds' ratios is held to its
// limit.
//
// After the last iteration (not timed) the report is checked against the records: the ending
// Balances and their unrealized tax it prints against the reader's sums of the same Balance
// records, those sums against the same bare read in this process, the report's lines against
// the run's own count, every portfolio calculated.
//
// Where valgrind is installed, each of the two programs then runs once more under callgrind and
// the instructions it executed from start to exit are compared as well: a count that the
// machine's load does not move, held to its own limit.
#include "benchdb.h"
#include "benchtiming.h"
#include "childrun.h"
#include "monthlydb.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace MonthlyDb;
using ChildRun::built;
using ChildRun::runToExit;

const char *const Program = "monthly report program";
const char *const Reader = "bare reader program";
const char *const ReaderAll = "bare reader program, every column";

QString outPath(const char *side)
{
    return workDir().filePath(QStringLiteral("%1.out").arg(QString::fromLatin1(side)));
}

QString reportPath()
{
    return workDir().filePath(QStringLiteral("monthly-program.txt"));
}

// Problems found while running or checking; main() fails when there are any.
int &failures()
{
    static int n = 0;
    return n;
}

// Runs `args` as runToExit does and records its elapsed and CPU time under `name`; the elapsed
// seconds, 0 when the program could not be started or failed.
double runChild(const char *name, const std::vector<std::string> &args, const QString &out)
{
    const auto start = std::chrono::steady_clock::now();
    rusage usage{};
    const int status = runToExit(args, out, usage);
    if (status < 0) {
        std::printf("%s: could not run %s\n", name, args.front().c_str());
        ++failures();
        return 0;
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    BenchTiming::Iteration::record(name, elapsed,
                                   seconds(usage.ru_utime) + seconds(usage.ru_stime));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("%s: %s ended with status %d\n", name, args.front().c_str(), status);
        ++failures();
    }
    return elapsed;
}

// The command lines of the reader of the report's columns and of the report program.
std::vector<std::string> readerArgs()
{
    return {built("monthlyread"), dbPath(Portfolios, Years).toStdString()};
}

std::vector<std::string> programArgs()
{
    return {built("monthlyrun"), dbPath(Portfolios, Years).toStdString(),
            reportPath().toStdString()};
}

double runReader()
{
    return runChild(Reader, readerArgs(), outPath("reader"));
}

// The reader of every column, as the bare side read before it read the report's columns only;
// for comparison.
double runReaderAll()
{
    return runChild(ReaderAll,
                    {built("monthlyread"), dbPath(Portfolios, Years).toStdString(), "all"},
                    outPath("reader-all"));
}

double runProgram()
{
    return runChild(Program, programArgs(), outPath("program"));
}

// The sides in turn, iteration by iteration, so that a change in the machine's load falls on both;
// the reader of every column first, so that the reader and the program are adjacent.
void BM_MonthlyProgramAndReader(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runReaderAll() + runReader() + runProgram());
}

// Eleven rounds: at load 29 single pairs' ratios ranged from 1.55 to 4.43 (each side a process
// of its own, started and waited for, so the load hits each run on its own), and the median of
// eleven stays among the undisturbed pairs.
BENCHMARK(BM_MonthlyProgramAndReader)->Apply(BenchTiming::timedRounds<11>);

// The numbers a side printed on its standard output.
std::vector<qint64> printed(const char *side)
{
    QFile f(outPath(side));
    std::vector<qint64> numbers;
    if (!f.open(QIODevice::ReadOnly))
        return numbers;
    for (const QByteArray &word : f.readAll().simplified().split(' '))
        numbers.push_back(word.toLongLong());
    return numbers;
}

void check()
{
    const Sums expected =
        bareRead(dbPath(Portfolios, Years), Portfolios, [](int d) { return d > FirstMonthEnd; });
    const auto sumsOf = [](const std::vector<qint64> &r) {
        return r.size() == 3 ? Sums{r[0], r[1], r[2]} : Sums{-1, 0, 0};
    };
    const Sums reader = sumsOf(printed("reader"));
    const Sums readerAll = sumsOf(printed("reader-all"));
    const std::vector<qint64> p = printed("program");
    const qint64 calculated = p.size() == 2 ? p[0] : -1;
    const qint64 lineCount = p.size() == 2 ? p[1] : -1;
    QFile f(reportPath());
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const qint64 lines = text.count('\n');
    const Sums report = reportSums(QString::fromUtf8(text).split(u'\n'));
    std::printf("\nChecks after the last iteration:\n");
    std::printf("  the report: %lld lines (the run counted %lld), %lld portfolios calculated\n",
                static_cast<long long>(lines), static_cast<long long>(lineCount),
                static_cast<long long>(calculated));
    const auto print = [](const char *side, const Sums &s) {
        std::printf("    %-8s %lld ending Balances, sum %lld, tax %lld (cents)\n", side,
                    static_cast<long long>(s.count), static_cast<long long>(s.balance),
                    static_cast<long long>(s.tax));
    };
    print("report", report);
    print("reader", reader);
    print("reader, every column", readerAll);
    print("records", expected);
    if (report != expected || reader != expected || readerAll != expected || expected.count <= 0 ||
        lines != lineCount || calculated != Portfolios) {
        std::printf("    DIFFERENT\n");
        ++failures();
    }
}

// The instructions `args` executes from start to exit under callgrind (its standard output in
// `out`, as a timed run writes it); 0 when it could not be run or failed.
double instructions(const std::string &valgrind, const char *side,
                    const std::vector<std::string> &args, const QString &out)
{
    const double counted = ChildRun::instructions(
        valgrind, side, args, out,
        workDir().filePath(QStringLiteral("%1.callgrind").arg(QString::fromLatin1(side))));
    if (counted <= 0)
        ++failures();
    return counted;
}

// Instructions of the two programs, 0 where they were not counted.
struct Instructions
{
    double reader = 0;
    double program = 0;
};

// Runs the reader and the report program once each under callgrind, after the timed rounds; their
// outputs replace the timed runs' and go through the same checks. Nothing where valgrind is not
// installed.
Instructions countInstructions()
{
    const std::string valgrind = ChildRun::valgrind();
    if (valgrind.empty())
        return {};
    return {instructions(valgrind, "reader", readerArgs(), outPath("reader")),
            instructions(valgrind, "program", programArgs(), outPath("program"))};
}

void generateMonthly()
{
    generate(Portfolios, Years);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generateMonthly) != 0)
        return 1;
    const Instructions counted = countInstructions();
    check();
    BenchTiming::printTable();
    std::printf("\n");
    // CPU time, each side a process of its own: the main line's pairs' medians were 2.19 at load
    // 1 - 3, 2.23 beside a CI run and 1.90 at load 22 (single pairs 1.32 - 3.19): 2.8 leaves room
    // for the load a process start meets.
    BenchTiming::printRatio("monthly report program / bare reader program", Program, Reader, 2.8);
    BenchTiming::printRatio("(against a reader of every column)", Program, ReaderAll);
    // Instructions, which the load does not move: the main line executed 2.174 times the reader's
    // (04005fe, 4,643.7 M / 2,136.9 M), 2.176 after the range rule (98f05de, 4,652.3 M) and
    // 2.148 once each record's date, type and amounts were taken as stored in one call
    // (4,591.1 M, 2026-12-16), 2.168 once an amount wider than its column widens its cell and a
    // loss whose terms cancel in doubles is solved exactly (4,632.2 M, 2026-12-17), 2.187 once a
    // gain's stop is decided by the equation and the floor's numbers kept per period length
    // (4,673.9 M), 2.166 once the solver's exact work is done only where a path reads it and a
    // gain's stop settled from a line its chords already took (4,628.8 M), 2.148 once the
    // certain halvings were passed by the plain loop instead of a walk in whole numbers (which
    // cost instructions to save time) and two shortcuts that paid under a percent were left out
    // (4,591.0 M), 2.143 once they pass as whole numbers within a binade again, by a walk of
    // fewer instructions a step than the doubles' (4,579.2 M, 2026-12-18). The limit holds the
    // count near there, with room for another compiler's or library's build (a percent); the aim
    // of 2.02 is not reached (docs/measurements/report-speed.md says where the rest lies).
    BenchTiming::printInstructionRatio("monthly report program / bare reader program",
                                       counted.program, counted.reader, 2.17);
    if (failures() > 0)
        std::printf("\n%d problem(s) running or checking the programs\n", failures());
    return BenchTiming::exitStatus(failures() == 0);
}
