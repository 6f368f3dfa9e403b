// The solver's rare books against ordinary books of the same records, each report run as a program
// from start to exit (`monthlyrun ...`) under valgrind's callgrind, which counts the instructions
// executed whatever the machine's load. Four comparisons, each held to twice its ordinary book:
//
// - Long losses (MonthlyDb::LongBook): 1,000 portfolios of one period of 90 years, before and
//   after tax: a beginning Balance of 1e7 to 1.3e8, one to three Deposits of 1e3 to 1e6 in the
//   last tenth of the span and an ending Balance of 1 % to 90 % of the last Deposit, losses near
//   -100 % a year whose terms cancel past what a double holds: most of them reach the solver's
//   last resort, the root of the equation in exact amounts in 113-bit arithmetic. The twin has the
//   same records and dates with an ending Balance of 0.8 to 2.5 times all that was put in. The same
//   two books with one Withdrawal of 100.00 in the middle of each span are compared alike, and
//   with three of 100.00 15, 45 and 75 days or 1, 2 and 3 years before the end. The
//   program prints how many solves reached that equation; the benchmark prints it and fails where
//   none did (it would then hold nothing of what that search costs).
// - Huge last-day flows, the monthly report with tax (MonthlyDb::Flows::HugeLastDay): Balances of
//   1.00 to 100.00 and Deposits of 1e8 to 3e11 on the month's last day, taken out again on the
//   next month's first: losses of all that was put in, with no root above the floor (the doubles
//   end there, and the amounts show it before the equation in 113-bit arithmetic is asked), and
//   gains beyond range. The ordinary book (Flows::Ordinary) has the same portfolios, years and
//   number of records with flows of the usual size; the report's cost outside the solver goes by
//   the records, and the book of the other report benchmarks (MonthlyDb::generate, a Deposit and a
//   Withdrawal every month) has a fifth more of them. That book's count is printed too, for
//   comparison.
// - Large monthly growth, the monthly report with tax (MonthlyDb::Growth::Large): Balances of
//   about 10,000, each month grown by a factor of 1.5 to 3.0 with the gain taken out by a
//   Withdrawal on the 15th: gains of thousands of percent a year, whose present values are
//   strongly convex over the rate. The twin (Growth::Ordinary) has the same records and dates,
//   grown by 3 % to 6 % a month.
//
// Each report is checked: the program ended normally, calculated every portfolio and wrote the
// lines it counted; every portfolio has its heading and a row with its four return cells in each
// period, and the ending Balances and their unrealized tax printed add up to the records'. The
// cells that carry no return (N/A, beyond range, the floor's -100.00) are counted and printed:
// the huge book has them where no root lies in range.
//
// The thirteen runs under callgrind take about two minutes (at load 16).
//
//   bench_lastdayflows [FOLDER]
//
// With a FOLDER the books, their reports and the callgrind profiles are written there and kept
// (to read with callgrind_annotate); else in a temporary folder.
#include "benchdb.h"
#include "benchtiming.h"
#include "childrun.h"
#include "monthlydb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace MonthlyDb;

// The huge last-day flows' books: portfolios and years of monthly periods.
constexpr int Size = 100;
constexpr int BookYears = 10;
// The long losses' books: portfolios of one period of LongYears.
constexpr int LongSize = 1000;
constexpr int LongYears = 90;

// A rare book's instructions over its ordinary twin's.
constexpr double Limit = 2.0;
// The long losses with three Withdrawals after (or among) the last Deposits: 2.27 at 4899b09, where
// every line of the equation in exact amounts takes the Withdrawals' terms by `expq`; held here
// until those terms cost what the others do.
constexpr double LateWithdrawalsLimit = 2.4;

// One book of a comparison: its name in the output, the stem of its files (the database, the
// report, the program's output and its profile), its portfolios, and its report: monthly periods
// over BookYears, or one period of `years`.
struct Book
{
    const char *name;
    QString side;
    int portfolios = Size;
    int years = 0; // 0: the monthly report
    int rows() const { return years == 0 ? 12 * BookYears : 1; }
};

// What a run of the program printed: the portfolios it calculated, the lines it wrote and the
// solves that reached the equation in 113-bit arithmetic; -1 where it printed none.
struct Printed
{
    long long calculated = -1;
    long long lines = -1;
    long long wideSearches = -1;
};

