// Speed of the report window on a 100,000-line 132-column Detail report: reading the report file
// into rows (at 200,000 lines too, in turn), opening the window on it, and switching its screen
// font to a rule-less one and back. Opening and the font switch are measured on a report of
// 200,000 lines as well, the two sizes in turn within each round, the longer held to a limit of
// the shorter for twice the lines. The limits hold their instructions (counted under valgrind's
// callgrind, which the machine's load does not move): after the timed rounds the program runs
// itself once more under callgrind (`--count`), each opening and switch counted alone. The times'
// ratios are printed beside them (the median of the rounds' ratios), for comparison: beside four
// busy loops the opening's ranged from 1.35 to 2.91. Last, the memory a closed window leaves: the
// process's resident size after a window on the 100,000-line report closed, against its size
// before that window opened (at most 20 MB more).
//
//   bench_hdrept [--count]
#include "app/state.h"
#include "benchdb.h"
#include "common/state.h"
#include "entry/state.h"
#include "measuredsection.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/heap.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "platform/ui/grid.h"
#include "report/state.h"
#include "report/ui/reportwindowfixture.h"
#include "reports/rptgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

using MeasuredSection::counting;
using MeasuredSection::Measured;

constexpr int Lines = 100000;
constexpr int MoreLines = 200000;
constexpr int Width = 132;
constexpr int HeadingLines = 7;

QString pad(const QString &text)
{
    return text.leftJustified(Width, QLatin1Char(' '), true);
}

QString reportPath(int lines = Lines)
{
    return BenchDb::workDir().filePath(QStringLiteral("report-%1.txt").arg(lines));
}

// Blocks of one portfolio each: its name line, a Balance, a deposit, a withdrawal, a rule under
// the flows, the period's result line and a blank line.
QStringList reportLines(int count)
{
    const QString rule(16, TextFile::RuleChar);
    QStringList lines{pad(QStringLiteral("12/14/2026  2:05:09 PM   RATE of RETURN - Internal")),
                      pad(QStringLiteral("          01/01/2023 through 12/31/2023")),
                      pad(QStringLiteral("Monthly   Annual Compounding")),
                      QString(Width, TextFile::RuleChar),
                      pad(QStringLiteral("                                    Deposit(+)")),
                      pad(QStringLiteral("  Date             Balance        Withdrawal(-)      "
                                         "Gain/Loss   Return%    DAZ%")),
                      QString(Width, TextFile::RuleChar)};
    for (int p = 0; lines.size() < HeadingLines + count; ++p) {
        const QString id = BenchDb::pfId(p);
        lines << pad(id + QStringLiteral(" Portfolio %1").arg(p))
              << pad(QStringLiteral("01/01/23         10,000.00"))
              << pad(QStringLiteral("04/01/23                            5,000.00"))
              << pad(QStringLiteral("09/15/23                           -2,000.00"))
              << pad(QStringLiteral("                            ") + rule)
              << pad(QStringLiteral("12/31/23         14,000.00          3,000.00          "
                                    "1,000.00     7.60     7.63"))
              << pad(QString());
    }
    return lines.mid(0, HeadingLines + count);
}

// The two report files and settings in the work folder.
void generate()
{
    Folders::setUserFolderForTest(BenchDb::workDir().filePath(QStringLiteral("user")));
    Settings::setStoreFileForTest(BenchDb::workDir().filePath(QStringLiteral("settings.conf")));
    for (const int lines : {Lines, MoreLines})
        TextFile::writeLines(reportPath(lines), reportLines(lines), TextFile::LineEnd::CrLf);
}

// The request a Detail run of the report of `lines` lines leaves.
void setRequest(int lines = Lines)
{
    FuncMode = Mode::DAZ;
    RptDetail = QStringLiteral("D");
    RptWidth = Width;
    HdgLines = HeadingLines;
    RuleLine = ruleLine(Width);
    RptHdg = QStringLiteral("RATE of RETURN - Internal");
    RptFile = reportPath(lines);
    NumSelPf = lines / 7 + 1;
    RptResizeOK = true;
    ScreenW = 1920 * 15;
    ScreenH = 1080 * 15;
    BorderW = 60;
    CaptionH = 300;
    NonClientH = CaptionH + 2 * BorderW + 90;
    ScrollBarW = 255;
}

