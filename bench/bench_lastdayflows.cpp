// The solver's rare books against ordinary books of the same records, each report run as a program
// (`monthlyrun ...`) under valgrind's callgrind, which counts the instructions executed whatever
// the machine's load. Only the report's own run is counted (`VNROI::RunDazReport`, a section the
// program marks; ChildRun::sectionInstructions): the program's start and exit, the same for both
// books, would dilute the ratios. A book whose run counted nothing fails the benchmark. Each ratio
// is held to twice its ordinary book:
//
// - Long losses (MonthlyDb::LongBook): 1,000 portfolios of one period of 90 years, before and
//   after tax: a beginning Balance of 1e7 to 1.3e8, one to three Deposits of 1e3 to 1e6 in the
//   last tenth of the span and an ending Balance of 1 % to 90 % of the last Deposit, losses near
//   -100 % a year whose terms cancel past what a double holds: most of them reach the solver's
//   last resort, the root of the equation in exact amounts in 113-bit arithmetic. The twin has the
//   same records and dates with an ending Balance of 0.8 to 2.5 times all that was put in. The same
//   two books with one Withdrawal of 100.00 in the middle of each span are compared alike, and
//   with three of 100.00 15, 45 and 75 days or 1, 2 and 3 years before the end, with three of
//   100.00 15, 10 and 5 days before the end and one of twice the last Deposit 10 days before that
//   Deposit, and the long losses with an ending Balance just inside the gate at which the equation
//   in exact amounts decides at once (0.9 of its edge) against the first twin. The
//   program prints how many solves reached that equation; the benchmark prints it and fails where
//   none did (it would then hold nothing of what that search costs). These six comparisons run
//   again in `monthlyrun_portable`, the program with the solver's wide numbers in the portable
//   software arithmetic (Boost's cpp_bin_float_quad, as on an architecture without a 113-bit type
//   of its own), held to PortableLimit; its reports must be those of the native type.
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
// The twenty-nine runs under callgrind, three at a time, and the books' generation take under five
// minutes beside a test run.
//
//   bench_lastdayflows [FOLDER]
//
// With a FOLDER the books, their reports and the callgrind profiles are written there and kept
// (to read with callgrind_annotate, the report's own run in *.callgrind.1); else in a temporary
// folder.
#include "benchdb.h"
#include "benchtiming.h"
#include "childrun.h"
#include "monthlydb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace MonthlyDb;

// The huge last-day flows' books: portfolios and years of monthly periods.
constexpr int Size = 100;
constexpr int BookYears = 10;
// The long losses' books: portfolios of one period of LongYears.
constexpr int LongSize = 1000;
constexpr int LongYears = 90;

// A rare book's instructions over its ordinary twin's. The long losses, with one Withdrawal and
// with three in the last days or years: 1.48, 1.52, 1.76 and 1.78 at c0bfcb1, where the losses the
// doubles cannot decide go to the equation in exact amounts at once (2.00, 2.09, 2.40 and 2.42
// before).
constexpr double Limit = 2.0;
// The long losses against their twins with the solver's wide numbers in the portable software
// arithmetic (Boost's cpp_bin_float_quad, as on an architecture without a 113-bit type of its
// own): 2.53, 2.64, 3.29 and 3.40 at c0bfcb1, with the type's own exp by its Taylor polynomial
// (4.21, 4.38, 5.91 and 6.09 before, Boost's `exp` costing about seven times `expq`).
constexpr double PortableLimit = 4.0;

// The report programs run under callgrind at a time.
constexpr size_t Lanes = 3;

// One book of a comparison: its name in the output, the stem of its files (the database, the
// report, the program's output and its profile), its portfolios, and its report: monthly periods
// over BookYears, or one period of `years`.
struct Book
{
    std::string name;
    QString side;
    int portfolios = Size;
    int years = 0; // 0: the monthly report
    // The report program and the stem of the database it reads (`side` where empty).
    const char *program = "monthlyrun";
    QString data = {};
    int rows() const { return years == 0 ? 12 * BookYears : 1; }
};

