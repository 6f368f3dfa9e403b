// Speed of the graph window's rebuild on resize against a 16 ms frame: a balance/deposit/
// withdrawal graph of 30 years of daily Balances (its rebuild reads the records again) and a
// total-return graph of five such portfolios (its rebuild draws the series it keeps). Each
// iteration resizes the window ten times, one build each: the table's "ten resizes" lines are the
// time of those ten, Google Benchmark's own line the time of one resize.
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
#include "shell/state.h"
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
    FuncMode = QStringLiteral("GrfPf");
    ++NumRetGrf;
    auto *g = new Graph;
    g->Form_Load();
    g->setWindowTitle(QStringLiteral("000 Activity"));
    g->request().PassDtArray({}, DailyDb::FirstDay, DailyDb::LastDay, 5,
                             {QString(), BenchDb::pfId(0)}, 0, 0, false);
    g->show();
    return g;
}

Graph *openReturn()
{
    FuncMode = QStringLiteral("GraphRet");
    ++NumRetGrf;
    GrfIdList ids{QString()};
    for (int p = 0; p < DailyDb::Portfolios; ++p)
        ids.push_back(BenchDb::pfId(p));
    auto *g = new Graph;
    g->request().PassDtArray({}, DailyDb::FirstDay, DailyDb::LastDay, 5, ids, 0, 0, false);
    g->request().PassDAZTyp(QStringLiteral("I"), false, false, false, false);
    g->Form_Load();
    g->show();
    return g;
}

void resizeLoop(benchmark::State &state, Graph *(*open)(), const char *name)
{
    openDb();
    Graph *g = open();
    if (!g->built()) {
        std::printf("%s: the first build did not complete\n", name);
        ++failures();
    }
    for (auto _ : state) {
        BenchTiming::Iteration it(name);
        for (int i = 0; i < Resizes; ++i)
            g->resize(g->width() + (i % 2 ? -7 : 7), g->height() + (i % 2 ? -5 : 5));
        state.SetIterationTime(it.stop() / Resizes);
    }
    g->close();
    QCoreApplication::processEvents();
    MODULE1::CloseDB();
}

void BM_BdwRebuild(benchmark::State &state)
{
    resizeLoop(state, openBdw, "B/D/W 30 years daily, ten resizes");
}

void BM_ReturnRebuild(benchmark::State &state)
{
    resizeLoop(state, openReturn, "five return series, ten resizes");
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
BENCHMARK(BM_ReturnRebuild)->Apply(BenchTiming::timed);

} // namespace

int main(int argc, char **argv)
{
    const int rc = BenchDb::runWindowBenchmarks(argc, argv, DailyDb::generate);
    BenchTiming::printTable();
    return rc != 0 || failures() != 0 ? 1 : 0;
}