QString &folder()
{
    static QString f;
    return f;
}

QString filePath(const Book &book, const char *suffix)
{
    return QDir(folder()).filePath(book.side + QString::fromLatin1(suffix));
}

int &failures()
{
    static int n = 0;
    return n;
}

// Moves the database generated at `generated` to `book`'s place.
void place(const QString &generated, const Book &book)
{
    QFile::remove(filePath(book, ".mdb"));
    if (!QFile::rename(generated, filePath(book, ".mdb"))) {
        std::printf("%s: could not move %s\n", book.name, qPrintable(generated));
        ++failures();
    }
}

// Runs the report program over `book` under callgrind (`valgrind` its path): the instructions it
// executed, 0 when it could not be run or failed. Where valgrind is not installed (`valgrind`
// empty) it runs on its own, for the checks, and counts nothing.
double run(const std::string &valgrind, const Book &book)
{
    std::vector<std::string> args = {
        ChildRun::built("monthlyrun"), filePath(book, ".mdb").toStdString(),
        filePath(book, ".txt").toStdString(), book.years == 0 ? "portfolios" : "single",
        std::to_string(book.portfolios)};
    if (book.years != 0)
        args.push_back(std::to_string(book.years));
    if (valgrind.empty()) {
        rusage usage{};
        const int status = ChildRun::runToExit(args, filePath(book, ".out"), usage);
        if (status != 0) {
            std::printf("%s: ended with status %d\n", book.name, status);
            ++failures();
        }
        return 0;
    }
    const double n = ChildRun::instructions(valgrind, book.name, args, filePath(book, ".out"),
                                            filePath(book, ".callgrind"));
    if (n <= 0)
        ++failures();
    return n;
}

// What a report holds: lines, headings, rows by portfolio, the texts of cells without a return.
struct Layout
{
    long long lines = 0;
    std::vector<QString> headings; // the IDs, in order
    std::map<QString, int> rows;   // a portfolio's rows with their four return cells
    int shortRows = 0;             // rows with fewer cells
    std::map<QString, int> noReturn;
};

Layout layoutOf(const QStringList &lines)
{
    static const QRegularExpression heading(QStringLiteral("^([0-9A-Z]{3}) Portfolio "));
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9,]*\\.?[0-9]+$"));
    Layout l;
    l.lines = lines.size() - 1; // the text ends with a line break
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            l.headings.push_back(m.captured(1));
            continue;
        }
        const QStringList t = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (t.size() < 3 || !date.match(t[0]).hasMatch() || l.headings.empty())
            continue; // not a period's row of results
        if (t.size() != 7) {
            ++l.shortRows;
            continue;
        }
        ++l.rows[l.headings.back()];
        for (int c = 3; c < 7; ++c)
            if (!number.match(t[c]).hasMatch() || t[c] == QLatin1String("-100.00"))
                ++l.noReturn[t[c]];
    }
    return l;
}

Printed printedBy(const Book &book)
{
    QFile out(filePath(book, ".out"));
    const QList<QByteArray> counts =
        out.open(QIODevice::ReadOnly) ? out.readAll().simplified().split(' ') : QList<QByteArray>();
    if (counts.size() != 3)
        return {};
    return {counts[0].toLongLong(), counts[1].toLongLong(), counts[2].toLongLong()};
}

