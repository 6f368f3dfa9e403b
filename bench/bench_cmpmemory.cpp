// Memory of the monthly composite report: the composite of 10,000 portfolios of ten years (120
// monthly periods) beside their own rows, before and after tax, Summary, run as a program from
// start to exit (`monthlyrun ... composite 10000`). Its peak resident size, as the system counts
// it for the process (wait4), is held to a limit: an array sized by members x periods of 16-byte
// sums adds about 20 MB per slot at this size, which the limit does not leave room for.
//
// After the last round (not timed) the report is checked: the lines in the file as the run counted
// them, every member's heading and the composite's section in each month.
#include "benchdb.h"
#include "benchtiming.h"
#include "childrun.h"
#include "monthlydb.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace MonthlyDb;

constexpr int Members = 10000;
const char *const Program = "composite report program, 10,000 portfolios";

// The peak resident size of the whole run, in MB (1024 x 1024 bytes). 164.6 at load 9 (2026-12-17):
// the members' kept records 138 of it (24 bytes a row), the asset weights 1.4. 190 leaves room for
// the allocator and the libraries; the asset weights sized by periods as well (2 x 10,001 x 121
// sums, 38 MB) or the kept rows at their 48 bytes (138 MB more) go above it.
constexpr double PeakLimitMb = 190;

std::vector<double> &peaksMb()
{
    static std::vector<double> peaks;
    return peaks;
}

int &failures()
{
    static int n = 0;
    return n;
}

QString reportPath()
{
    return workDir().filePath(QStringLiteral("composite.txt"));
}

QString outPath()
{
    return workDir().filePath(QStringLiteral("composite.out"));
}

// One run of the program from start to exit: its elapsed seconds; its peak kept.
double runProgram()
{
    BenchTiming::Iteration timing(Program);
    rusage usage{};
    const int status =
        ChildRun::runToExit({ChildRun::built("monthlyrun"), dbPath(Members, Years).toStdString(),
                             reportPath().toStdString(), "composite", std::to_string(Members)},
                            outPath(), usage);
    const double seconds = timing.stop();
    if (status != 0) {
        std::printf("%s: ended with status %d\n", Program, status);
        ++failures();
    }
    peaksMb().push_back(double(usage.ru_maxrss) / 1024.0); // kilobytes
    return seconds;
}

void BM_CompositeReportProgram(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(runProgram());
}

// The peak does not move with the load as time does: three rounds, the highest held.
BENCHMARK(BM_CompositeReportProgram)->Apply(BenchTiming::timedRounds<3>);

// The report of the last round against the run's own count of lines and the request's size:
// each of the 12 x Years months prints every member's heading and one composite section.
bool reportHolds()
{
    QFile out(outPath());
    const QList<QByteArray> counts =
        out.open(QIODevice::ReadOnly) ? out.readAll().simplified().split(' ') : QList<QByteArray>();
    const long long lineCount = counts.size() == 2 ? counts[1].toLongLong() : -1;
    QFile f(reportPath());
    long long lines = 0, headings = 0, composites = 0;
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            ++lines;
            headings += line.mid(3, 11) == " Portfolio ";
            composites += line.startsWith("- Composite");
        }
    }
    const long long months = 12LL * Years;
    std::printf("\nThe report: %lld lines (the run counted %lld), %lld member headings, %lld "
                "composite sections (%lld months)\n",
                lines, lineCount, headings, composites, months);
    const bool holds = lines == lineCount && headings == months * Members && composites == months;
    if (!holds)
        std::printf("  DIFFERENT\n");
    return holds;
}

} // namespace

void generateComposite()
{
    generate(Members, Years);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchDb::runBenchmarks(argc, argv, generateComposite) != 0)
        return 1;
    BenchTiming::printTable();
    const bool reportHeld = reportHolds();
    const double peak =
        peaksMb().empty() ? 0 : *std::max_element(peaksMb().begin(), peaksMb().end());
    const bool peakHeld = !peaksMb().empty() && peak <= PeakLimitMb;
    std::printf(
        "\nPeak resident size of the composite report program: %.1f MB (at most %.0f MB%s)\n", peak,
        PeakLimitMb, peakHeld ? "" : ": ABOVE");
    return BenchTiming::exitStatus(reportHeld && peakHeld && failures() == 0);
}
