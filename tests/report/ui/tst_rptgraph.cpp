// The report window's graph selection and requests, and the allocation pie chart window.
#include "report/reportfixture.h"
#include "reportwindowfixture.h"

#include "common/ui/prtsetup.h"
#include "db/dbcopy.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "graph/ui/graph.h"
#include "graphdata/state.h"
#include "graphdata/store.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "report/ui/chart.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

int day(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}

// Two portfolios over 2023 with Balances at different dates; "BB" starts in April.
void fillTwo(DbFixture &db)
{
    db.addPortfolio(QStringLiteral("AA"), QStringLiteral("Alpha"));
    db.addPortfolio(QStringLiteral("BB"), QStringLiteral("Beta"));
    db.addTran(QStringLiteral("AA"), QStringLiteral("2023-01-01"), QStringLiteral("B"),
               QStringLiteral("10000"));
    db.addTran(QStringLiteral("AA"), QStringLiteral("2023-06-30"), QStringLiteral("B"),
               QStringLiteral("10500"));
    db.addTran(QStringLiteral("AA"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
               QStringLiteral("11000"));
    db.addTran(QStringLiteral("BB"), QStringLiteral("2023-04-01"), QStringLiteral("B"),
               QStringLiteral("30000"));
    db.addTran(QStringLiteral("BB"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
               QStringLiteral("33000"));
}

HdRept *runTwo(bool comp, const QStringList &ids = {QStringLiteral("AA"), QStringLiteral("BB")})
{
    RequestFixture::RorRequest r;
    r.ids = ids;
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    r.comp = comp;
    RequestFixture::setRorRequest(r);
    return ReportWindowFixture::runAndOpen([] { VNROI::RunDazReport(); });
}

// The first body row of the block whose first row starts with `head`.
int blockRow(HdRept *w, const QString &head)
{
    for (int r = w->Grid1->FixedRows(); r < w->Grid1->Rows(); ++r)
        if (w->Grid1->TextMatrix(r, 1).startsWith(head))
            return r;
    return -1;
}

void clickRow(HdRept *w, int row, Qt::MouseButton button = Qt::LeftButton)
{
    w->Grid1->scrollToItem(w->Grid1->makeItem(row, 1));
    const QRect cell = w->Grid1->visualItemRect(w->Grid1->makeItem(row, 1));
    // The lower half: the upper half of the first body row shown counts as the heading.
    QTest::mouseClick(w->Grid1->viewport(), button, {},
                      QPoint(cell.center().x(), cell.top() + cell.height() * 3 / 4));
}

// Marks the composite's block of a two-portfolio composite report; false when it has none.
bool markComposite(HdRept *w)
{
    const int cmp = blockRow(w, QStringLiteral("AA BB - Composite"));
    if (cmp < 0)
        return false;
    clickRow(w, cmp + 1);
    return true;
}

// The grid rows drawn from the top of the grid down, one entry per row band: the frozen heading
// rows first, then the body rows the view shows below them.
QList<int> drawnRows(Grid *g)
{
    const auto *frozen = g->findChild<QTableView *>(QStringLiteral("frozenRows"));
    const int frozenH = frozen && frozen->isVisible() ? frozen->height() : 0;
    QList<int> rows;
    for (int y = 0; y < g->viewport()->height();) {
        const QTableView *view = y < frozenH ? frozen : g;
        const int row = view->rowAt(y);
        if (row < 0)
            break;
        rows << row;
        y = std::max(y + 1, view->rowViewportPosition(row) + view->rowHeight(row));
    }
    return rows;
}

// Whether the row drawn at band `y` (viewport coordinates) is mostly in the highlight colour.
bool drawnMarked(Grid *g, const QImage &grab, int y, int height)
{
    const QColor hl = QApplication::palette().color(QPalette::Highlight);
    const QPoint vp = g->viewport()->pos();
    int marked = 0, all = 0;
    for (int x = 2; x < g->viewport()->width() - 2; x += 3, ++all) {
        // Near the highlight colour: the row under the pointer is drawn a shade lighter.
        const QColor c = grab.pixelColor(vp + QPoint(x, y + height / 2));
        marked += std::abs(c.red() - hl.red()) + std::abs(c.green() - hl.green()) +
                              std::abs(c.blue() - hl.blue()) <
                          40
                      ? 1
                      : 0;
    }
    return marked * 2 > all;
}

// Clicks the middle of the row as it is drawn, as a user would.
void clickDrawn(HdRept *w, int row)
{
    Grid *g = w->Grid1;
    const int y = g->rowViewportPosition(row) + g->rowHeight(row) / 2;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      QPoint(g->columnViewportPosition(1) + 20, y));
}

// The windows of a kind on screen.
template <class Window> QList<Window *> shown()
{
    QList<Window *> list;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<Window *>(t); w && w->isVisible())
            list << w;
    return list;
}

