// The graph window's mouse read-out, zoom and unzoom, and printing and saving the graph.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/prtsetup.h"
#include "db/state.h"
#include "entry/state.h"
#include "graph/ui/graph.h"
#include "graph/ui/graphopen.h"
#include "graph/ui/graphpicture.h"
#include "graphdata/readout.h"
#include "graphdata/state.h"
#include "graphwindowfixture.h"
#include "platform/daynum.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printerdialog.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/windowtest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace GraphWindowFixture;

namespace {

const int Jan1 = DayNum::fromYmd(2005, 1, 1);
const int Dec31 = DayNum::fromYmd(2005, 12, 31);

int ymd(int m, int d)
{
    return DayNum::fromYmd(2005, m, d);
}

QString iso(int day)
{
    return DayNum::toDate(day).toString(Qt::ISODate);
}

// Month-end Balances of portfolio A through 2005 (1,000 growing by 10 a month), a deposit of
// `deposit` on 15 June when not 0.
void monthEnds(DbFixture &db, int deposit = 0)
{
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Growth"), QStringLiteral("ACCT-A"));
    db.addTran(QStringLiteral("A"), iso(Jan1), QStringLiteral("B"), QStringLiteral("1000"));
    for (int m = 1; m <= 12; ++m) {
        const int end = QDate(2005, m, 1).addMonths(1).addDays(-1).toJulianDay() -
                        QDate(2005, 1, 1).toJulianDay() + Jan1;
        db.addTran(QStringLiteral("A"), iso(end), QStringLiteral("B"),
                   QString::number(1000 + 10 * m + (m >= 6 ? deposit : 0)));
    }
    if (deposit)
        db.addTran(QStringLiteral("A"), iso(ymd(6, 15)), QStringLiteral("D"),
                   QString::number(deposit));
}

std::vector<int> monthEndDates()
{
    std::vector<int> row{Jan1};
    for (int m = 1; m <= 12; ++m)
        row.push_back(DayNum::fromYmd(2005, m, QDate(2005, m, 1).daysInMonth()));
    return row;
}

// A B/D/W graph of A over the year whose zoom snaps to the month ends.
Graph *openYear()
{
    Graph *g = openBdw(Jan1, Dec31);
    g->request().GrfDts = {monthEndDates()};
    return g;
}

// The total-return graph of A over the year, as the report entry window requests it.
Graph *requestReturn()
{
    FuncMode = Mode::GraphRet;
    SelPfIDs = {QString(), QStringLiteral("A")};
    NumSelPf = 1;
    RptBegDte = Jan1;
    RptEndDte = Dec31;
    return GraphOpen::GraphRetOK(2505);
}

// The printer dialog's answer: the "PDF file" printer, or print to file.
Dialogs::PrinterChoice choosePrinter(bool toFile)
{
    Dialogs::PrinterChoice c;
    c.printer = QStringLiteral("PDF file");
    c.toFile = toFile;
    return c;
}

void mouse(Graph *g, QEvent::Type type, Qt::MouseButton button, double x, double y)
{
    const QPointF at = g->Picture1->toPixel(x, y) + g->Picture1->contentsRect().topLeft();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, g->Picture1->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(g->Picture1, &e);
}

void drag(Graph *g, double from, double to)
{
    const double y = g->Picture1->scaleHeight() / 2;
    mouse(g, QEvent::MouseButtonPress, Qt::RightButton, from, y);
    mouse(g, QEvent::MouseMove, Qt::RightButton, to, y);
    mouse(g, QEvent::MouseButtonRelease, Qt::RightButton, to, y);
}

} // namespace

class TestGraphZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init();
    void cleanup();

    void readoutDate_data();
    void readoutDate();
    void readoutFormat_data();
    void readoutFormat();
    void readoutValueAndLeaving();
    void depositWithdrawal_data();
    void depositWithdrawal();
    void readoutInCents();
    void readoutClearOfLegend_data();
    void readoutClearOfLegend();
    void arrowKeysGoToTheScrollBar();
    void zoom_data();
    void zoom();
    void zoomRefusals();
    void zoomsAndUnzooms();
    void zoomOnAnotherDatabase();
    void returnGraphZoom();
    void returnSeriesKeptOnResize();
    void screenshot();
    void snapping();
    void saveBitmap_data();
    void saveBitmap();
    void saveFailureKeepsTheOldFile();
    void printToPdf();
    void longCaptionClearOfTheDates_data();
    void longCaptionClearOfTheDates();
    void printKeepsTheSize_data();
    void printKeepsTheSize();
    void printToFileOnScreen();
    void pictureFolder();
    void monthNamesApart();

private:
    std::unique_ptr<DbFixture> m_db;
    GraphWindowFixture::Windows m_windows;
    Graph *keep(Graph *g) { return m_windows.keep(g); }
};

void TestGraphZoom::init()
{
    GraphWindowFixture::start();
    DarkGrf = true;
    m_db = std::make_unique<DbFixture>();
    VNCOM::setPrinterNames([] { return QStringList{QStringLiteral("PDF file")}; });
}

void TestGraphZoom::cleanup()
{
    m_windows.closeAll();
    TestEnv::checkUiScripts();
    m_db.reset();
    VNCOM::resetPrtSetup();
    resetAllState();
}

