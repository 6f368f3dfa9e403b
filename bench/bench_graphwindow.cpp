// Speed of the graph window's rebuild on resize against a 16 ms frame: a balance/deposit/
// withdrawal graph of 30 years of daily Balances and a total-return graph of five such
// portfolios. Neither the records nor the range change, so a resize reads no records and
// computes no series again: it lays out and draws what the window holds (checked: the series
// are computed once). Each iteration resizes the window ten times, one build each: the table's
// "ten resizes" lines are the time of those ten, Google Benchmark's own line the time of one
// resize. The total-return graph is resized over the first 15 years as well (half the points),
// the two windows in turn within each round; the 30-year resize is held to 2.2 times the
// 15-year one (the median of the rounds' ratios).
#include "app/state.h"
#include "benchdb.h"
#include "benchtiming.h"
#include "common/regional.h"
#include "common/state.h"
#include "dailydb.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/state.h"
#include "support/requestfixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Resizes = 10;

int &failures()
{
    static int n = 0;
    return n;
}

void openDb()
{
    RequestFixture::resetRunState();
    CurDbPath = DailyDb::path();
    MODULE1::OpenDB();
    CmpdDays = 365.25;
    ScreenW = 1920 * 15;
    ScreenH = 1080 * 15;
    BorderW = 60;
    CaptionH = 300;
}

Graph *openBdw()
{
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    auto *g = new Graph(Mode::GrfPf);
    g->Form_Load();
    g->setWindowTitle(QStringLiteral("000 Activity"));
    g->request().PassDtArray({}, DailyDb::FirstDay, DailyDb::LastDay, 5,
                             {QString(), BenchDb::pfId(0)}, 0, 0, false);
    g->show();
    return g;
}

// A total-return graph of the five portfolios from the first day to `lastDay`.
Graph *openReturn(int lastDay)
{
    FuncMode = Mode::GraphRet;
    ++NumRetGrf;
    GrfIdList ids{QString()};
    for (int p = 0; p < DailyDb::Portfolios; ++p)
        ids.push_back(BenchDb::pfId(p));
    auto *g = new Graph(Mode::GraphRet);
    g->request().PassDtArray({}, DailyDb::FirstDay, lastDay, 5, ids, 0, 0, false);
    g->request().PassDAZTyp(QStringLiteral("I"), false, false, false, false);
    g->Form_Load();
    g->show();
    return g;
}

void checkBuilt(const Graph *g, const char *name)
{
    if (!g->built()) {
        std::printf("%s: the first build did not complete\n", name);
        ++failures();
    }
}

// Ten resizes of `g`, timed under `name`; the elapsed seconds of one.
double timedResizes(Graph *g, const char *name)
{
    BenchTiming::Iteration it(name);
    for (int i = 0; i < Resizes; ++i)
        g->resize(g->width() + (i % 2 ? -7 : 7), g->height() + (i % 2 ? -5 : 5));
    return it.stop() / Resizes;
}

void closeGraph(Graph *g, const char *name)
{
    if (g->seriesRuns() > 1) {
        std::printf("%s: a resize computed the series again (%d computations)\n", name,
                    g->seriesRuns());
        ++failures();
    }
    g->close();
    QCoreApplication::processEvents();
}

constexpr const char *BdwName = "B/D/W 30 years daily, ten resizes";
constexpr const char *ReturnName = "five return series, ten resizes";
constexpr const char *HalfReturnName = "five series, 15 years, ten resizes";

void BM_BdwRebuild(benchmark::State &state)
{
    openDb();
    Graph *g = openBdw();
    checkBuilt(g, BdwName);
    for (auto _ : state)
        state.SetIterationTime(timedResizes(g, BdwName));
    closeGraph(g, BdwName);
    MODULE1::CloseDB();
}

// The 30-year and the 15-year graph in turn, so that a change in the machine's load falls on
// both. Eleven rounds of about 0.1 s: the median of the pairs' ratios is what the limit holds.
void BM_ReturnRebuild(benchmark::State &state)
{
    openDb();
    Graph *whole = openReturn(DailyDb::LastDay);
    Graph *half = openReturn(DailyDb::FirstDay + (DailyDb::LastDay - DailyDb::FirstDay) / 2);
    checkBuilt(whole, ReturnName);
    checkBuilt(half, HalfReturnName);
    for (auto _ : state)
        state.SetIterationTime(timedResizes(whole, ReturnName) +
                               timedResizes(half, HalfReturnName));
    closeGraph(whole, ReturnName);
    closeGraph(half, HalfReturnName);
    MODULE1::CloseDB();
}

// One mouse move with the button held on the plot: the read-out's texts and lines, the plot
// repainted (its overlays over the kept image).
void BM_BdwMouseMove(benchmark::State &state)
{
    openDb();
    Graph *g = openBdw();
    const QRect r = g->Picture1->contentsRect();
    auto send = [g](QEvent::Type type, QPointF at) {
        QMouseEvent e(type, at, g->Picture1->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(g->Picture1, &e);
    };
    send(QEvent::MouseButtonPress, r.center());
    int i = 0;
    for (auto _ : state) {
        BenchTiming::Iteration it("B/D/W 30 years daily, one mouse move");
        send(QEvent::MouseMove, QPointF(r.left() + 10 + (i++ % (r.width() - 20)), r.center().y()));
        g->Picture1->repaint();
        state.SetIterationTime(it.stop());
    }
    send(QEvent::MouseButtonRelease, r.center());
    g->close();
    QCoreApplication::processEvents();
    MODULE1::CloseDB();
}

// One print to a PDF file: drawn for paper, printed on one page, put back.
void BM_BdwPrintPdf(benchmark::State &state)
{
    openDb();
    Graph *g = openBdw();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("graph.pdf")));
    for (auto _ : state) {
        BenchTiming::Iteration it("B/D/W 30 years daily, print to PDF");
        if (!g->printTo(printer))
            ++failures();
        state.SetIterationTime(it.stop());
    }
    g->close();
    QCoreApplication::processEvents();
    MODULE1::CloseDB();
}

BENCHMARK(BM_BdwRebuild)->Apply(BenchTiming::timed);
BENCHMARK(BM_BdwMouseMove)->Apply(BenchTiming::timed);
BENCHMARK(BM_BdwPrintPdf)->Apply(BenchTiming::timed);
BENCHMARK(BM_ReturnRebuild)->Apply(BenchTiming::timedRounds<11>);

} // namespace

int main(int argc, char **argv)
{
    const int rc = BenchDb::runWindowBenchmarks(argc, argv, DailyDb::generate);
    BenchTiming::printTable();
    std::printf("\n");
    // Twice the points: 1.31 (0.81 - 2.39) at load 13 (2026-12-16, the main line): 2.2 keeps room.
    BenchTiming::printRatio("five-series resize, twice the points", ReturnName, HalfReturnName,
                            2.2);
    return BenchTiming::exitStatus(rc == 0 && failures() == 0);
}