// `book` run by the report program whose solver takes its wide numbers in the portable software
// arithmetic: its own files beside the book's, the same database.
Book portable(const Book &book)
{
    Book p = book;
    p.name += ", portable wide type";
    p.side += QStringLiteral("-portable");
    p.program = "monthlyrun_portable";
    p.data = book.data.isEmpty() ? book.side : book.data;
    return p;
}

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

QString databaseOf(const Book &book)
{
    return QDir(folder()).filePath((book.data.isEmpty() ? book.side : book.data) +
                                   QStringLiteral(".mdb"));
}

std::atomic<int> &failures()
{
    static std::atomic<int> n = 0;
    return n;
}

// Moves the database generated at `generated` to `book`'s place.
void place(const QString &generated, const Book &book)
{
    QFile::remove(databaseOf(book));
    if (!QFile::rename(generated, databaseOf(book))) {
        std::printf("%s: could not move %s\n", book.name.c_str(), qPrintable(generated));
        ++failures();
    }
}

// Runs the report program over `book` under callgrind (`valgrind` its path): the instructions of
// the report's own run (the program's section "report"), 0 when it could not be run, failed or
// counted no such section. Where valgrind is not installed (`valgrind` empty) it runs on its own,
// for the checks, and counts nothing. Either way a book without its count is a failure: the
// benchmark would hold nothing.
double run(const std::string &valgrind, const Book &book)
{
    std::vector<std::string> args = {ChildRun::built(book.program), databaseOf(book).toStdString(),
                                     filePath(book, ".txt").toStdString(),
                                     book.years == 0 ? "portfolios" : "single",
                                     std::to_string(book.portfolios)};
    if (book.years != 0)
        args.push_back(std::to_string(book.years));
    if (valgrind.empty()) {
        rusage usage{};
        const int status = ChildRun::runToExit(args, filePath(book, ".out"), usage);
        std::printf("%s: ended with status %d, nothing counted (valgrind is not installed)\n",
                    book.name.c_str(), status);
        ++failures();
        return 0;
    }
    const std::map<std::string, double> sections = ChildRun::sectionInstructions(
        valgrind, book.name.c_str(), args, filePath(book, ".out"), filePath(book, ".callgrind"));
    const auto report = sections.find("report");
    if (report == sections.end() || report->second <= 0) {
        std::printf("%s: the report's own run not counted (the program built without valgrind's "
                    "header?)\n",
                    book.name.c_str());
        ++failures();
        return 0;
    }
    return report->second;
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
    const Sums expected = bareRead(databaseOf(book), size, [](int d) { return d > FirstMonthEnd; });
    const int months = book.rows();
    bool everyRow = int(l.headings.size()) == size && int(l.rows.size()) == size;
    for (int p = 0; p < size && everyRow; ++p)
        everyRow = l.headings[size_t(p)] == pfId(p) && l.rows.count(pfId(p)) == 1 &&
                   l.rows.at(pfId(p)) == months;
    std::printf("\n%s: %lld lines (the run counted %lld), %lld portfolios calculated, %zu "
                "headings, %d rows of four return cells %s, %d shorter rows; %lld solves reached "
                "the equation in 113-bit arithmetic\n",
                book.name.c_str(), l.lines, lineCount, calculated, l.headings.size(),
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

// The report's lines without the time stamp of its page headings.
QStringList reportLines(const Book &book)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}\\s+)\\d\\d:\\d\\d:\\d\\d"));
    QFile f(filePath(book, ".txt"));
    QStringList lines =
        (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString()).split(u'\n');
    for (QString &line : lines)
        line.replace(time, QStringLiteral("\\1"));
    return lines;
}

// Checks that the report run with the portable wide type (`other`) prints what `book`'s prints:
// the solver's root is the same double whichever type its last resort takes.
void checkSame(const Book &book, const Book &other)
{
    const QStringList a = reportLines(book);
    const QStringList b = reportLines(other);
    qsizetype first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    if (first == a.size() && a.size() == b.size())
        return;
    std::printf("\n%s: the report differs from the native type's at line %lld\n  %s\n  %s\n",
                other.name.c_str(), static_cast<long long>(first + 1),
                first < a.size() ? qPrintable(a[first]) : "(none)",
                first < b.size() ? qPrintable(b[first]) : "(none)");
    ++failures();
}