void TestGraphZoom::readoutDate_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("date");
    QTest::newRow("left 10.4") << int(Qt::LeftButton) << 10.4 << "1/11/05";
    QTest::newRow("left 10.6") << int(Qt::LeftButton) << 10.6 << "1/12/05";
    QTest::newRow("right 10.6") << int(Qt::RightButton) << 10.6 << "1/11/05";
}

void TestGraphZoom::readoutDate()
{
    QFETCH(int, button);
    QFETCH(double, x);
    QFETCH(QString, date);
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    QVERIFY(g->built());
    const auto b = Qt::MouseButton(button);
    mouse(g, QEvent::MouseButtonPress, b, x, 10);
    QCOMPARE(g->LblDt->text(), date);
    QVERIFY(g->LblDt->isVisible() && g->LblEq->isVisible());
    QVERIFY(g->Picture1->overlay(1).visible && g->Picture1->overlay(2).visible);
    QCOMPARE(g->Picture1->overlay(3).visible, b == Qt::RightButton);
    if (b == Qt::RightButton)
        QCOMPARE(g->Picture1->overlay(2).color, QColor(255, 0, 0));
    mouse(g, QEvent::MouseButtonRelease, b, x, 10);
    QVERIFY(!g->LblDt->isVisible() && !g->LblEq->isVisible());
    QVERIFY(!g->Picture1->overlay(1).visible && !g->Picture1->overlay(2).visible);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1)); // a click is no zoom
}

void TestGraphZoom::readoutFormat_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QString>("text");
    QTest::newRow("M 5.5 press") << 1.23456 << 5.5 << 0.0 << true << false << "1.235";
    QTest::newRow("M 5.5 move") << 1.23456 << 5.5 << 0.0 << false << false << "1.2346";
    QTest::newRow("M 5.5 move log") << 1.23456 << 5.5 << 0.0 << false << true << "1.235";
    QTest::newRow("M 99 press") << 12.3456 << 99.0 << -20.0 << true << false << "12.35";
    QTest::newRow("M 99 move") << 12.3456 << 99.0 << -20.0 << false << false << "12.346";
    QTest::newRow("log 151/-21 10 %") << 10.0 << 151.0 << -21.0 << true << true << "10.0";
    QTest::newRow("log 151/-21 move") << 10.0 << 151.0 << -21.0 << false << true << "10.0";
    QTest::newRow("M 151 linear move") << 10.0 << 151.0 << -21.0 << false << false << "10.00";
    QTest::newRow("M 12,346 press") << 4567.6 << 12346.0 << 0.0 << true << false << "4,568";
    QTest::newRow("M 12,346 move") << 4567.64 << 12346.0 << 0.0 << false << false << "4,567.6";
    QTest::newRow("bottom decides") << -1234.0 << 100.0 << -12346.0 << true << false << "-1,234";
    QTest::newRow("zero") << 0.0 << 12346.0 << 0.0 << true << false << "0";
    QTest::newRow("below one") << 0.5 << 5.0 << 0.0 << true << false << ".500";
}

void TestGraphZoom::readoutFormat()
{
    QFETCH(double, v);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(bool, press);
    QFETCH(bool, log);
    QFETCH(QString, text);
    QCOMPARE(Graph::readoutText(v, top, bottom, press, log), text);
}

void TestGraphZoom::readoutValueAndLeaving()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    const double b = g->valueScale().balValue[4];
    // No deposits: the balance read-out of a graph without a deposit/withdrawal axis.
    // The value is the axis's at the pointer's height, and the read-out says so: the balance on
    // 11 April is 1,030 whatever the height (it read "Balance, Cum Inv = " and the height's
    // value, as if that were the date's balance).
    mouse(g, QEvent::MouseButtonPress, Qt::LeftButton, 100, 55);
    QCOMPARE(g->LblEq->text(),
             QStringLiteral(" axis = ") + Graph::readoutText(b + 55, 1, 1e4, true, false));
    QVERIFY(g->LblPrcY->isVisible());
    QCOMPARE(g->LblPrcY->text() + g->LblInvY->text() + g->LblEq->text(),
             QStringLiteral("Balance, Cum Inv axis = ") +
                 Graph::readoutText(b + 55, 1, 1e4, true, false));
    // The three labels read as one line: each starts where the one before it ends.
    QCOMPARE(g->LblInvY->x(), g->LblPrcY->geometry().right() + 1);
    QCOMPARE(g->LblEq->x(), g->LblInvY->geometry().right() + 1);
    QCOMPARE(g->LblEq->y(), g->LblPrcY->y());
    QVERIFY(!g->LblDWY->isVisible());
    // Leaving the plot with the button held hides it all; coming back shows only the line.
    mouse(g, QEvent::MouseMove, Qt::LeftButton, 400, 55);
    QVERIFY(!g->LblDt->isVisible() && !g->LblEq->isVisible());
    QVERIFY(!g->Picture1->overlay(1).visible && !g->Picture1->overlay(2).visible);
    mouse(g, QEvent::MouseMove, Qt::LeftButton, 120, 55);
    QVERIFY(g->Picture1->overlay(2).visible);
    QCOMPARE(g->Picture1->overlay(2).x1, 120.0);
    QVERIFY(!g->LblDt->isVisible() && !g->Picture1->overlay(1).visible);
    mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, 120, 55);
}

