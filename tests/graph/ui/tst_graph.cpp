// The graph window: opening as its openers open it, the build's scale, grid, strips and colours,
// layout, the database check, closing, keys.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/state.h"
#include "graphwindowfixture.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace GraphWindowFixture;

namespace {

const int Jan1 = DayNum::fromYmd(2005, 1, 1);

QString iso(int day)
{
    return DayNum::toDate(day).toString(Qt::ISODate);
}

// A portfolio "A" with Balances and flows over `days` days from 1 January 2005.
void addActivity(DbFixture &db, int days)
{
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Growth & Income"),
                    QStringLiteral("12-345"));
    db.addTran(QStringLiteral("A"), iso(Jan1), QStringLiteral("B"), QStringLiteral("1000"));
    db.addTran(QStringLiteral("A"), iso(Jan1 + days / 2), QStringLiteral("D"),
               QStringLiteral("1000"));
    db.addTran(QStringLiteral("A"), iso(Jan1 + days / 2), QStringLiteral("W"),
               QStringLiteral("300"));
    db.addTran(QStringLiteral("A"), iso(Jan1 + days / 2), QStringLiteral("B"),
               QStringLiteral("1800"));
    db.addTran(QStringLiteral("A"), iso(Jan1 + days), QStringLiteral("B"), QStringLiteral("1900"));
}

// Opens a total-return graph of `ids` as the report entry window does; the mode left set is
// another command's (the B/D/W graph's), which the window does not read.
Graph *openReturn(const QStringList &ids, int beg, int end, bool annual = false)
{
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    GrfIdList list{QString()};
    for (const QString &id : ids)
        list.push_back(id);
    auto *g = new Graph(Mode::GraphRet);
    g->request().PassDtArray({}, beg, end, 5, list, 0, 0, false);
    g->request().PassIdxInv(false, list);
    g->request().PassDAZTyp(QStringLiteral("I"), annual, false, false, false);
    g->setOpenerHelpId(2505);
    g->Form_Load();
    g->show();
    return g;
}

} // namespace

class TestGraph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init();
    void cleanup();

    void bdwBuild();
    void schemes();
    void returnCaptions_data();
    void returnCaptions();
    void cascade();
    void closingAndFocus();
    void keys();
    void secondDatabase();
    void excessiveRange_data();
    void excessiveRange();
    void layoutGrowsBack();
    void layoutRules();
    void scrollBarLargeChange_data();
    void scrollBarLargeChange();
    void screenshot();

private:
    std::unique_ptr<DbFixture> m_db;
    GraphWindowFixture::Windows m_windows;
    Graph *keep(Graph *g) { return m_windows.keep(g); }
};

void TestGraph::init()
{
    GraphWindowFixture::start();
    HtmlHelp = true;
    CmpdDays = 365.25;
    m_db = std::make_unique<DbFixture>();
    addActivity(*m_db, 364);
}

void TestGraph::cleanup()
{
    m_windows.closeAll();
    TestEnv::checkUiScripts();
    m_db.reset();
    resetAllState();
}

void TestGraph::bdwBuild()
{
    DarkGrf = true;
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    QVERIFY(g->built());
    QVERIFY(g->isVisible());
    // Balances 1,000..1,900 and the invested 1,700; the bar of 700 asks for a span of 1,400 at
    // least: round steps of 400 from 800 (300 spans only 1,200).
    QCOMPARE(g->valueScale().bal[0], QStringLiteral("$2,400"));
    QCOMPARE(g->valueScale().bal[4], QStringLiteral("$800"));
    QCOMPARE(g->LblT[1]->text(), QStringLiteral("01/01/2005"));
    QCOMPARE(g->LblT[0]->text(), QStringLiteral("12/31/2005"));
    QVERIFY(g->FrmIRR->isVisible());
    // (1,900 - 1,000 - 700) against 1,000 and 700 half a year: an IRR between 0 and 20 %.
    QVERIFY(g->LblIRR[0]->text().endsWith(u'%'));
    // Background, and a dotted grid line at the first inner step (y = 3/4 of 1,600).
    const GraphPicture *p = g->Picture1;
    QCOMPARE(pixel(p, 3, 100), QColor(0x40, 0x40, 0x40));
    bool gridSeen = false;
    for (double x = 0; x < 40 && !gridSeen; x += 0.5)
        gridSeen = pixel(p, x, 1200).red() > 0x80;
    QVERIFY(gridSeen);
    // The month strip has its labels: some pixel of January's region differs from the strip.
    const QImage mo = g->PicMo->image();
    bool text = false;
    const QPointF from = g->PicMo->toPixel(0, 1), to = g->PicMo->toPixel(31, 0);
    for (int x = int(from.x()); x < int(to.x()) && !text; ++x)
        for (int y = 0; y < mo.height() && !text; ++y)
            text = mo.pixelColor(x, y) != g->PicMo->backColor();
    QVERIFY(text);
    QVERIFY(g->PicMo->isVisible());
}