void closeWindow(HdRept *w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The read of the report of `lines` lines into rows, timed under `name`; the elapsed seconds.
double timedRead(int lines, const char *name)
{
    setRequest(lines);
    const RptGrid::RequestCopy copy = RptGrid::copyRequest();
    BenchTiming::Iteration timing(name);
    const RptGrid::Report r = RptGrid::loadReport(RptGrid::loadInput(copy, RptFile));
    const double seconds = timing.stop();
    benchmark::DoNotOptimize(r.rows.size());
    return seconds;
}

// The read alone, the two sizes in turn: the part of the opening that is not the window's.
void BM_ReadReportRows(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(timedRead(Lines, "read rows, 100,007 lines") +
                               timedRead(MoreLines, "read rows, 200,007 lines"));
}

// Opens a window on the report of `lines` lines, timed under `name`, and closes it again (not
// timed); the elapsed seconds, or -1 when the window did not show every line.
double timedOpen(int lines, const char *name)
{
    setRequest(lines);
    Measured timing(name);
    HdRept *w = ReportWindowFixture::openReport();
    QCoreApplication::processEvents();
    const double seconds = timing.stop();
    const bool complete = w && w->Grid1->Rows() == HeadingLines + lines;
    if (w)
        closeWindow(w);
    // The memory the window gives back once it is deleted goes back now, as the program's event
    // loop hands it back right after a close: left waiting, it went back inside the next opening's
    // time, and only there (the shorter report's) did the opening reuse pages still mapped.
    QCoreApplication::processEvents();
    return complete ? seconds : -1;
}

// The two sizes in turn, so that a change in the machine's load falls on both. Seven rounds (each
// round several seconds): at load 29 the pairs' ratios ranged over about a third of their median.
void BM_OpenReportWindow(benchmark::State &state)
{
    // The first round starts as the others do, on a heap whose free pages went back (the reads
    // before leave theirs mapped).
    Heap::giveBack();
    for (auto _ : state) {
        const double shorter = timedOpen(Lines, "open, 100,007 lines");
        const double longer = timedOpen(MoreLines, "open, 200,007 lines");
        if (shorter < 0 || longer < 0) {
            state.SkipWithError("the window did not show every line");
            break;
        }
        state.SetIterationTime(shorter + longer);
    }
}

// A window on the report of `lines` lines with a rule-less font added to its list; null when none
// opened.
HdRept *openWithRuleLessFont(int lines)
{
    setRequest(lines);
    HdRept *w = ReportWindowFixture::openReport();
    if (w) {
        w->CboFont->addItem(QStringLiteral("Courier"));
        QCoreApplication::processEvents();
    }
    return w;
}

// Counts the font changes of the widget it watches.
class FontChanges : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            ++count;
        return false;
    }
};

// The switch of `w` to the rule-less font and back, measured under `name`; the elapsed seconds.
double switchFont(HdRept *w, const char *name)
{
    const int ruled = w->CboFont->currentIndex();
    Measured timing(name);
    w->CboFont->setCurrentIndex(w->CboFont->count() - 1);
    QCoreApplication::processEvents();
    w->CboFont->setCurrentIndex(ruled);
    QCoreApplication::processEvents();
    return timing.stop();
}

// The two windows of the font switch; null when they did not both open on every line.
std::pair<HdRept *, HdRept *> windowsToSwitch()
{
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
    HdRept *shorter = openWithRuleLessFont(Lines);
    HdRept *longer = openWithRuleLessFont(MoreLines);
    if (shorter && longer && longer->Grid1->Rows() == HeadingLines + MoreLines)
        return {shorter, longer};
    if (shorter)
        closeWindow(shorter);
    if (longer)
        closeWindow(longer);
    Clock::setFixedNow(QDateTime());
    return {nullptr, nullptr};
}

void closeSwitched(HdRept *shorter, HdRept *longer)
{
    closeWindow(shorter);
    closeWindow(longer);
    Clock::setFixedNow(QDateTime());
}

// The switch to the rule-less font and back, on the two reports in turn. A window refits its font
// to its width only shortly (0.86 s) after its width changed; the clock stands still here, so
// both windows refit on every switch. With the clock running, the window opened last refitted
// and the other did not, and the ratio compared two different switches. Both go through the same
// font changes in every round (the refit tries its sizes on the grid), as alike switches do.
void BM_SwitchFont(benchmark::State &state)
{
    const auto [shorter, longer] = windowsToSwitch();
    if (!shorter) {
        state.SkipWithError("no window on each report");
        return;
    }
    FontChanges shorterFonts, longerFonts;
    shorter->Grid1->installEventFilter(&shorterFonts);
    longer->Grid1->installEventFilter(&longerFonts);
    for (auto _ : state) {
        state.SetIterationTime(switchFont(shorter, "font switch, 100,007 lines") +
                               switchFont(longer, "font switch, 200,007 lines"));
        if (shorterFonts.count != longerFonts.count ||
            shorter->Grid1->font() != longer->Grid1->font()) {
            state.SkipWithError("the two windows did not switch alike");
            break;
        }
        shorterFonts.count = longerFonts.count = 0;
    }
    closeSwitched(shorter, longer);
}