void TestGraphZoom::depositWithdrawal_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("0") << 0.0 << "Dep/With axis = 0" << QColor();
    QTest::newRow("0.5") << 0.5 << "Dep/With axis = 0" << QColor();
    QTest::newRow("1") << 1.0 << "Deposit axis = 1" << QColor(0, 0, 255);
    QTest::newRow("-1") << -1.0 << "Withdrawal axis = -1" << QColor(255, 0, 0);
    QTest::newRow("700") << 700.0 << "Deposit axis = 700" << QColor(0, 0, 255);
}

void TestGraphZoom::depositWithdrawal()
{
    QFETCH(double, w);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    monthEnds(*m_db, 700);
    Graph *g = keep(openYear());
    QVERIFY(g->LblDW[0]->width() > 0);
    const auto &s = g->valueScale();
    const double y = (s.balValue[0] - s.balValue[4]) / 2 + w;
    mouse(g, QEvent::MouseButtonPress, Qt::LeftButton, 50, y);
    QVERIFY(g->LblDWY->isVisible());
    QCOMPARE(g->LblDWY->text(), text);
    if (color.isValid())
        QCOMPARE(g->LblDWY->palette().color(QPalette::WindowText), color);
    QVERIFY(g->LblEq->text().startsWith(u" axis = "));
    mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, 50, y);
}

// On a scale of a few dollars, whose labels show cents, the read-out shows cents too: it read
// "Dep/With axis = 0" for 0.12 below the middle and " axis = 1.980" for the balance axis, beside
// labels such as "$2.10". The expected texts are the axis values at the pointer's height, from the
// scale's own steps, in two decimals.
void TestGraphZoom::readoutInCents()
{
    m_db->addPortfolio(QStringLiteral("A"), QStringLiteral("Growth"), QStringLiteral("ACCT-A"));
    m_db->addTran(QStringLiteral("A"), iso(Jan1), QStringLiteral("B"), QStringLiteral("2.40"));
    m_db->addTran(QStringLiteral("A"), iso(ymd(6, 15)), QStringLiteral("W"),
                  QStringLiteral("-0.50"));
    m_db->addTran(QStringLiteral("A"), iso(Dec31), QStringLiteral("B"), QStringLiteral("1.95"));
    Graph *g = keep(openYear());
    const auto &s = g->valueScale();
    QVERIFY2(s.small && s.bal[0].contains(u'.'), qPrintable(s.bal[0]));
    const double half = (s.balValue[0] - s.balValue[4]) / 2;
    for (const double w : {-0.12, 0.07}) {
        const double y = half + w;
        mouse(g, QEvent::MouseButtonPress, Qt::LeftButton, 50, y);
        QCOMPARE(g->LblDWY->text(), (w < 0 ? QStringLiteral("Withdrawal axis = ")
                                           : QStringLiteral("Deposit axis = ")) +
                                        QString::number(w, 'f', 2));
        QCOMPARE(g->LblEq->text(),
                 QStringLiteral(" axis = ") + QString::number(s.balValue[4] + y, 'f', 2));
        mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, 50, y);
    }
}

// The read-out of a balance graph with deposits covers no word of the legend, at the window's
// first size and narrowed; where it has to stand on the plot it keeps away from the pointer.
void TestGraphZoom::readoutClearOfLegend_data()
{
    QTest::addColumn<int>("narrowBy");
    QTest::addColumn<double>("x");
    QTest::newRow("first size, pointer left") << 0 << 20.0;
    QTest::newRow("first size, pointer right") << 0 << 340.0;
    QTest::newRow("narrowed, pointer left") << 150 << 20.0;
    QTest::newRow("narrowed, pointer right") << 150 << 340.0;
}

void TestGraphZoom::readoutClearOfLegend()
{
    QFETCH(int, narrowBy);
    QFETCH(double, x);
    monthEnds(*m_db, 700);
    Graph *g = keep(openYear());
    if (narrowBy)
        g->resize(g->width() - narrowBy, g->height());
    QVERIFY(g->frmLegend->isVisible());
    const double y = g->Picture1->scaleHeight() / 2;
    // The amounts printed on the plot (the lines' start and end labels), in window pixels.
    const QPoint image = g->Picture1->mapTo(g, g->Picture1->contentsRect().topLeft());
    QList<QRect> amounts;
    for (const GraphPicture::Printed &p : g->Picture1->printed())
        amounts << p.rect.toAlignedRect().translated(image);
    QVERIFY(amounts.size() >= 3);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove}) {
        mouse(g, type, Qt::LeftButton, x, y);
        const QPoint pointer = g->Picture1->mapTo(
            g, (g->Picture1->toPixel(x, y) + g->Picture1->contentsRect().topLeft()).toPoint());
        for (QLabel *l : {g->LblDt, g->LblPrcY, g->LblInvY, g->LblEq, g->LblDWY}) {
            for (const QRect &amount : amounts)
                QVERIFY2(!l->geometry().intersects(amount), qPrintable(l->objectName()));
            QVERIFY(l->isVisible());
            QVERIFY2(!l->geometry().intersects(g->frmLegend->geometry()),
                     qPrintable(l->objectName()));
            if (l->geometry().intersects(g->Picture1->geometry()))
                QVERIFY2(l->x() > pointer.x() || l->geometry().right() < pointer.x(),
                         qPrintable(l->objectName()));
            QVERIFY(g->rect().contains(l->geometry()));
        }
    }
    mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, x, y);
}

void TestGraphZoom::arrowKeysGoToTheScrollBar()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        g->Picture1->setFocus();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(g->Picture1, &e);
        QCOMPARE(g->HScroll1->value(), 0);
        QCOMPARE(QApplication::focusWidget() == g->HScroll1 || !g->isActiveWindow(), true);
    }
}