void TestGraph::schemes()
{
    DarkGrf = false;
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    QCOMPARE(g->gridColor(), QColor(0x80, 0x80, 0x80));
    const QColor light = pixel(g->Picture1, 3, 100);
    QVERIFY(light != QColor(0x40, 0x40, 0x40));
    // Switched in the main window: the graph keeps its look until it is built again.
    DarkGrf = true;
    QCOMPARE(pixel(g->Picture1, 3, 100), light);
    g->resize(g->width() + 40, g->height());
    QCOMPARE(g->gridColor(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(pixel(g->Picture1, 3, 100), QColor(0x40, 0x40, 0x40));
}

void TestGraph::returnCaptions_data()
{
    QTest::addColumn<bool>("annual");
    QTest::addColumn<QString>("caption");
    QTest::newRow("total") << false << "IRR Total Performance 01/01/2005 to 12/31/2005";
    QTest::newRow("annualized") << true << "IRR Annualized Performance 01/01/2005 to 12/31/2005";
}

void TestGraph::returnCaptions()
{
    QFETCH(bool, annual);
    QFETCH(QString, caption);
    GrfBegDte = Jan1;
    GrfEndDte = Jan1 + 364;
    Graph *g = keep(openReturn({QStringLiteral("A")}, Jan1, Jan1 + 364, annual));
    QVERIFY(g->built());
    QCOMPARE(g->windowTitle(), caption);
    QCOMPARE(g->helpId(), 2505);
    QVERIFY(g->PicPct->isVisible());
    QVERIFY(!g->LblBal[0]->isVisible());
}

void TestGraph::cascade()
{
    // s = caption bar + border = 300 + 60 twips; an opener at (0, 0).
    QWidget opener;
    opener.setGeometry(100, 80, 300, 200);
    opener.show();
    QApplication::setActiveWindow(&opener);
    const int s = CaptionH + BorderW;
    const int ox = Screen::pixelsToTwipsX(opener.frameGeometry().x());
    const int oy = Screen::pixelsToTwipsY(opener.frameGeometry().y());
    Graph *first = keep(openBdw(Jan1, Jan1 + 364));
    QCOMPARE(Screen::pixelsToTwipsX(first->x()), ox);
    QCOMPARE(Screen::pixelsToTwipsY(first->y()), oy + BorderW + CaptionH);
    NumRetGrf = 2; // the third: two steps right and down
    QApplication::setActiveWindow(&opener);
    Graph *third = keep(openBdw(Jan1, Jan1 + 364));
    QCOMPARE(Screen::pixelsToTwipsX(third->x()), ox + 2 * s);
    QCOMPARE(Screen::pixelsToTwipsY(third->y()), oy + BorderW + CaptionH + 2 * s);
    // From a graph window: one step right of it, whatever the count.
    QApplication::setActiveWindow(third);
    NumRetGrf = 5;
    Graph *fromGraph = keep(openBdw(Jan1, Jan1 + 364));
    QCOMPARE(Screen::pixelsToTwipsX(fromGraph->x()),
             Screen::pixelsToTwipsX(third->frameGeometry().x()) + s);
    // At the screen's right edge the window ends there.
    opener.move(1000, 80);
    QApplication::setActiveWindow(&opener);
    NumRetGrf = 1;
    Graph *edge = keep(openBdw(Jan1, Jan1 + 364));
    QCOMPARE(Screen::pixelsToTwipsX(edge->x()),
             ScreenW - (Screen::pixelsToTwipsX(edge->width()) + 2 * BorderW));
}

void TestGraph::closingAndFocus()
{
    QWidget opener;
    opener.show();
    Graph *a = openBdw(Jan1, Jan1 + 364, false, &opener);
    Graph *b = openBdw(Jan1, Jan1 + 364, false, &opener);
    QCOMPARE(NumRetGrf, 2);
    b->close();
    QCOMPARE(NumRetGrf, 1);
    a->close();
    QCOMPARE(NumRetGrf, 0);
    QVERIFY(!InSetup);
    // Never below 0.
    Graph *c = openBdw(Jan1, Jan1 + 364, false, &opener);
    NumRetGrf = 0;
    c->close();
    QCOMPARE(NumRetGrf, 0);
}

void TestGraph::keys()
{
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    QTest::keyClick(g->Picture1, Qt::Key_F1);
    QVERIFY(Common::lastHelpAddress().endsWith(
        QStringLiteral("#Create_a_Graph_-_Balance/Deposits/Withdrawals")));
    QCOMPARE(Graph::helpTopic(4242), QString());
    QPointer<Graph> watch(g);
    QTest::keyClick(g->HScroll1, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    QCOMPARE(NumRetGrf, 0);
}

void TestGraph::secondDatabase()
{
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    const QString first = CurDbPath;
    QCOMPARE(g->builtDbPath(), first);
    const QString top = g->valueScale().bal[0];
    // A second window loads for the first database but is shown after another was opened.
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    auto *late = new Graph(FuncMode);
    keep(late);
    late->Form_Load();
    late->setWindowTitle(QStringLiteral("A   Activity"));
    late->request().PassDtArray({}, Jan1, Jan1 + 364, 5, {QString(), QStringLiteral("A")}, 0, 0,
                                false);
    DbFixture other(QStringLiteral("other.mdb"));
    const QString warning = QStringLiteral("You must restore ") + first +
                            QStringLiteral(" as active database before re-sizing this graph.");
    // One warning per resize; the graph is drawn again from what it read before.
    Messages::Test::answer(Messages::Ok, warning);
    g->resize(g->width() + 30, g->height());
    QCOMPARE(g->valueScale().bal[0], top);
    QVERIFY(g->isVisible());
    QCOMPARE(Messages::Test::shown().size(), 1);
    // A first build cancels: nothing of the other database is read.
    Messages::Test::answer(Messages::Ok, warning);
    late->show();
    QVERIFY(!late->built());
    QVERIFY(!late->isVisible());
    QVERIFY(OpCancelled);
    OpCancelled = false;
}

void TestGraph::excessiveRange_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("4,000,000,000 %") << 4000000000.0 << true;
    QTest::newRow("a money step more") << 4000000000.0001 << false;
}

void TestGraph::excessiveRange()
{
    // A rolling graph draws the series it is handed, as they are.
    QFETCH(double, top);
    QFETCH(bool, drawn);
    FuncMode = Mode::GraphRollRet;
    ++NumRetGrf;
    auto *g = new Graph(FuncMode);
    keep(g);
    g->request().PassDAZTime(Jan1, Jan1 + 364, {QString(), QStringLiteral("A")},
                             {{0, 0}, {0, Jan1 + 100}}, {{0, 0}, {0, top}}, 0, 0, true);
    g->Form_Load();
    if (!drawn)
        Messages::Test::answer(
            Messages::Ok,
            QStringLiteral("Cannot create graph due to excessive graph scale range."));
    g->show();
    QCOMPARE(g->built(), drawn);
    QCOMPARE(g->isVisible(), drawn);
    QCOMPARE(OpCancelled, !drawn);
    OpCancelled = false;
}

void TestGraph::layoutGrowsBack()
{
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    const int pictureWidth = g->Picture1->width();
    // Narrower than the marker button, the axis and the borders: the window grows back.
    g->resize(20, g->height());
    QVERIFY(g->width() > 200);
    QVERIFY(g->Picture1->width() >= pictureWidth / 4);
    // Shorter than 200 twips of free space: the window grows back around the picture.
    g->resize(g->width(), 60);
    QVERIFY(g->height() > 150);
    QVERIFY(g->Picture1->height() > 0);
}

void TestGraph::layoutRules()
{
    // No deposits or withdrawals: the picture and the start date at the left border, the D/W
    // axis of no width.
    m_db->addPortfolio(QStringLiteral("N"));
    m_db->addTran(QStringLiteral("N"), iso(Jan1), QStringLiteral("B"), QStringLiteral("100"));
    m_db->addTran(QStringLiteral("N"), iso(Jan1 + 30), QStringLiteral("B"), QStringLiteral("110"));
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    auto *n = new Graph(FuncMode);
    keep(n);
    n->Form_Load();
    n->setWindowTitle(QStringLiteral("N   Activity"));
    n->request().PassDtArray({}, Jan1, Jan1 + 30, 5, {QString(), QStringLiteral("N")}, 0, 0, false);
    n->show();
    QCOMPARE(Screen::pixelsToTwipsX(n->Picture1->x()), BorderW);
    QCOMPARE(n->LblDW[0]->width(), 0);
    // The picture is never narrower than the two date labels side by side with the IRR box.
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    g->resize(120, g->height());
    QVERIFY(g->Picture1->width() + 2 >=
            g->LblT[0]->width() + g->LblT[1]->width() + g->FrmIRR->width());
    // Maximised: the picture's height comes from the screen's, the window is not resized by it.
    g->showMaximized();
    g->build();
    const int expected =
        ScreenH - 345 - Screen::pixelsToTwipsY(g->HScroll1->height()) -
        Screen::pixelsToTwipsY(g->PicYr->height()) - Screen::pixelsToTwipsY(g->PicMo->height()) -
        Screen::pixelsToTwipsY(g->LblPf[0]->height()) - CaptionH - 2 * (BorderW + Screen::TppX());
    QVERIFY(qAbs(Screen::pixelsToTwipsY(g->Picture1->height()) - expected) <= 2 * Screen::TppY());
}

void TestGraph::scrollBarLargeChange_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("pageStep");
    QTest::newRow("39 days: left as it was") << 39 << 10;
    QTest::newRow("40 days: 2") << 40 << 2;
}

void TestGraph::scrollBarLargeChange()
{
    QFETCH(int, span);
    QFETCH(int, pageStep);
    Graph *g = new Graph(FuncMode);
    keep(g);
    g->HScroll1->setPageStep(10);
    FuncMode = Mode::GrfPf;
    ++NumRetGrf;
    g->Form_Load();
    g->setWindowTitle(QStringLiteral("A   Activity"));
    g->request().PassDtArray({}, Jan1, Jan1 + span, 5, {QString(), QStringLiteral("A")}, 0, 0,
                             false);
    g->show();
    QCOMPARE(g->HScroll1->maximum(), span);
    QCOMPARE(g->HScroll1->pageStep(), pageStep);
}

void TestGraph::screenshot()
{
    const QString dir = qEnvironmentVariable("VARNOLT_SHOTS");
    if (dir.isEmpty())
        QSKIP("VARNOLT_SHOTS names no folder for the screenshots");
    DarkGrf = true;
    Graph *g = keep(openBdw(Jan1, Jan1 + 364));
    g->HScroll1->setValue(100);
    g->CmdMkrDte->click();
    g->HScroll1->setValue(250);
    g->grab().save(dir + QStringLiteral("/graph-bdw-dark.png"));
    DarkGrf = false;
    Graph *r = keep(openReturn({QStringLiteral("A")}, Jan1, Jan1 + 364));
    r->grab().save(dir + QStringLiteral("/graph-ret-light.png"));
    const int wait = qEnvironmentVariableIntValue("VARNOLT_SHOT_WAIT");
    if (wait > 0)
        QTest::qWait(wait);
}

VARNOLT_WINDOW_TEST_MAIN(TestGraph)
#include "tst_graph.moc"