QList<Graph *> graphs()
{
    return shown<Graph>();
}

std::vector<std::array<double, 3>> vals(const std::vector<double> &before,
                                        const std::vector<double> &after = {})
{
    std::vector<std::array<double, 3>> v(1);
    for (size_t i = 0; i < before.size(); ++i)
        v.push_back({before[i], i < after.size() ? after[i] : before[i], 0});
    return v;
}

std::vector<QString> lbls(int n)
{
    std::vector<QString> l(1);
    for (int i = 0; i < n; ++i)
        l.push_back(QStringLiteral("P%1 ").arg(i + 1));
    return l;
}

// The user's own database of the tester's report: "GRO" and "INC" over 2023. The sample database
// has a "GRO" too ("Growth Stock Portfolio"), with other figures, and no "INC".
void fillGroInc(DbFixture &db)
{
    struct Row
    {
        const char *id, *name, *first, *last;
    };
    for (const Row &r : {Row{"GRO", "Growth Account", "10000", "10703"},
                         Row{"INC", "Income Account", "20000", "20400"}}) {
        const QString id = QLatin1String(r.id);
        db.addPortfolio(id, QLatin1String(r.name));
        db.addTran(id, QStringLiteral("2023-01-01"), QStringLiteral("B"), QLatin1String(r.first));
        db.addTran(id, QStringLiteral("2023-12-31"), QStringLiteral("B"), QLatin1String(r.last));
    }
}

// How the database of a report window stops being the open one.
enum class DbChange { SampleData, Open, New, Restore, NoneOpen };

// The sample database as Load Sample Data leaves it: the installed file copied into the per-user
// folder, current and open.
QString openSampleCopy()
{
    MODULE1::CloseDB();
    CurDbPath = Folders::userFile(QStringLiteral("Sample.mdb"));
    QFile::remove(CurDbPath);
    dao::copyDatabase(Folders::assetFile(QStringLiteral("Sample.mdb")), CurDbPath);
    MODULE1::OpenDB();
    return CurDbPath;
}

void openDb(const QString &path)
{
    MODULE1::CloseDB();
    CurDbPath = path;
    MODULE1::OpenDB();
}

// Applies the change to the open database `db`; `spare` is an empty folder the change may use.
void changeDb(DbChange change, const DbFixture &db, const QString &spare)
{
    switch (change) {
    case DbChange::SampleData:
        openSampleCopy();
        break;
    case DbChange::Open: {
        // Another file of the user's, with a "GRO" of its own.
        const QString other = QDir(spare).filePath(QStringLiteral("other.mdb"));
        dao::copyDatabase(Folders::assetFile(QStringLiteral("Sample.mdb")), other);
        openDb(other);
        break;
    }
    case DbChange::New:
        MODULE1::CloseDB();
        MODULE2::NewDB();
        break;
    case DbChange::Restore:
        // The backup restored over the report's file holds the sample's portfolios.
        dao::copyDatabase(Folders::assetFile(QStringLiteral("Sample.mdb")),
                          QDir(spare).filePath(QStringLiteral("vn.mdb")));
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, spare, db.folder(),
                                   {QStringLiteral("vn.mdb")}, QStringLiteral(" Target ")),
                 DbCopy::Outcome::Ended);
        QCOMPARE(CurDbPath, db.path());
        break;
    case DbChange::NoneOpen:
        MODULE1::CloseDB();
        break;
    }
}