void TestGraphZoom::zoom_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::newRow("100.3 to 40.7") << 100.3 << 40.7 << ymd(1, 31) << ymd(4, 30);
    QTest::newRow("40.7 to the right edge") << 40.7 << 364.0 << ymd(1, 31) << Dec31;
    QTest::newRow("beyond the right edge") << 40.7 << 500.0 << ymd(1, 31) << Dec31;
    QTest::newRow("onto the last day") << 300.2 << 363.5 << ymd(9, 30) << Dec31;
    QTest::newRow("from the first day") << 0.0 << 20.0 << Jan1 << ymd(1, 31);
}

void TestGraphZoom::zoom()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, lo);
    QFETCH(int, hi);
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    drag(g, from, to);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(2));
    QCOMPARE(g->begDay(), lo);
    QCOMPARE(g->endDay(), hi);
    QCOMPARE(g->HScroll1->maximum(), hi - lo);
    QVERIFY(g->cmdZoom->isVisible());
    QCOMPARE(g->windowTitle(), QStringLiteral("A   Activity ") + Common::formatDay(lo, DateFmt) +
                                   QStringLiteral(" to ") + Common::formatDay(hi, DateFmt));
}

void TestGraphZoom::zoomRefusals()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    // A release without a press on this plot zooms nothing.
    mouse(g, QEvent::MouseButtonRelease, Qt::RightButton, 50, 10);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1));
    // A drag over the whole graph asks for the range shown: the message, nothing changes.
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Cannot zoom. Requested zoom date range is same as "
                                          "date range of existing graph."));
    drag(g, 0, 364);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1));
    QVERIFY(!g->cmdZoom->isVisible());
    QCOMPARE(Messages::Test::shownTexts().size(), 1);
    // A narrower drag whose dates snap outward to the graph's ends: the message tells why, with
    // the dates it snapped to (it said the requested range was the graph's). A graph of two
    // Balance dates snaps every drag so; one of month ends a drag from the first to the last
    // month's middle.
    const QString snapped = QStringLiteral("Cannot zoom. A zoom range starts and ends on dates "
                                           "of the graph, and the nearest ones around the "
                                           "dragged range are ") +
                            Common::formatDay(Jan1, DateFmt) + QStringLiteral(" and ") +
                            Common::formatDay(Dec31, DateFmt) +
                            QStringLiteral(", the range already shown.");
    Messages::Test::answer(Messages::Ok, snapped);
    drag(g, 5, 360);
    QCOMPARE(Messages::Test::shownTexts().size(), 2);
    QCOMPARE(Messages::Test::shownTexts().last(), snapped);
    g->request().GrfDts = {{Jan1, Dec31}};
    Messages::Test::answer(Messages::Ok, snapped);
    drag(g, 100, 200);
    QCOMPARE(Messages::Test::shownTexts().size(), 3);
    QCOMPARE(Messages::Test::shownTexts().last(), snapped);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1));
    QVERIFY(!g->cmdZoom->isVisible());
    // An empty snap list: no zoom, no message.
    g->request().GrfDts = {{0}};
    drag(g, 50, 100);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1));
    QCOMPARE(g->begDay(), Jan1);
}

void TestGraphZoom::zoomsAndUnzooms()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    g->HScroll1->setValue(200);
    g->CmdMkrDte->click(); // pinned on 20 July
    drag(g, 20, 300);      // Jan 1 .. Oct 31
    QCOMPARE(g->begDay(), Jan1);
    QCOMPARE(g->endDay(), ymd(10, 31));
    QVERIFY(!g->CmdMkrDte->isVisible());
    drag(g, 40, 120); // within: Jan 31 .. Apr 30 (Feb 10 .. May 2 snapped)
    QCOMPARE(g->begDay(), ymd(1, 31));
    QCOMPARE(g->endDay(), ymd(5, 31));
    drag(g, 10, 40); // Feb 10 .. Mar 12 → Jan 31 .. Mar 31
    QCOMPARE(g->endDay(), ymd(3, 31));
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(4));
    const std::vector<std::pair<int, int>> back = {
        {ymd(1, 31), ymd(5, 31)}, {Jan1, ymd(10, 31)}, {Jan1, Dec31}};
    for (const auto &[lo, hi] : back) {
        QVERIFY(g->cmdZoom->isVisible());
        g->cmdZoom->click();
        QCOMPARE(g->begDay(), lo);
        QCOMPARE(g->endDay(), hi);
    }
    QVERIFY(!g->cmdZoom->isVisible());
    QCOMPARE(g->windowTitle(), QStringLiteral("A   Activity ") + Common::formatDay(Jan1, DateFmt) +
                                   QStringLiteral(" to ") + Common::formatDay(Dec31, DateFmt));
    // The pin is drawn again on the whole range (white, dark scheme).
    QVERIFY(colourNear(g->Picture1, 200, g->Picture1->scaleHeight() * 0.3, Qt::white, 1));
    // With one entry left the unzoom does nothing.
    QVERIFY(!g->unzoom());
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(1));
}