BENCHMARK(BM_ReadReportRows)->Apply(BenchTiming::timedRounds<7>);
BENCHMARK(BM_OpenReportWindow)->Apply(BenchTiming::timedRounds<7>);
BENCHMARK(BM_SwitchFont)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

constexpr double MB = 1024.0 * 1024.0;

// The resident size once the events waiting (a window's deferred deletion, the memory it gives
// back after) are handled.
double residentMbAfterEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return double(Heap::residentBytes()) / MB;
}

// The memory a window on the 100,000-line report keeps after it closed: the resident size before
// it opened and after it closed, at most 20 MB apart. The first window of the process loads the
// fonts and styles that stay loaded for the next; one is opened and closed first so that the
// comparison holds only the window's own data. False when it kept more.
bool memoryGivenBack()
{
    timedOpen(Lines, "open before the memory check");
    const double before = residentMbAfterEvents();
    setRequest(Lines);
    HdRept *w = ReportWindowFixture::openReport();
    QCoreApplication::processEvents();
    const double open = double(Heap::residentBytes()) / MB;
    // Deleted, but what it freed not yet given back (that waits for the next events).
    if (w)
        closeWindow(w);
    const double kept = double(Heap::residentBytes()) / MB;
    const double after = residentMbAfterEvents();
    const bool ok = w && after - before <= 20;
    std::printf("\nresident size around a window on 100,007 lines: %.0f MB before it opened, "
                "%.0f MB open, %.0f MB once it was deleted, %.0f MB after the memory went back "
                "(%+.0f MB; at most +20)%s\n",
                before, open, kept, after, after - before, ok ? "" : ": ABOVE");
    return ok;
}

// The limits of twice the lines' instructions over the shorter report's, from the count on the
// main line (2026-12-18, docs/measurements/report-speed.md): the opening 1.940 (3,783.1 M /
// 1,950.1 M), held to 2.0, no more than the lines' own factor; the font switch 1.505 (196.1 M /
// 130.3 M; its time 1.04), held to 1.6. The opening's time ranged from 1.35 to 2.91 beside four
// busy loops, over the 2.2 it was held to.
constexpr double OpenLimit = 2.0;
constexpr double SwitchLimit = 1.6;

// The counting run: an opening of each size and a font switch of each, counted; a window opened
// and closed before them (not counted) loads what stays loaded for every later one, as the timed
// rounds' first openings do.
int countSections()
{
    BenchDb::prepare(generate);
    timedOpen(Lines, "open before the count");
    counting() = true;
    const bool opened = timedOpen(Lines, "open, 100,007 lines") >= 0 &&
                        timedOpen(MoreLines, "open, 200,007 lines") >= 0;
    counting() = false;
    const auto [shorter, longer] = windowsToSwitch();
    if (!opened || !shorter)
        return 1;
    counting() = true;
    switchFont(shorter, "font switch, 100,007 lines");
    switchFont(longer, "font switch, 200,007 lines");
    counting() = false;
    closeSwitched(shorter, longer);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator set as the program sets it.
    Heap::keepSlack();
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--count") == 0)
        return countSections();
    const int rc = BenchDb::runBenchmarks(argc, argv, generate);
    BenchTiming::printTable();
    std::printf("\n200,007 lines / 100,007 lines, time (for comparison)\n");
    BenchTiming::printRatio("opening the window", "open, 200,007 lines", "open, 100,007 lines");
    BenchTiming::printRatio("of which the read into rows", "read rows, 200,007 lines",
                            "read rows, 100,007 lines");
    BenchTiming::printRatio("font switch", "font switch, 200,007 lines",
                            "font switch, 100,007 lines");
    std::printf("\n200,007 lines / 100,007 lines, instructions\n");
    const MeasuredSection::Counted count(BenchDb::workDir().path());
    BenchTiming::printInstructionRatio("opening the window", count("open, 200,007 lines"),
                                       count("open, 100,007 lines"), OpenLimit);
    BenchTiming::printInstructionRatio("font switch", count("font switch, 200,007 lines"),
                                       count("font switch, 100,007 lines"), SwitchLimit);
    const bool memory = memoryGivenBack();
    return rc != 0 ? rc : BenchTiming::exitStatus(memory);
}