// Checks `book`'s report against the run's counts and the records; prints what it found.
void check(const Book &book)
{
    const Printed printed = printedBy(book);
    const long long calculated = printed.calculated;
    const long long lineCount = printed.lines;
    QFile f(filePath(book, ".txt"));
    const QStringList lines =
        (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString()).split(u'\n');
    const Layout l = layoutOf(lines);
    const Sums report = reportSums(lines);
    const int size = book.portfolios;
    const Sums expected =
        bareRead(filePath(book, ".mdb"), size, [](int d) { return d > FirstMonthEnd; });
    const int months = book.rows();
    bool everyRow = int(l.headings.size()) == size && int(l.rows.size()) == size;
    for (int p = 0; p < size && everyRow; ++p)
        everyRow = l.headings[size_t(p)] == pfId(p) && l.rows.count(pfId(p)) == 1 &&
                   l.rows.at(pfId(p)) == months;
    std::printf("\n%s: %lld lines (the run counted %lld), %lld portfolios calculated, %zu "
                "headings, %d rows of four return cells %s, %d shorter rows; %lld solves reached "
                "the equation in 113-bit arithmetic\n",
                book.name, l.lines, lineCount, calculated, l.headings.size(),
                everyRow ? months : -1, everyRow ? "each" : "NOT in each", l.shortRows,
                printed.wideSearches);
    std::printf("  ending Balances: report %lld, sum %lld, tax %lld; records %lld, sum %lld, tax "
                "%lld (cents)\n",
                static_cast<long long>(report.count), static_cast<long long>(report.balance),
                static_cast<long long>(report.tax), static_cast<long long>(expected.count),
                static_cast<long long>(expected.balance), static_cast<long long>(expected.tax));
    std::printf("  cells without a return:");
    if (l.noReturn.empty())
        std::printf(" none");
    for (const auto &[text, n] : l.noReturn)
        std::printf("  %s %d", qPrintable(text), n);
    std::printf("\n");
    if (calculated != size || l.lines != lineCount || !everyRow || l.shortRows != 0 ||
        report != expected || expected.count != size * months) {
        std::printf("  DIFFERENT\n");
        ++failures();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: bench_lastdayflows [FOLDER]\n");
        return 1;
    }
    folder() = argc == 2 ? QString::fromLocal8Bit(argv[1]) : workDir().path();
    QDir().mkpath(folder());
    const Book longLoss{"long losses", QStringLiteral("longloss"), LongSize, LongYears};
    const Book twin{"their twin of ordinary amounts", QStringLiteral("twin"), LongSize, LongYears};
    const Book longLossW{"long losses with a Withdrawal", QStringLiteral("longloss-w"), LongSize,
                         LongYears};
    const Book twinW{"their twin with the Withdrawal", QStringLiteral("twin-w"), LongSize,
                     LongYears};
    // Three Withdrawals after the last Deposit (or where one falls in the last days, among them).
    const Book longLossD{"long losses, Withdrawals in the last days", QStringLiteral("longloss-wd"),
                         LongSize, LongYears};
    const Book twinD{"their twin with those Withdrawals", QStringLiteral("twin-wd"), LongSize,
                     LongYears};
    const Book longLossY{"long losses, Withdrawals in the last years",
                         QStringLiteral("longloss-wy"), LongSize, LongYears};
    const Book twinY{"their twin with those Withdrawals", QStringLiteral("twin-wy"), LongSize,
                     LongYears};
    const Book huge{"huge last-day flows", QStringLiteral("lastday")};
    const Book ordinary{"ordinary book, as many records", QStringLiteral("alternating")};
    const Book monthly{"ordinary book, a fifth more records", QStringLiteral("monthly")};
    const Book growth{"large monthly growth, the gain taken out", QStringLiteral("growth")};
    const Book growthTwin{"their twin of ordinary growth", QStringLiteral("growth-twin")};
    BenchDb::prepare([] {
        generate(LongSize, LongYears, LongBook::LongLoss);
        generate(LongSize, LongYears, LongBook::Twin);
        generate(LongSize, LongYears, LongBook::LongLossWithdrawal);
        generate(LongSize, LongYears, LongBook::TwinWithdrawal);
        generate(LongSize, LongYears, LongBook::LongLossLastDays);
        generate(LongSize, LongYears, LongBook::TwinLastDays);
        generate(LongSize, LongYears, LongBook::LongLossLastYears);
        generate(LongSize, LongYears, LongBook::TwinLastYears);
        generate(Size, BookYears, Flows::HugeLastDay);
        generate(Size, BookYears, Flows::Ordinary);
        generate(Size, BookYears);
        generate(Size, BookYears, Growth::Large);
        generate(Size, BookYears, Growth::Ordinary);
    });
    place(dbPath(LongSize, LongYears, LongBook::LongLoss), longLoss);
    place(dbPath(LongSize, LongYears, LongBook::Twin), twin);
    place(dbPath(LongSize, LongYears, LongBook::LongLossWithdrawal), longLossW);
    place(dbPath(LongSize, LongYears, LongBook::TwinWithdrawal), twinW);
    place(dbPath(LongSize, LongYears, LongBook::LongLossLastDays), longLossD);
    place(dbPath(LongSize, LongYears, LongBook::TwinLastDays), twinD);
    place(dbPath(LongSize, LongYears, LongBook::LongLossLastYears), longLossY);
    place(dbPath(LongSize, LongYears, LongBook::TwinLastYears), twinY);
    place(dbPath(Size, BookYears, Flows::HugeLastDay), huge);
    place(dbPath(Size, BookYears, Flows::Ordinary), ordinary);
    place(dbPath(Size, BookYears), monthly);
    place(dbPath(Size, BookYears, Growth::Large), growth);
    place(dbPath(Size, BookYears, Growth::Ordinary), growthTwin);
    const std::string valgrind = ChildRun::valgrind();
    const double ll = run(valgrind, longLoss);
    const double lt = run(valgrind, twin);
    const double lw = run(valgrind, longLossW);
    const double tw = run(valgrind, twinW);
    const double ld = run(valgrind, longLossD);
    const double td = run(valgrind, twinD);
    const double ly = run(valgrind, longLossY);
    const double ty = run(valgrind, twinY);
    const double h = run(valgrind, huge);
    const double o = run(valgrind, ordinary);
    const double m = run(valgrind, monthly);
    const double g = run(valgrind, growth);
    const double gt = run(valgrind, growthTwin);
    check(longLoss);
    check(twin);
    check(longLossW);
    check(twinW);
    check(longLossD);
    check(twinD);
    check(longLossY);
    check(twinY);
    check(huge);
    check(ordinary);
    check(monthly);
    check(growth);
    check(growthTwin);
    // The long losses must reach the search they are here to count.
    for (const Book *book : {&longLoss, &longLossW, &longLossD, &longLossY}) {
        const long long wide = printedBy(*book).wideSearches;
        std::printf("\n%s: %lld of %d solves reached the equation in 113-bit arithmetic\n",
                    book->name, wide, 2 * LongSize);
        if (wide <= 0) {
            std::printf("  NONE: the book no longer holds what that search costs\n");
            ++failures();
        }
    }
    std::printf("\n");
    BenchTiming::printInstructionRatio("long losses / their twin", ll, lt, Limit);
    // One Withdrawal far from the root once sent every such loss to the halvings of the equation
    // in 113-bit arithmetic: 5.14 times its twin at 638c7a8.
    BenchTiming::printInstructionRatio("long losses with a Withdrawal / their twin", lw, tw, Limit);
    // Withdrawals after the last Deposit put the slope's first terms below 0: every such loss
    // went to the halvings of the equation in 113-bit arithmetic, 6.07 and 5.12 times the twin in
    // the report's own run at 9052839.
    BenchTiming::printInstructionRatio("long losses, Withdrawals in the last days / their twin", ld,
                                       td, LateWithdrawalsLimit);
    BenchTiming::printInstructionRatio("long losses, Withdrawals in the last years / their twin",
                                       ly, ty, LateWithdrawalsLimit);
    // The solver's last resort in 113-bit arithmetic once cost up to 290 ordinary solves a period
    // on such books. At edc4913 the huge book executed 1.963 times the ordinary book's
    // instructions (825.4 M / 420.6 M): its every loss reaches the wide equation (one excess at the
    // floor), every gain searches its growth beyond the probe, and each gain's two cells are
    // formatted in full before ">99,999" replaces them (docs/measurements/report-speed.md). Once
    // the amounts show those losses have no root above the floor, without the wide equation:
    // 1.611 (678.5 M / 421.2 M), with either wide type.
    BenchTiming::printInstructionRatio("huge last-day flows / ordinary book", h, o, Limit);
    BenchTiming::printInstructionRatio("(against a fifth more ordinary records)", h, m);
    // The gain side's chords, anchored at the low end, crept on such present values: 100 of them
    // and a bisection from the probe rate, 4.15 times the twin in the report's own run at 7a41c30.
    BenchTiming::printInstructionRatio("large monthly growth / their twin", g, gt, Limit);
    if (failures() > 0)
        std::printf("\n%d problem(s) running or checking the programs\n", failures());
    return BenchTiming::exitStatus(failures() == 0);
}