void TestGraphZoom::zoomOnAnotherDatabase()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    drag(g, 40, 120);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(2));
    DbFixture other(QStringLiteral("other.mdb"));
    Messages::Test::answer(Messages::Ok, QStringLiteral("as active database"));
    drag(g, 10, 40);
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(2));
    Messages::Test::answer(Messages::Ok, QStringLiteral("as active database"));
    QVERIFY(!g->unzoom());
    QCOMPARE(g->request().ZoomLoStack.size(), size_t(2));
    QVERIFY(g->cmdZoom->isVisible());
}

void TestGraphZoom::returnGraphZoom()
{
    monthEnds(*m_db);
    Graph *g = keep(requestReturn());
    QVERIFY(g && g->built());
    // The series' dates are the month ends: 10 February .. 12 April snaps to 31 January ..
    // 30 April, and the returns are computed again for that range.
    drag(g, 100.3, 40.7);
    QCOMPARE(g->begDay(), ymd(1, 31));
    QCOMPARE(g->endDay(), ymd(4, 30));
    QCOMPARE(g->request().CurLoDt, ymd(1, 31));
    QVERIFY(g->LblPf[0]->text().contains(u"End Date Return = "));
    const QString zoomed = g->LblPf[0]->text();
    // The read-out of a return graph: the date and "  Total Return = " on one line.
    mouse(g, QEvent::MouseButtonPress, Qt::LeftButton, 30, g->Picture1->scaleHeight() / 2);
    QVERIFY(g->LblEq->text().startsWith(u"  Total Return = "));
    QCOMPARE(g->LblEq->y(), g->LblDt->y());
    QVERIFY(!g->LblPrcY->isVisible());
    mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, 30, 0);
    // A start before the first series date snaps to the first.
    g->cmdZoom->click();
    QCOMPARE(g->begDay(), Jan1);
    QVERIFY(g->LblPf[0]->text() != zoomed);
    drag(g, 45, 0.2);
    QCOMPARE(g->begDay(), Jan1);
    QCOMPARE(g->endDay(), ymd(2, 28));
}

void TestGraphZoom::returnSeriesKeptOnResize()
{
    monthEnds(*m_db);
    Graph *g = keep(requestReturn());
    QVERIFY(g && g->built());
    QCOMPARE(g->seriesRuns(), 1);
    // Balances 1,000 .. 1,120 without flows: the year returns 12 % (by hand).
    QVERIFY(g->LblPf[0]->text().endsWith(u"End Date Return = 12.00"));
    const GrfPctRows whole = g->request().SerPct;
    const GrfDateRows wholeDates = g->request().SerDt;
    // Resizes change neither the records nor the range: the series computed at the first build
    // are drawn again, not computed again.
    for (int i = 0; i < 3; ++i)
        g->resize(g->width() + 30, g->height() + 10 * (i % 2 ? -1 : 1));
    QCOMPARE(g->seriesRuns(), 1);
    QCOMPARE(g->request().SerPct, whole);
    QCOMPARE(g->request().SerDt, wholeDates);
    QVERIFY(g->LblPf[0]->text().endsWith(u"End Date Return = 12.00"));
    // A zoom and an unzoom change the range: each computes the series for its range; a resize
    // in between keeps the zoomed series.
    drag(g, 100.3, 40.7);
    QCOMPARE(g->endDay(), ymd(4, 30));
    QCOMPARE(g->seriesRuns(), 2);
    const GrfPctRows zoomed = g->request().SerPct;
    QVERIFY(zoomed != whole);
    g->resize(g->width() - 20, g->height());
    QCOMPARE(g->seriesRuns(), 2);
    QCOMPARE(g->request().SerPct, zoomed);
    g->cmdZoom->click();
    QCOMPARE(g->seriesRuns(), 3);
    QCOMPARE(g->request().SerPct, whole);
    // A write to the database changes the records: the next resize computes again and draws
    // the new end return (1,000 .. 1,240: 24 %).
    TranDb.execute(QStringLiteral("UPDATE [Portf] SET [Cash] = ? WHERE [Tran Date] = ?"),
                   {dao::Value(Currency::fromUnits(1240)), dao::Value::fromDay(Dec31)});
    g->resize(g->width() + 20, g->height());
    QCOMPARE(g->seriesRuns(), 4);
    QVERIFY(g->LblPf[0]->text().endsWith(u"End Date Return = 24.00"));
    g->resize(g->width() - 20, g->height());
    QCOMPARE(g->seriesRuns(), 4);
}

void TestGraphZoom::screenshot()
{
    const QString dir = qEnvironmentVariable("VARNOLT_SHOTS");
    if (dir.isEmpty())
        QSKIP("VARNOLT_SHOTS names no folder for the screenshots");
    monthEnds(*m_db, 700);
    Graph *g = keep(openYear());
    drag(g, 20, 300);
    const double y = g->Picture1->scaleHeight() * 0.7;
    mouse(g, QEvent::MouseButtonPress, Qt::RightButton, 120.3, y);
    mouse(g, QEvent::MouseMove, Qt::RightButton, 180.6, y);
    g->grab().save(dir + QStringLiteral("/graph-zoom-readout.png"));
    const int wait = qEnvironmentVariableIntValue("VARNOLT_SHOT_WAIT");
    if (wait > 0)
        QTest::qWait(wait);
    mouse(g, QEvent::MouseButtonRelease, Qt::LeftButton, 180.6, y);
    Graph *r = keep(requestReturn());
    drag(r, 40, 300);
    mouse(r, QEvent::MouseButtonPress, Qt::LeftButton, 100.3, r->Picture1->scaleHeight() * 0.6);
    r->grab().save(dir + QStringLiteral("/graph-return-readout.png"));
    mouse(r, QEvent::MouseButtonRelease, Qt::LeftButton, 100.3, 0);
}