// A book of long losses and its twin, each with the kind of records it is generated with, and the
// limit of their ratio in the native wide type.
struct LongPair
{
    Book loss;
    LongBook lossKind;
    Book twin;
    LongBook twinKind;
    double limit;
};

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
    const auto longBook = [](const char *name, const char *side) {
        return Book{name, QString::fromLatin1(side), LongSize, LongYears};
    };
    // A twin whose records are the first pair's: its database, read in place.
    const auto sharedTwin = [&](const char *name, const char *side) {
        Book b = longBook(name, side);
        b.data = QStringLiteral("twin");
        return b;
    };
    const std::vector<LongPair> longPairs = {
        {longBook("long losses", "longloss"), LongBook::LongLoss,
         longBook("their twin of ordinary amounts", "twin"), LongBook::Twin, Limit},
        // One Withdrawal far from the root once sent every such loss to the halvings of the
        // equation in 113-bit arithmetic: 5.14 times its twin at 638c7a8 (whole processes).
        {longBook("long losses with a Withdrawal", "longloss-w"), LongBook::LongLossWithdrawal,
         longBook("their twin with the Withdrawal", "twin-w"), LongBook::TwinWithdrawal, Limit},
        // Three Withdrawals after the last Deposit (or where one falls in the last days, among
        // them) put the slope's first terms below 0: every such loss went to the halvings of the
        // equation in 113-bit arithmetic, 6.03 and 5.14 times the twin in the report's own run at
        // dec42d7.
        {longBook("long losses, Withdrawals in the last days", "longloss-wd"),
         LongBook::LongLossLastDays, longBook("their twin with those Withdrawals", "twin-wd"),
         LongBook::TwinLastDays, Limit},
        {longBook("long losses, Withdrawals in the last years", "longloss-wy"),
         LongBook::LongLossLastYears, longBook("their twin with those Withdrawals", "twin-wy"),
         LongBook::TwinLastYears, Limit},
        // A Withdrawal of twice the last Deposit ten days before it, three of 100.00 in the last
        // days: shifted past the late Withdrawals the excess's slope fell below 0 on the earlier
        // one, oneRoot refused, and each loss took the doubles' full search and then the halvings
        // of the equation in 113-bit arithmetic: 2.75 times its twin (5.44 portable). Shifted
        // half-way between the two flows it falls: 1.95 (3.26 portable).
        {longBook("long losses, twice the last Deposit taken out before it", "longloss-we"),
         LongBook::LongLossEarlierWithdrawal,
         longBook("their twin with those Withdrawals", "twin-we"), LongBook::TwinEarlierWithdrawal,
         Limit},
        // Ending Balances just inside the gate at which the equation in exact amounts decides at
        // once: 1.31 times the twin (2.51 portable). The twin is the first pair's, read from its
        // database.
        {longBook("long losses just inside the exact equation's gate", "longloss-ge"),
         LongBook::LongLossGateEdge, sharedTwin("their twin of ordinary amounts", "twin-ge"),
         LongBook::Twin, Limit},
    };
    const Book huge{"huge last-day flows", QStringLiteral("lastday")};
    const Book ordinary{"ordinary book, as many records", QStringLiteral("alternating")};
    const Book monthly{"ordinary book, a fifth more records", QStringLiteral("monthly")};
    const Book growth{"large monthly growth, the gain taken out", QStringLiteral("growth")};
    const Book growthTwin{"their twin of ordinary growth", QStringLiteral("growth-twin")};
    BenchDb::prepare([] {
        for (int kind = 0; kind <= int(LongBook::LongLossGateEdge); ++kind)
            generate(LongSize, LongYears, LongBook(kind));
        generate(Size, BookYears, Flows::HugeLastDay);
        generate(Size, BookYears, Flows::Ordinary);
        generate(Size, BookYears);
        generate(Size, BookYears, Growth::Large);
        generate(Size, BookYears, Growth::Ordinary);
    });
    for (const LongPair &pair : longPairs) {
        place(dbPath(LongSize, LongYears, pair.lossKind), pair.loss);
        if (pair.twin.data.isEmpty())
            place(dbPath(LongSize, LongYears, pair.twinKind), pair.twin);
    }
    place(dbPath(Size, BookYears, Flows::HugeLastDay), huge);
    place(dbPath(Size, BookYears, Flows::Ordinary), ordinary);
    place(dbPath(Size, BookYears), monthly);
    place(dbPath(Size, BookYears, Growth::Large), growth);
    place(dbPath(Size, BookYears, Growth::Ordinary), growthTwin);
    // Every book in the native wide type, the long losses and their twins in the portable one too.
    std::vector<Book> books;
    for (const LongPair &pair : longPairs)
        books.insert(books.end(), {pair.loss, pair.twin});
    books.insert(books.end(), {huge, ordinary, monthly, growth, growthTwin});
    for (const LongPair &pair : longPairs)
        books.insert(books.end(), {portable(pair.loss), portable(pair.twin)});
    const std::string valgrind = ChildRun::valgrind();
    // The runs are independent and callgrind's counts do not move with the load: Lanes at a time.
    std::vector<double> counts(books.size());
    std::vector<std::thread> lanes;
    for (size_t lane = 0; lane < Lanes; ++lane)
        lanes.emplace_back([&, lane] {
            for (size_t k = lane; k < books.size(); k += Lanes)
                counts[k] = run(valgrind, books[k]);
        });
    for (std::thread &lane : lanes)
        lane.join();
    std::map<QString, double> counted;
    for (size_t k = 0; k < books.size(); ++k)
        counted[books[k].side] = counts[k];
    for (const Book &book : books)
        check(book);
    for (const LongPair &pair : longPairs) {
        checkSame(pair.loss, portable(pair.loss));
        checkSame(pair.twin, portable(pair.twin));
    }
    // The long losses must reach the search they are here to count.
    for (const LongPair &pair : longPairs)
        for (const Book &book : {pair.loss, portable(pair.loss)}) {
            const long long wide = printedBy(book).wideSearches;
            std::printf("\n%s: %lld of %d solves reached the equation in 113-bit arithmetic\n",
                        book.name.c_str(), wide, 2 * LongSize);
            if (wide <= 0) {
                std::printf("  NONE: the book no longer holds what that search costs\n");
                ++failures();
            }
        }
    std::printf("\nthe report's own run (VNROI::RunDazReport), instructions\n");
    for (const LongPair &pair : longPairs) {
        const std::string what = pair.loss.name + " / their twin";
        BenchTiming::printInstructionRatio(what.c_str(), counted[pair.loss.side],
                                           counted[pair.twin.side], pair.limit);
    }
    // The solver's last resort in 113-bit arithmetic once cost up to 290 ordinary solves a period
    // on such books. At edc4913 the huge book executed 1.963 times the ordinary book's
    // instructions (825.4 M / 420.6 M, whole processes): its every loss reaches the wide equation
    // (one excess at the floor), every gain searches its growth beyond the probe, and each gain's
    // two cells are formatted in full before ">99,999" replaces them
    // (docs/measurements/report-speed.md). Once the amounts show those losses have no root above
    // the floor, without the wide equation: 1.611 (678.5 M / 421.2 M), with either wide type.
    BenchTiming::printInstructionRatio("huge last-day flows / ordinary book", counted[huge.side],
                                       counted[ordinary.side], Limit);
    BenchTiming::printInstructionRatio("(against a fifth more ordinary records)",
                                       counted[huge.side], counted[monthly.side]);
    // The gain side's chords, anchored at the low end, crept on such present values: 100 of them
    // and a bisection from the probe rate, 4.15 times the twin in the report's own run at 7a41c30.
    BenchTiming::printInstructionRatio("large monthly growth / their twin", counted[growth.side],
                                       counted[growthTwin.side], Limit);
    // Boost's software `exp` costs about seven times `expq`, and the long losses take it in the
    // lines of their last resort, where their twins make no wide number.
    std::printf("\nthe same with the solver's wide numbers in the portable software arithmetic\n");
    for (const LongPair &pair : longPairs) {
        const std::string what = portable(pair.loss).name + " / their twin";
        BenchTiming::printInstructionRatio(what.c_str(), counted[portable(pair.loss).side],
                                           counted[portable(pair.twin).side], PortableLimit);
    }
    if (failures() > 0)
        std::printf("\n%d problem(s) running or checking the programs\n", failures().load());
    return BenchTiming::exitStatus(failures() == 0);
}