// Counts the dialogs shown while it lives and closes each at once.
class DialogWatch : public QObject
{
public:
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }
    DialogWatch(const DialogWatch &) = delete;
    DialogWatch &operator=(const DialogWatch &) = delete;
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *dialog = qobject_cast<QDialog *>(watched);
            dialog && event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

// The legend rows a graph window shows.
QStringList legend(Graph *g)
{
    QStringList rows;
    for (QLabel *l : g->LblPf)
        if (l && l->isVisible())
            rows << l->text();
    return rows;
}

} // namespace

class TestRptGraph : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ReportFixture::reset();
        ScreenFixture::setStandardScreen();
        NonClientH = CaptionH + 2 * BorderW + 30 + 60;
        RptResizeOK = true;
        sizeChartSlots(10);
        NumRetGrf = 0;
        ProEdition = false;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<Graph *>(t) || qobject_cast<HdRept *>(t) || qobject_cast<Chart *>(t))
                t->close();
        QApplication::processEvents();
        NumRetGrf = 0;
        TestEnv::checkUiScripts();
    }

    // Clicks mark and unmark blocks; the right button and the heading rows mark nothing.
    void clicksOnTheGrid()
    {
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(false);
        QVERIFY(w);
        QVERIFY(!w->CmdGraph->isHidden());
        QVERIFY(w->CmdGraphAnn->isHidden());
        QCOMPARE(w->Grid1->toolTip(),
                 QStringLiteral("Click Portfolio to select/deselect Portfolio to be included in "
                                "Total Return graph"));
        const int aa = blockRow(w, QStringLiteral("AA"));
        const int bb = blockRow(w, QStringLiteral("BB"));
        QVERIFY(aa > 0 && bb > aa);
        clickRow(w, aa + 1, Qt::RightButton);
        QCOMPARE(RptMarks::markCount(w->marks()), 0);
        clickRow(w, aa + 1);
        QCOMPARE(w->Grid1->TextMatrix(aa, 0), RptMarks::MarkKey);
        QCOMPARE(w->Grid1->cellForeColor(aa + 1, 1),
                 QApplication::palette().color(QPalette::HighlightedText).rgba());
        clickRow(w, aa);
        QCOMPARE(RptMarks::markCount(w->marks()), 0);
        QCOMPARE(w->Grid1->existingItem(aa, 1)->background().color(), QColor(Qt::white));
        QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, QPoint(20, 3));
        QCOMPARE(RptMarks::markCount(w->marks()), 0);
    }

    // Two name lines clicked one after the other, as a user does: after each click every row is
    // drawn once, in report order, with the heading rows on top; exactly the rows of the marked
    // blocks are drawn marked; the graph shows the marked portfolios.
    void clickedBlocksDrawnOnce_data()
    {
        QTest::addColumn<bool>("comp");
        QTest::newRow("each portfolio") << false;
        QTest::newRow("composite") << true;
    }
    void clickedBlocksDrawnOnce()
    {
        QFETCH(bool, comp);
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(comp);
        QVERIFY(w);
        Grid *g = w->Grid1;
        const int fixed = g->FixedRows();
        const int aa = blockRow(w, QStringLiteral("AA"));
        const int bb = blockRow(w, QStringLiteral("BB"));
        QCOMPARE(aa, fixed); // the first body row: the first portfolio's name line
        // The blocks by hand: one period over 2023, so each block is its name line and the one
        // period line below it.
        const QMap<int, QList<int>> blocks{{aa, {aa, aa + 1}}, {bb, {bb, bb + 1}}};
        QList<int> marked;
        for (int clicked : {aa, bb}) {
            clickDrawn(w, clicked);
            QApplication::processEvents();
            marked += blocks.value(clicked);
            const QList<int> drawn = drawnRows(g);
            QVERIFY(drawn.size() > fixed);
            QList<int> expected;
            for (int r = 0; r < drawn.size(); ++r)
                expected << (r < fixed ? r : g->TopRow() + r - fixed);
            QCOMPARE(drawn, expected);
            QCOMPARE(g->TopRow(), fixed); // nothing scrolled: the window shows the whole report
            const QImage grab = g->grab().toImage();
            for (int r : drawn) {
                const int y = g->rowViewportPosition(r);
                QVERIFY2(drawnMarked(g, grab, y, g->rowHeight(r)) == marked.contains(r),
                         qPrintable(QStringLiteral("row %1: %2").arg(r).arg(g->TextMatrix(r, 1))));
            }
        }
        w->CmdGraph->click();
        QCOMPARE(w->GrfPfIDs(), (std::vector<QString>{"AA", "BB"}));
        QCOMPARE(graphs().size(), 1);
        QStringList shown;
        const GrfIdList &handed = graphs().front()->request().GrfPfPass;
        for (size_t i = 1; i < handed.size(); ++i)
            shown << handed[i].trimmed();
        QCOMPARE(shown, (QStringList{"AA", "BB"}));
    }

    // Two marked portfolios: the graph spans their Balances and draws both series.
    void twoMarkedPortfoliosGraphed()
    {
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(false);
        QVERIFY(w);
        Messages::Test::answer(
            Messages::Ok,
            QStringLiteral(
                "Click Portfolio ID-Name on report to select/deselect for inclusion in graph."));
        w->CmdGraph->click();
        QVERIFY(graphs().isEmpty());
        clickRow(w, blockRow(w, QStringLiteral("BB")));
        clickRow(w, blockRow(w, QStringLiteral("AA")));
        w->CmdGraph->click();
        QCOMPARE(w->GrfPfIDs(), (std::vector<QString>{"AA", "BB"}));
        QCOMPARE(graphs().size(), 1);
        QCOMPARE(GrfBegDte, day(2023, 1, 1));
        QCOMPARE(GrfEndDte, day(2023, 12, 31));
        Graph *g = graphs().front();
        QCOMPARE(g->request().SerCnt.size() >= 2, true);
        QVERIFY(g->request().SerCnt[1] >= 1 || g->request().SerCnt[0] >= 1);
        QCOMPARE(NumRetGrf, 1);
    }

    // A report window after the database changed: its Graph, chart and print buttons say so,
    // with the graph windows' warning, and show nothing of the database open now: no graph, no
    // chart, no Report Setup (whose title lines are the open database's). With the report's
    // database open again, they work again.
    void otherDatabase_data()
    {
        QTest::addColumn<DbChange>("change");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Load Sample Data") << DbChange::SampleData << false;
        QTest::newRow("Open") << DbChange::Open << false;
        QTest::newRow("New") << DbChange::New << false;
        QTest::newRow("Restore") << DbChange::Restore << true;
        QTest::newRow("none open") << DbChange::NoneOpen << false;
    }
    void otherDatabase()
    {
        QFETCH(DbChange, change);
        QFETCH(bool, replaced);
        QTemporaryDir spare;
        DbFixture db;
        fillGroInc(db);
        ChartSlot = 1;
        ChartAvail = true;
        QPointer<HdRept> w = runTwo(false, {QStringLiteral("GRO"), QStringLiteral("INC")});
        QVERIFY(w);
        clickRow(w, blockRow(w, QStringLiteral("GRO")));
        clickRow(w, blockRow(w, QStringLiteral("INC")));
        QVERIFY(!w->cmdChart->isHidden());
        changeDb(change, db, spare.path());
        const auto warning = [&](const QString &doing) {
            return replaced ? QStringLiteral("The database ") + db.path() +
                                  QStringLiteral(" has been replaced since this report was made.")
                            : QStringLiteral("You must restore ") + db.path() +
                                  QStringLiteral(" as active database before ") + doing +
                                  QLatin1Char('.');
        };

        Messages::Test::answer(Messages::Ok, warning(QStringLiteral("graphing this report")));
        w->CmdGraph->click();
        QVERIFY(graphs().isEmpty());
        QCOMPARE(NumRetGrf, 0);
        Messages::Test::answer(Messages::Ok, warning(QStringLiteral("charting this report")));
        w->cmdChart->click();
        QVERIFY(shown<Chart>().isEmpty());
        {
            const DialogWatch dialogs;
            Messages::Test::answer(Messages::Ok, warning(QStringLiteral("printing this report")));
            w->cmdPrint->click();
            QCOMPARE(dialogs.shown, 0);
        }
        QCOMPARE(Messages::Test::shown().size(), 3);
        QVERIFY(w->isVisible());
        if (replaced)
            return;

        openDb(db.path());
        w->CmdGraph->click();
        QCOMPARE(graphs().size(), 1);
        QCOMPARE(legend(graphs().front()).size(), 2);
        QVERIFY2(legend(graphs().front()).front().startsWith(QStringLiteral("Growth Account - ")),
                 qPrintable(legend(graphs().front()).join(u'|')));
        w->cmdChart->click();
        QCOMPARE(shown<Chart>().size(), 1);
    }

    // A graph window of the report, open when the sample data are loaded: its resize warns and
    // draws the report's portfolios under their own names, not the sample's "GRO".
    void graphKeepsItsNames()
    {
        DbFixture db;
        fillGroInc(db);
        QPointer<HdRept> w = runTwo(false, {QStringLiteral("GRO"), QStringLiteral("INC")});
        QVERIFY(w);
        clickRow(w, blockRow(w, QStringLiteral("GRO")));
        clickRow(w, blockRow(w, QStringLiteral("INC")));
        w->CmdGraph->click();
        QCOMPARE(graphs().size(), 1);
        QPointer<Graph> g = graphs().front();
        const QStringList before = legend(g);
        QCOMPARE(before.size(), 2);
        QVERIFY2(before.front().startsWith(QStringLiteral("Growth Account - ")),
                 qPrintable(before.join(u'|')));
        openSampleCopy();
        Messages::Test::answer(Messages::Ok, QStringLiteral("You must restore ") + db.path() +
                                                 QStringLiteral(" as active database before "
                                                                "re-sizing this graph."));
        g->resize(g->width() + 40, g->height() + 20);
        QVERIFY(g->isVisible());
        QCOMPARE(legend(g), before);
    }

    // Only the composite: the report's span, composite data computed once, the other kind off.
    void compositeOnce()
    {
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(true);
        QVERIFY(w);
        if (!markComposite(w))
            QSKIP("no composite block in this report layout");
        w->CmdGraph->click();
        QCOMPARE(w->GrfPfIDs(), (std::vector<QString>{"cmp"}));
        QVERIFY(w->CmpGrfDone());
        // AA is alone until BB starts in April; from then both have Balances on 31 Dec only.
        QCOMPARE(w->compositeData().dates[0].front(), day(2023, 1, 1));
        QCOMPARE(w->compositeData().dates[0].back(), day(2023, 12, 31));
        QVERIFY(!w->CmdGraphAnn->isEnabled() || w->CmdGraphAnn->isHidden());
        QCOMPARE(GrfBegDte, day(2023, 1, 1));
    }

    // The composite's graph data read the database from the button's handler: a read that
    // fails there (the portfolio records' table closed under the window) is told in the
    // look-up's own words, once per member, and the report window stays open and usable.
    void compositeReadFails()
    {
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(true);
        QVERIFY(w);
        if (!markComposite(w))
            QSKIP("no composite block in this report layout");
        NameInfoTbl.close();
        Messages::Test::answer(Messages::Ok, QStringLiteral("There is no Portfolio ID data"));
        Messages::Test::answer(Messages::Ok, QStringLiteral("There is no Portfolio ID data"));
        w->CmdGraph->click();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->CmdGraph->isEnabled());
    }

    // The professional edition: "Graph &Annual" computes the composite annualised and leaves
    // only itself enabled; a later request reuses the data.
    void annualCompositeDisablesTotal()
    {
        ProEdition = true;
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(true);
        QVERIFY(w);
        QVERIFY(!w->CmdGraphAnn->isHidden());
        clickRow(w, blockRow(w, QStringLiteral("AA BB - Composite")) + 1);
        w->CmdGraphAnn->click();
        QVERIFY(w->CmpGrfDone());
        QVERIFY(w->compositeData().annual);
        QVERIFY(!w->CmdGraph->isEnabled());
        QVERIFY(w->CmdGraphAnn->isEnabled());
        QCOMPARE(graphs().size(), 1);
        QVERIFY(graphs().front()->request().GrfAnn);
        const auto dates = w->compositeData().dates;
        w->CmdGraphAnn->click();
        QCOMPARE(w->compositeData().dates, dates);
        QCOMPARE(graphs().size(), 2);
    }

    // A one-portfolio report is graphed without a mark; five open graphs refuse a sixth.
    void onePortfolioAndLimit()
    {
        DbFixture db;
        fillTwo(db);
        QPointer<HdRept> w = runTwo(false, {QStringLiteral("BB")});
        QVERIFY(w);
        w->CmdGraph->click();
        QCOMPARE(w->GrfPfIDs(), (std::vector<QString>{"BB"}));
        QCOMPARE(GrfBegDte, day(2023, 4, 1));
        QCOMPARE(graphs().size(), 1);
        NumRetGrf = 5;
        Messages::Test::answer(Messages::Ok,
                               QStringLiteral("Only 5 Total Return Graphs may be generated."));
        w->CmdGraph->click();
        QCOMPARE(graphs().size(), 1);
        QVERIFY(GrfStore.ChrtPfArry.empty());
    }

    // A report with its own series (professional edition): rows mark nothing, the buttons hand
    // the series over as they are.
    void reportSeries()
    {
        ProEdition = true;
        DbFixture db;
        fillTwo(db);
        RequestFixture::RorRequest r;
        r.ids = {QStringLiteral("AA"), QStringLiteral("BB")};
        r.beg = day(2023, 1, 1);
        r.end = day(2023, 12, 31);
        RequestFixture::setRorRequest(r);
        QPointer<HdRept> w = ReportWindowFixture::runAndOpen([] {
            VNROI::RunDazReport();
            GrfHaveData = true;
            PerName = QStringLiteral("Monthly");
            GrfRetDts = {
                {}, {day(2023, 1, 1), day(2023, 12, 31)}, {day(2023, 4, 1), day(2023, 12, 31)}};
            GrfRetPcts = {{}, {{0, 0, 0}, {10, 10, 0}}, {{0, 0, 0}, {10, 10, 0}}};
        });
        QVERIFY(w);
        QVERIFY(w->WinHaveData());
        QCOMPARE(w->CmdGraph->toolTip(),
                 QStringLiteral("Graph monthly returns over report date range"));
        clickRow(w, blockRow(w, QStringLiteral("AA")) + 1);
        QCOMPARE(RptMarks::markCount(w->marks()), 0);
        w->CmdGraph->click();
        QCOMPARE(graphs().size(), 1);
        QVERIFY(graphs().front()->request().HaveDataMode);
        GrfHaveData = false;
    }

    // The pie: balances 1:3 give a quarter and three quarters; each slice's colour at its middle.
    void pieSlices_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("1:3") << QList<double>{1000, 3000};
        QTest::newRow("seven") << QList<double>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("zero and negative") << QList<double>{500, 0, -200, 1500};
    }
    void pieSlices()
    {
        QFETCH(QList<double>, values);
        auto *c = new Chart;
        QPointer<Chart> guard(c);
        c->PassChtRptNum(1, int(values.size()), false,
                         vals(std::vector<double>(values.begin(), values.end())),
                         lbls(int(values.size())));
        c->showFromReport(nullptr);
        QCOMPARE(c->windowTitle(), QStringLiteral("End Date Balance Allocation"));
        QCOMPARE(c->MSChart1->title(), QStringLiteral("End Date Balance Allocation"));
        QVERIFY(c->OptTax[0]->isHidden());
        const QImage img = c->MSChart1->grab().toImage();
        const QRectF pie = c->MSChart1->pieRect();
        const std::vector<double> mids = c->MSChart1->midAngles();
        for (size_t i = 0; i < mids.size(); ++i) {
            if (values[qsizetype(i)] <= 0) {
                QVERIFY(std::isnan(mids[i]));
                continue;
            }
            const double a = mids[i] * M_PI / 180;
            const QPointF p =
                pie.center() + QPointF(std::cos(a), -std::sin(a)) * (pie.width() / 2 * 0.6);
            QCOMPARE(QColor(img.pixel(p.toPoint())), PieChart::sliceColor(int(i)));
        }
        if (values.size() == 2) {
            QCOMPARE(mids[0], 90 - 45.0);
            QCOMPARE(c->MSChart1->labels().front(), QStringLiteral("P1 - $1,000.00"));
        }
        c->close();
    }

    // More than seven slices widen the window once; the tax switch relabels, never widens again.
    void widthAndTax()
    {
        auto *seven = new Chart;
        seven->PassChtRptNum(1, 7, false, vals({1, 1, 1, 1, 1, 1, 1}), lbls(7));
        seven->showFromReport(nullptr);
        auto *eight = new Chart;
        eight->PassChtRptNum(1, 8, true, vals({1, 1, 1, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 1, 1, 1}),
                             lbls(8));
        eight->showFromReport(nullptr);
        QCOMPARE(eight->width() - seven->width(), Screen::twipsToPixelsX(1800));
        QVERIFY(!eight->OptTax[1]->isHidden());
        QCOMPARE(eight->MSChart1->title(),
                 QStringLiteral("End Date Balance Allocation - Before Tax"));
        const int width = eight->width();
        eight->OptTax[1]->click();
        QCOMPARE(eight->MSChart1->title(),
                 QStringLiteral("End Date Balance Allocation - After Tax"));
        QCOMPARE(eight->MSChart1->labels().back(), QStringLiteral("P8 - $1.00"));
        QCOMPARE(eight->width(), width);
        seven->close();
        eight->close();
    }

    // The chart printed to a PDF file: one landscape page.
    void printToPdf()
    {
        QTemporaryDir dir;
        VNCOM::setPrinterNames([] { return QStringList{QStringLiteral("PDF file")}; });
        auto *c = new Chart;
        c->PassChtRptNum(1, 2, false, vals({1000, 3000}), lbls(2));
        c->showFromReport(nullptr);
        Dialogs::PrinterChoice choice;
        choice.printer = QStringLiteral("PDF file");
        Dialogs::Test::answerPrinter(choice);
        const QString path = dir.filePath(QStringLiteral("chart.pdf"));
        Dialogs::Test::answerPath(path);
        c->cmdPrint_Click();
        QVERIFY(!OpCancelled);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"), 1);
        const qsizetype box = pdf.indexOf("/MediaBox [");
        QVERIFY(box > 0);
        const QList<QByteArray> nums =
            pdf.mid(box + 11, pdf.indexOf(']', box) - box - 11).trimmed().split(' ');
        QVERIFY(nums.size() == 4 && nums[2].toDouble() > nums[3].toDouble());
        c->close();
        VNCOM::resetPrtSetup();
    }

    // The chart opened from a report window keeps its values after that window closes.
    void chartOutlivesReport()
    {
        DbFixture db;
        fillTwo(db);
        ChartSlot = 1;
        ChartAvail = true;
        QPointer<HdRept> w = runTwo(false);
        QVERIFY(w);
        QVERIFY(!w->cmdChart->isHidden());
        w->cmdChart->click();
        Chart *c = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *ch = qobject_cast<Chart *>(t))
                c = ch;
        QVERIFY(c);
        w->close();
        QApplication::processEvents();
        c->MakeChart();
        QCOMPARE(c->MSChart1->labels().size(), 2);
        QVERIFY(c->MSChart1->labels().front().startsWith(QStringLiteral("AA - $")));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestRptGraph)
#include "tst_rptgraph.moc"