void TestGraphZoom::snapping()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    // 1920 and 2005 in one list: snapped by day number.
    const int old = DayNum::fromYmd(1920, 6, 30);
    g->request().GrfDts = {{Jan1, ymd(6, 30), old, ymd(3, 31)}};
    QCOMPARE(g->GetDt(0, ymd(5, 1)), ymd(3, 31));
    QCOMPARE(g->GetDt(1, ymd(5, 1)), ymd(6, 30));
    QCOMPARE(g->GetDt(0, DayNum::fromYmd(1930, 1, 1)), old);
    QCOMPARE(g->GetDt(0, DayNum::fromYmd(1910, 1, 1)), old); // before all: the first
    QCOMPARE(g->GetDt(1, ymd(8, 1)), ymd(6, 30));            // after all: the last
}

void TestGraphZoom::saveBitmap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("bmp") << "g.bmp" << QByteArray("BM");
    QTest::newRow("png") << "g.png" << QByteArray("\x89PNG");
    QTest::newRow("suffix added") << "g" << QByteArray("BM");
}

void TestGraphZoom::saveBitmap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    const QImage before = g->grab().toImage();
    QTemporaryDir dir;
    Dialogs::Test::answerPrinter(choosePrinter(true), QStringLiteral("Print"));
    Dialogs::Test::answerPath(dir.filePath(name), QStringLiteral("Save File As"));
    g->cmdPrint->click();
    const auto &shown = Dialogs::Test::shown();
    QCOMPARE(shown.last().file.fileName, QStringLiteral("DAZGraph.bmp"));
    QVERIFY(shown.last().file.filter.startsWith(u"Graph Files (*.bmp)|*.bmp"));
    QString path = dir.filePath(name);
    if (!name.contains(u'.'))
        path += QStringLiteral(".bmp");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(signature.size()), signature);
    f.close();
    const QImage image(path);
    QCOMPARE(image.size(), g->size());
    // The plot has the colours the screen shows (the dark scheme here): its background, and the
    // balance line in the screen's colour. It came out white with the printer's light-scheme
    // lines, other colours than the user saw.
    const QPoint plot = g->Picture1->mapTo(g, QPoint(0, 0));
    const QPointF corner = g->Picture1->contentsRect().topLeft();
    const QColor screenBack = g->Picture1->backColor();
    QVERIFY(screenBack != QColor(Qt::white));
    QCOMPARE(
        image.pixelColor(
            plot + (g->Picture1->toPixel(5, g->Picture1->scaleHeight() * 0.9) + corner).toPoint()),
        screenBack);
    const double yBal = 1000 + 10 * 6 - g->loVal().toDouble();
    const std::uint32_t series = Common::SeriesColor(3); // 0x00BBGGRR
    const QColor balance(int(series & 0xFF), int((series >> 8) & 0xFF), int(series >> 16));
    QVERIFY(colourNear(g->Picture1, 181, yBal, balance, 4));
    bool onLine = false;
    for (int dy = -4; dy <= 4 && !onLine; ++dy) {
        const QPoint at = plot + (g->Picture1->toPixel(181, yBal) + corner).toPoint();
        onLine = leansTo(image.pixelColor(at + QPoint(0, dy)), balance, screenBack);
    }
    QVERIFY(onLine);
    // The texts beside the plot read on the white paper: the value labels black, the legend's
    // "Balance" in its shade for a light background (contrast ratios by the relative luminance
    // of sRGB: black on white 21, (200, 150, 0) on white 2.7). The value labels were yellow
    // (1.07), pale on white.
    const auto strongest = [&image, g](const QLabel *l) {
        const QRect r(l->mapTo(g, QPoint(0, 0)), l->size());
        double most = 1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                most = std::max(most, contrastRatio(image.pixelColor(x, y), Qt::white));
        return most;
    };
    for (size_t i = 0; i < 5; ++i)
        QVERIFY2(strongest(g->LblBal[i]) > 10, qPrintable(g->LblBal[i]->text()));
    QVERIFY2(strongest(g->LblBal[6]) > 2.4, qPrintable(QString::number(strongest(g->LblBal[6]))));
    // The window is as it was; the user's scheme is kept.
    QVERIFY(DarkGrf);
    QCOMPARE(g->grab().toImage(), before);
}

void TestGraphZoom::saveFailureKeepsTheOldFile()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    QTemporaryDir dir;
    // Cancel in the print dialog: nothing happens; the dialog offers print to file.
    Dialogs::Test::answerCancel();
    g->cmdPrint->click();
    QVERIFY(Dialogs::Test::shown().last().printer.offerPrintToFile);
    QVERIFY(g->cmdPrint->isEnabled());
    // A folder that cannot be written (a file stands where it should be): the message, and the
    // window as it was.
    const QImage before = g->grab().toImage();
    const QString blocker = dir.filePath(QStringLiteral("folder"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    Dialogs::Test::answerPrinter(choosePrinter(true), QStringLiteral("Print"));
    Dialogs::Test::answerPath(blocker + QStringLiteral("/DAZGraph.bmp"),
                              QStringLiteral("Save File As"));
    Messages::Test::answer(Messages::Ok, QStringLiteral("The graph could not be saved."));
    g->cmdPrint->click();
    QFile old(blocker);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(g->grab().toImage(), before);
    QVERIFY(g->cmdPrint->isEnabled());
    QVERIFY(Dialogs::Test::shown().last().file.overwritePrompt);
}

void TestGraphZoom::printToPdf()
{
    monthEnds(*m_db, 700);
    Graph *g = keep(openYear());
    g->resize(g->width() + 200, g->height());
    QVERIFY(g->width() > g->height());
    const QImage before = g->grab().toImage();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    // The user keeps the orientation the dialog shows.
    Dialogs::PrinterChoice kept = choosePrinter(false);
    kept.landscape = true;
    Dialogs::Test::answerPrinter(kept, QStringLiteral("Print"));
    Dialogs::Test::answerPath(pdf);
    g->cmdPrint->click();
    // The dialog said Landscape for the wide graph (it said Portrait, and the page came out
    // landscape all the same).
    const QList<Dialogs::Shown> &shown = Dialogs::Test::shown();
    const auto printer = std::find_if(shown.begin(), shown.end(), [](const Dialogs::Shown &s) {
        return s.kind == Dialogs::Printer;
    });
    QVERIFY(printer != shown.end());
    QVERIFY2(printer->printer.landscape,
             qPrintable(QStringLiteral("graph %1x%2").arg(g->width()).arg(g->height())));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    QVERIFY(data.startsWith("%PDF"));
    QCOMPARE(data.count("/Type /Page\n") + data.count("/Type /Page "), 1);
    QCOMPARE(g->grab().toImage(), before);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        QSKIP("pdftotext is not installed (scripts/deps.sh installs it)");
    QProcess p;
    p.start(tool, {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(u"A   Activity") || text.contains(u"Activity"), qPrintable(text));
    QVERIFY2(text.contains(u"Growth"), qPrintable(text));
    QVERIFY2(text.contains(u"Cumulative Investment"), qPrintable(text));
    QVERIFY2(text.contains(g->LblBal[0]->text()), qPrintable(text));
    // A wide graph is printed on a landscape page.
    QProcess info;
    info.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const auto m = size.match(infoText);
    QVERIFY2(m.hasMatch(), qPrintable(infoText));
    QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble());
}

// A long caption (after tax, net of fees) printed above the plot stays clear of the end dates
// above the plot's corners, wrapped into the room between them where it needs to be: in the
// PDF no word of it stands over another, and every word of it is there in its order. The
// end dates printed over its ends.
void TestGraphZoom::longCaptionClearOfTheDates_data()
{
    QTest::addColumn<int>("width"); // 0: the window's first size
    QTest::newRow("first size") << 0;
    QTest::newRow("narrow") << 640;
}

void TestGraphZoom::longCaptionClearOfTheDates()
{
    QFETCH(int, width);
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        QSKIP("pdftotext is not installed (scripts/deps.sh installs it)");
    monthEnds(*m_db, 700);
    Graph *g = keep(openYear());
    if (width > 0)
        g->resize(width, g->height());
    const QString caption = QStringLiteral("A   Activity ") + Common::formatDay(Jan1, DateFmt) +
                            QStringLiteral(" to ") + Common::formatDay(Dec31, DateFmt) +
                            QStringLiteral(" - After Taxes - Net of Fees");
    g->setWindowTitle(caption);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("caption.pdf"));
    Dialogs::Test::answerPrinter(choosePrinter(false), QStringLiteral("Print"));
    Dialogs::Test::answerPath(pdf);
    g->cmdPrint->click();
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    struct Word
    {
        QRectF box;
        QString text;
    };
    QList<Word> words;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({QRectF(from, to), m.captured(5)});
    }
    QVERIFY2(!words.isEmpty(), qPrintable(html));
    // Every word of the caption, in its order from its first word on (the end dates read
    // between its lines where it wraps).
    const QStringList captionWords = caption.split(u' ', Qt::SkipEmptyParts);
    qsizetype at = -1;
    for (qsizetype i = 0; i + 1 < words.size() && at < 0; ++i)
        if (words[i].text == captionWords[0] && words[i + 1].text == captionWords[1])
            at = i;
    QVERIFY2(at >= 0, qPrintable(html));
    QList<qsizetype> inCaption;
    for (qsizetype i = at; i < words.size() && inCaption.size() < captionWords.size(); ++i)
        if (words[i].text == captionWords[inCaption.size()])
            inCaption.append(i);
    QVERIFY2(inCaption.size() == captionWords.size(), qPrintable(html));
    // The caption stands above the plot: no lower than the end dates, which end at its top.
    double datesBottom = 0;
    for (qsizetype j = 0; j < words.size(); ++j)
        if (!inCaption.contains(j) && (words[j].text == Common::formatDay(Jan1, DateFmt) ||
                                       words[j].text == Common::formatDay(Dec31, DateFmt)))
            datesBottom = std::max(datesBottom, words[j].box.bottom());
    QVERIFY(datesBottom > 0);
    for (qsizetype i : inCaption)
        QVERIFY2(words[i].box.bottom() <= datesBottom + 0.5, qPrintable(words[i].text));
    // No word of the caption stands over another word (a shared edge is no overlap).
    for (qsizetype i : inCaption)
        for (qsizetype j = 0; j < words.size(); ++j) {
            const QRectF both = words[i].box.intersected(words[j].box);
            QVERIFY2(i == j || both.width() < 0.5 || both.height() < 0.5,
                     qPrintable(words[i].text + QStringLiteral(" over ") + words[j].text));
        }
}

// Printing or saving twice, and a resize to the size the window has, leave the window's size as
// it was, and each saved picture has that size (a return graph grew by its legend's spare room,
// about 16 pixels, with every build, so twice for every print).
void TestGraphZoom::printKeepsTheSize_data()
{
    QTest::addColumn<bool>("returnGraph");
    QTest::newRow("balance/deposit/withdrawal") << false;
    QTest::newRow("total return") << true;
}

void TestGraphZoom::printKeepsTheSize()
{
    QFETCH(bool, returnGraph);
    monthEnds(*m_db, 700);
    Graph *g = keep(returnGraph ? requestReturn() : openYear());
    QVERIFY(g && g->built());
    const QSize before = g->size();
    QTemporaryDir dir;
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("g%1.bmp").arg(i));
        Dialogs::Test::answerPrinter(choosePrinter(true), QStringLiteral("Print"));
        Dialogs::Test::answerPath(path, QStringLiteral("Save File As"));
        g->cmdPrint->click();
        QCOMPARE(g->size(), before);
        QCOMPARE(QImage(path).size(), before);
    }
    Dialogs::Test::answerPrinter(choosePrinter(false), QStringLiteral("Print"));
    Dialogs::Test::answerPath(dir.filePath(QStringLiteral("g.pdf")));
    g->cmdPrint->click();
    QCOMPARE(g->size(), before);
    g->resize(before.width() + 1, before.height());
    g->resize(before);
    QCOMPARE(g->size(), before);
}

// The print dialog as the user sees it: ticking "Print to file" leads to the save dialog of a
// picture, which proposes "DAZGraph.bmp" and offers PNG beside BMP.
void TestGraphZoom::printToFileOnScreen()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    Dialogs::Test::end();
    QString title, proposed;
    QStringList filters;
    ModalWait::whenShown<PrinterDialog>([&](PrinterDialog *d) {
        QVERIFY(d);
        QVERIFY(!d->ChkToFile->isHidden());
        d->ChkToFile->setChecked(true);
        ModalWait::whenShown<QFileDialog>([&](QFileDialog *f) {
            if (!f)
                return;
            title = f->windowTitle();
            filters = f->nameFilters();
            proposed = QFileInfo(f->selectedFiles().value(0)).fileName();
            f->reject();
        });
        d->accept();
    });
    g->cmdPrint->click();
    Dialogs::Test::begin();
    QCOMPARE(title, QStringLiteral("Save File As"));
    QCOMPARE(proposed, QStringLiteral("DAZGraph.bmp"));
    QCOMPARE(filters, Dialogs::qtNameFilters(
                          QStringLiteral("Graph Files (*.bmp)|*.bmp|Graph Files (*.png)|*.png")));
    QVERIFY(g->cmdPrint->isEnabled());
}

// The picture's save dialog is about the user's files: it opens in the home folder, then in the
// folder last chosen in it, never in the program's hidden work folder.
void TestGraphZoom::pictureFolder()
{
    monthEnds(*m_db);
    Graph *g = keep(openYear());
    QTemporaryDir dir;
    for (int i = 0; i < 2; ++i) {
        Dialogs::Test::answerPrinter(choosePrinter(true), QStringLiteral("Print"));
        Dialogs::Test::answerPath(dir.filePath(QStringLiteral("g%1.bmp").arg(i)),
                                  QStringLiteral("Save File As"));
        g->cmdPrint->click();
    }
    const auto &shown = Dialogs::Test::shown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[1].file.folder, QDir::homePath());
    QCOMPARE(shown[3].file.folder, QDir(dir.path()).absolutePath());
    QCOMPARE(shown[3].file.fileName, QStringLiteral("DAZGraph.bmp"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("g1.bmp"))));
}

// Nearly three years in a small window: the month strip shows names apart from each other, not
// run together; at least every third month keeps its name.
void TestGraphZoom::monthNamesApart()
{
    m_db->addPortfolio(QStringLiteral("A"), QStringLiteral("Growth"), QStringLiteral("ACCT-A"));
    const int beg = DayNum::fromYmd(2003, 1, 1);
    const int end = DayNum::fromYmd(2005, 11, 30);
    m_db->addTran(QStringLiteral("A"), iso(beg), QStringLiteral("B"), QStringLiteral("1000"));
    for (QDate d(2003, 1, 31); d <= QDate(2005, 11, 30); d = d.addDays(1).addMonths(1).addDays(-1))
        m_db->addTran(QStringLiteral("A"), d.toString(Qt::ISODate), QStringLiteral("B"),
                      QStringLiteral("1100"));
    Graph *g = keep(openBdw(beg, end));
    g->resize(640, g->height());
    QApplication::processEvents();
    QVERIFY(g->PicMo->isVisible());
    auto printed = g->PicMo->printed();
    std::sort(printed.begin(), printed.end(),
              [](const auto &a, const auto &b) { return a.rect.left() < b.rect.left(); });
    QVERIFY(printed.size() >= 35 / 3);
    for (size_t i = 1; i < printed.size(); ++i)
        QVERIFY2(printed[i].rect.left() > printed[i - 1].rect.right(),
                 qPrintable(printed[i - 1].text + QStringLiteral(" runs into ") + printed[i].text));
}

VARNOLT_WINDOW_TEST_MAIN(TestGraphZoom)
#include "tst_graphzoom.moc"
