// The report window: loading a report file into its grid, layout, screen fonts, keys and closing.
#include "report/reportfixture.h"
#include "reportwindowfixture.h"

#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/formtwips.h"
#include "engine/rorrun.h"
#include "engine/state.h"
#include "platform/daynum.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "platform/tools.h"
#include "platform/ui/grid.h"
#include "platform/ui/screen.h"
#include "reports/rptgrid.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <functional>

using ReportWindowFixture::openReport;
using ReportWindowFixture::setReport;

namespace {

const QChar Rule = TextFile::RuleChar;

QString pad(const QString &text, int width = 80)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

QString rule(int width = 80)
{
    return QString(width, Rule);
}

// A rate-of-return heading block of 7 lines at 80 columns.
QStringList dazHeading()
{
    return {pad(QStringLiteral("06/15/2026  10:30:00 AM    RATE of RETURN - Internal")),
            pad(QStringLiteral("                         01/01/2023 through 12/31/2023")),
            pad(QStringLiteral("Annual Compounding")),
            rule(),
            pad(QStringLiteral("                                    Deposit(+)       Portfolio")),
            pad(QStringLiteral("  Date             Balance        Withdrawal(-)      Gain/Loss")),
            rule()};
}

// A window on the heading block and 200 body lines (207 rows): longer than the window.
HdRept *openLongReport()
{
    QStringList lines = dazHeading();
    for (int i = 0; i < 200; ++i)
        lines << pad(QStringLiteral("12/31/22  %1").arg(i));
    setReport(QStringLiteral("DAZ"), 80, 7, lines);
    return openReport();
}

QStringList keysOf(const RptGrid::Report &r)
{
    QStringList keys;
    for (size_t i = size_t(r.fixedRows); i < r.rows.size(); ++i)
        keys << r.rows[i].key;
    return keys;
}

QStringList idsOf(const RptGrid::Report &r)
{
    QStringList ids;
    for (int i = 1; i <= r.rptPfCnt && size_t(i) < r.rptPfIDs.size(); ++i)
        ids << r.rptPfIDs[size_t(i)];
    return ids;
}

int day(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}

// Three portfolios over 2023; "1" has a name that begins with a month name.
void fillThree(DbFixture &db)
{
    db.addPortfolio(QStringLiteral("SG1"), QStringLiteral("Steady Growth"));
    db.addPortfolio(QStringLiteral("SG2"), QStringLiteral("Flows All Year"));
    db.addPortfolio(QStringLiteral("1"), QStringLiteral("Dec Holdings"));
    for (const char *id : {"SG1", "SG2", "1"})
        db.addTran(QLatin1String(id), QStringLiteral("2023-01-01"), QStringLiteral("B"),
                   QStringLiteral("10000"));
    db.addTran(QStringLiteral("SG2"), QStringLiteral("2023-04-01"), QStringLiteral("D"),
               QStringLiteral("5000"));
    db.addTran(QStringLiteral("SG2"), QStringLiteral("2023-09-15"), QStringLiteral("W"),
               QStringLiteral("2000"));
    db.addTran(QStringLiteral("SG1"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
               QStringLiteral("11000"));
    db.addTran(QStringLiteral("SG2"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
               QStringLiteral("14000"));
    db.addTran(QStringLiteral("1"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
               QStringLiteral("10500"));
}

RequestFixture::RorRequest threeRequest(const QString &detail, int width = 80, bool tax = false)
{
    RequestFixture::RorRequest r;
    r.ids = {QStringLiteral("SG1"), QStringLiteral("SG2"), QStringLiteral("1")};
    r.beg = day(2023, 1, 1);
    r.end = day(2023, 12, 31);
    r.detail = detail;
    r.width = width;
    r.tax = tax;
    return r;
}

HdRept *runThree(const RequestFixture::RorRequest &r, QWidget *caller = nullptr, int helpId = 3000)
{
    RequestFixture::setRorRequest(r);
    return ReportWindowFixture::runAndOpen([] { VNROI::RunDazReport(); }, caller, helpId);
}

} // namespace

class TestHdRept : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void detailReportOfThree();
    void blockKeys_data();
    void blockKeys();
    void readsAsDate_data();
    void readsAsDate();
    void colouredListing();
    void widenedLineFits();
    void linesDrawnFromRows_data();
    void linesDrawnFromRows();
    void longerThanEstimate();
    void captionsAndHelp();
    void captionsStayDistinct();

    void keepsItsOwnRequest();
    void fontRoundTripKeepsText();
    void fontList();
    void fontChangeKeepsPlace_data();
    void fontChangeKeepsPlace();

    void shortReportShrinks();
    void springsBack();
    void wideReportOnNarrowScreen();
    void fourWindowsCascade();

    void helpTopics_data();
    void helpTopics();
    void keys();
    void calculatorKey_data();
    void calculatorKey();
    void closingCounters();
    void windowStateRemembered();
    void chartSlots_data();
    void chartSlots();
    void strayOpCancelled();
    void cancelledDuringLoad();

private:
    QList<QPointer<HdRept>> m_windows;
    HdRept *keep(HdRept *w)
    {
        m_windows << w;
        return w;
    }
};

void TestHdRept::init()
{
    ReportFixture::reset();
    ScreenFixture::setStandardScreen();
    NonClientH = CaptionH + 2 * BorderW + 30 + 60;
    ScrollBarW = 255;
    HtmlHelp = true;
    RptResizeOK = true;
    sizeChartSlots(10);
}

void TestHdRept::cleanup()
{
    for (const QPointer<HdRept> &w : std::as_const(m_windows))
        if (w)
            w->close();
    m_windows.clear();
    TestEnv::checkUiScripts();
}

// The Report button's path: a Detail run of three portfolios opens a window on its report.
void TestHdRept::detailReportOfThree()
{
    DbFixture db;
    fillThree(db);
    HdRept *w = keep(runThree(threeRequest(QStringLiteral("D"))));
    QVERIFY(w);
    const QStringList lines = ReportFixture::linesOf(ReportFixture::readAll(RptFile));
    QVERIFY(lines.size() > 12);

    QCOMPARE(w->Grid1->Rows(), lines.size());
    QCOMPARE(w->Grid1->FixedRows(), HdgLines);
    QCOMPARE(w->Grid1->Cols(), 2);
    QCOMPARE(w->Grid1->ColWidth(0), 0);
    QCOMPARE(w->textCol(), 1);
    for (int r = 0; r < lines.size(); ++r)
        QCOMPARE(w->Grid1->TextMatrix(r, 1), r == 0 ? lines[r].left(80) : lines[r]);

    QCOMPARE(idsOf(w->report()), (QStringList{"SG1", "SG2", "1"}));
    QCOMPARE(w->report().rptPfCnt, 3);
    // Each block's first line carries no key, its period lines carry its ID.
    for (int r = HdgLines; r < lines.size(); ++r) {
        const QString text = lines[r];
        const QString key = w->Grid1->TextMatrix(r, 0);
        if (text.startsWith(QLatin1String("SG1 ")) || text.startsWith(QLatin1String("SG2 ")) ||
            text.startsWith(QLatin1String("1   Dec")))
            QCOMPARE(key, QString());
        else if (text.startsWith(QLatin1String("04/01/23")))
            QCOMPARE(key, QStringLiteral("SG2"));
        else if (text.startsWith(QLatin1String("12/31/23")) && r > 0 &&
                 lines[r - 1].startsWith(QLatin1String("01/01/23")) &&
                 lines[r - 2].startsWith(QLatin1String("1   Dec")))
            QCOMPARE(key, QStringLiteral("1"));
    }
    // Detail lines are coloured: the deposit blue, the withdrawal red.
    const int deposit = int(lines.indexOf(QRegularExpression(QStringLiteral("^04/01/23.*"))));
    const int withdrawal = int(lines.indexOf(QRegularExpression(QStringLiteral("^09/15/23.*"))));
    QVERIFY(deposit > 0 && withdrawal > 0);
    QCOMPARE(w->Grid1->cellForeColor(deposit, 1), RptBlue);
    QCOMPARE(w->Grid1->cellForeColor(withdrawal, 1), RptRed);
    QCOMPARE(w->windowTitle(), RptHdg + QStringLiteral("  (Press Ctrl+C for calculator)"));
    // The window's copies; element 0 of the shared selection marks the composite for later runs.
    QCOMPARE(w->request().winPfIDs.at(0), QString());
    QCOMPARE(SelPfIDs.at(0), QStringLiteral("nocmp"));
    QCOMPARE(RptWinLoaded, 1);
}

// Block keys and the composite pass on small report files.
void TestHdRept::blockKeys_data()
{
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<QString>("dateFmtYY");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("ids");

    const QStringList twoPlusComposite{
        pad("AA  Alpha"),
        pad("12/31/21         23,500.00"),
        pad("12/31/22         24,100.00"),
        pad(""),
        pad("BB  Beta"),
        pad("12/31/22         15,900.00"),
        pad(""),
        pad("AA BB - Composite  Aggregate"),
        pad("12/31/21         48,100.00"),
        pad("12/31/22         40,000.00         -8,800.00"),
        pad("Dispersion                  1.58     1.58"),
    };
    QTest::newRow("composite block")
        << twoPlusComposite << true << "MM/dd/yy"
        << QStringList{"", "AA", "AA", "AA", "", "BB", "", "cmp", "cmp", "cmp", "cmp"}
        << QStringList{"AA", "BB"};
    // A composite row beginning with 8 blanks ends the pass: the rows above keep the keys of the
    // row-by-row tracking, the row below it none.
    QStringList endedByBlanks = twoPlusComposite;
    endedByBlanks.insert(9, pad("                 Members 2"));
    QTest::newRow("ended by 8 blanks")
        << endedByBlanks << true << "MM/dd/yy"
        << QStringList{"", "AA", "AA", "AA", "", "BB", "BB", "", "cmp", "cmp", "", "cmp"}
        << QStringList{"AA", "BB"};
    // Dates written with "." never match the pass's date pattern: the pass marks the rows up to the
    // composite line and ends only at the heading's rule line, so the blank line above the
    // composite line keeps its block.
    QStringList dotted = twoPlusComposite;
    for (QString &line : dotted)
        line.replace(QRegularExpression(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d)")),
                     QStringLiteral("\\1.\\2.\\3"));
    QTest::newRow("date separator .")
        << dotted << true << "dd.MM.yy"
        << QStringList{"", "AA", "AA", "AA", "", "BB", "BB", "cmp", "cmp", "cmp", "cmp"}
        << QStringList{"AA", "BB"};
    QTest::newRow("one-character ID read as a date")
        << QStringList{pad("1   Dec Holdings"), pad("01/01/23         10,000.00"), pad("7   Fund"),
                       pad("01/01/23          5,000.00")}
        << false << "MM/dd/yy" << QStringList{"", "1", "", "7"} << QStringList{"1", "7"};
    // The lines that close a report with the portfolios it left out are no portfolio's block: they
    // made "Not" and a blank ID two more portfolios of the window's list.
    const QStringList closing{pad(""), pad("Not in this report (no return between the dates):"),
                              pad("  CC  no Balance on the Ending Date 12/31/2022"),
                              pad("  DD  not found in this database")};
    QTest::newRow("closing lines after portfolios")
        << (QStringList{pad("AA  Alpha"), pad("12/31/22         24,100.00")} + closing) << false
        << "MM/dd/yy" << QStringList{"", "AA", "AA", "", "", ""} << QStringList{"AA"};
    QTest::newRow("closing lines after a composite")
        << (twoPlusComposite + closing) << true << "MM/dd/yy"
        << QStringList{"",    "AA",  "AA",  "AA",  "", "BB", "", "cmp",
                       "cmp", "cmp", "cmp", "cmp", "", "",   ""}
        << QStringList{"AA", "BB"};
    QTest::newRow("body rule lines stay in their block")
        << QStringList{pad("AA  Alpha"), pad("                            " + rule(16)),
                       pad("12/31/22         24,100.00")}
        << false << "MM/dd/yy" << QStringList{"", "AA", "AA"} << QStringList{"AA"};
}

void TestHdRept::blockKeys()
{
    QFETCH(QStringList, body);
    QFETCH(bool, composite);
    QFETCH(QString, dateFmtYY);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, ids);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    QVERIFY(TextFile::writeLines(path, dazHeading() + body, TextFile::LineEnd::CrLf));
    RptGrid::LoadInput in;
    in.path = path;
    in.hdgLines = 7;
    in.ruleLine = rule();
    in.funcMode = QStringLiteral("DAZ");
    in.rptDetail = QStringLiteral("S");
    in.numSelPf = int(ids.size());
    in.compFlg = composite;
    in.dateFmtYY = dateFmtYY;
    const RptGrid::Report r = RptGrid::loadReport(in);
    QCOMPARE(r.fixedRows, 7);
    QCOMPARE(keysOf(r), keys);
    QCOMPARE(idsOf(r), ids);
    QCOMPARE(int(r.rptPfIDs.size()), r.rptPfCnt + 1);
}

void TestHdRept::readsAsDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("date");
    QTest::newRow("report date") << "12/31/23" << true;
    QTest::newRow("dashes") << "31-12-23" << true;
    QTest::newRow("day and month name") << "1   Dec" << true;
    QTest::newRow("month name and year") << "Mar 2024" << true;
    QTest::newRow("ID and name") << "SG1 Stea" << false;
    QTest::newRow("one letter and name") << "A   Shor" << false;
    QTest::newRow("Dispersion") << "Dispersi" << false;
    QTest::newRow("number alone") << "125" << false;
    QTest::newRow("month 13") << "13/13/23" << false;
}

void TestHdRept::readsAsDate()
{
    QFETCH(QString, text);
    QFETCH(bool, date);
    QCOMPARE(RptGrid::readsAsDate(text), date);
}

// A transaction listing: one column, no keys, lines coloured by their amounts.
void TestHdRept::colouredListing()
{
    const QStringList lines{
        pad("06/15/2026  10:30:00 AM    Transaction Listing"),
        pad("AA  Alpha"),
        rule(),
        pad("Type            Date        Balance       Amount"),
        rule(),
        pad("Balance         01/01/23  10,000.00"),
        pad("Deposit         04/01/23                5,000.00"),
        pad("Withdrawal      09/15/23               -2,000.00"),
    };
    setReport(QStringLiteral("TranList"), 80, 5, lines);
    HdRept *w = keep(openReport(nullptr, 3100));
    QVERIFY(w);
    QCOMPARE(w->Grid1->Cols(), 1);
    QCOMPARE(w->textCol(), 0);
    QCOMPARE(w->Grid1->FixedRows(), 5);
    QCOMPARE(w->Grid1->cellForeColor(5, 0), RptBlack);
    QCOMPARE(w->Grid1->cellForeColor(6, 0), RptBlue);
    QCOMPARE(w->Grid1->cellForeColor(7, 0), RptRed);
    QCOMPARE(w->report().rptPfCnt, 0);
}

namespace {

enum class Hue { None, Dark, Blue, Red };

// The hue of the text drawn in grid row `row` (viewport band) of a grab of the grid: the most
// saturated blue or red pixel, else a dark one (antialiased strokes mix the colour with the
// white ground, so a stroke's hue rather than its exact colour is looked for).
Hue drawnHue(const Grid *g, const QImage &grab, int row)
{
    const QPoint vp = g->viewport()->pos();
    const int top = g->rowViewportPosition(row);
    bool dark = false;
    for (int y = top; y < top + g->rowHeight(row); ++y)
        for (int x = 0; x < g->viewport()->width(); ++x) {
            const QColor c = grab.pixelColor(vp + QPoint(x, y));
            if (c.blue() - std::max(c.red(), c.green()) > 80)
                return Hue::Blue;
            if (c.red() - std::max(c.green(), c.blue()) > 80)
                return Hue::Red;
            dark = dark || std::max({c.red(), c.green(), c.blue()}) < 100;
        }
    return dark ? Hue::Dark : Hue::None;
}

} // namespace

// The grid draws the lines from the report's rows: no cell holds an item of its own, and each
// row shown is drawn in its own band in its line's colour, the heading rows on top. A listing of
// one column and a rate-of-return Detail report (a hidden key column before the text).
// A line made longer than the report by amounts wider than their columns (here 100 characters
// of an 80-column listing) fits the window as the report's width does: the font is fitted to
// the longest line, so its end is not cut off at the window's edge.
void TestHdRept::widenedLineFits()
{
    const QString wide = pad(QStringLiteral("Balance         03/15/2023 900,000,000,000,000.00 "
                                            "900,000,000,000,000.00          Opening"),
                             100);
    const QStringList lines{
        pad("06/15/2026  10:30:00 AM    Transaction Listing"),
        pad("BIG Very Large Fund"),
        rule(),
        pad("Type               Date             Amount                           Memo"),
        rule(),
        wide,
        pad("Deposit         05/04/2023        1,000.00"),
    };
    setReport(QStringLiteral("TranList"), 80, 5, lines);
    HdRept *w = keep(openReport(nullptr, 3100));
    QVERIFY(w);
    QCOMPARE(w->Grid1->TextMatrix(5, 0), wide);
    // At its first size and narrowed: the font follows the width.
    for (int step = 0; step < 2; ++step) {
        if (step == 1)
            w->resize(w->width() * 2 / 3, w->height());
        const int room = w->Grid1->viewport()->width();
        const int need = QFontMetrics(w->Grid1->font()).horizontalAdvance(wide);
        QVERIFY2(need <= room, qPrintable(QStringLiteral("%1 > %2").arg(need).arg(room)));
    }
}

void TestHdRept::linesDrawnFromRows_data()
{
    QTest::addColumn<bool>("rateOfReturn");
    QTest::newRow("transaction listing") << false;
    QTest::newRow("rate of return, key column") << true;
}

void TestHdRept::linesDrawnFromRows()
{
    QFETCH(bool, rateOfReturn);
    DbFixture db;
    HdRept *w = nullptr;
    if (rateOfReturn) {
        fillThree(db);
        w = keep(runThree(threeRequest(QStringLiteral("D"))));
    } else {
        setReport(QStringLiteral("TranList"), 80, 5,
                  {pad("06/15/2026  10:30:00 AM    Transaction Listing"), pad("AA  Alpha"), rule(),
                   pad("Type            Date        Balance       Amount"), rule(),
                   pad("Balance         01/01/23  10,000.00"),
                   pad("Deposit         04/01/23                5,000.00"),
                   pad("Withdrawal      09/15/23               -2,000.00")});
        w = keep(openReport(nullptr, 3100));
    }
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    Grid *g = w->Grid1;
    for (int r = 0; r < g->Rows(); ++r)
        for (int c = 0; c < g->Cols(); ++c)
            QVERIFY2(!g->existingItem(r, c), qPrintable(QStringLiteral("row %1").arg(r)));

    const QImage grab = g->grab().toImage();
    const int col = w->textCol();
    int checked = 0;
    for (int r = 0; r < g->Rows(); ++r) {
        // Rows under the heading rows or below the view are not drawn.
        if ((r >= g->FixedRows() && r < g->TopRow()) ||
            g->rowViewportPosition(r) + g->rowHeight(r) > g->viewport()->height())
            continue;
        const QString text = g->TextMatrix(r, col);
        // By hand: the deposit line blue, the withdrawal line red (in both reports they begin
        // with their type or their date); every other line of the listing and every heading line
        // is drawn in the grid's own black, blank lines not at all.
        Hue expected = text.trimmed().isEmpty() ? Hue::None : Hue::Dark;
        if (text.startsWith(QLatin1String("Deposit")) || text.startsWith(QLatin1String("04/01/23")))
            expected = Hue::Blue;
        else if (text.startsWith(QLatin1String("Withdrawal")) ||
                 text.startsWith(QLatin1String("09/15/23")))
            expected = Hue::Red;
        else if (rateOfReturn && r >= g->FixedRows())
            continue; // the rate-of-return report colours more lines by its own rules
        QVERIFY2(drawnHue(g, grab, r) == expected,
                 qPrintable(QStringLiteral("row %1: %2").arg(r).arg(text)));
        ++checked;
    }
    // Every heading row and at least the two coloured lines were looked at.
    QVERIFY(checked >= g->FixedRows() + 2);
}

// Lines shorter than the report width: more lines than the file's length suggests, one row each.
void TestHdRept::longerThanEstimate()
{
    QStringList lines = dazHeading();
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("x");
    setReport(QStringLiteral("IDList"), 80, 7, lines);
    HdRept *w = keep(openReport());
    QVERIFY(w);
    QCOMPARE(w->Grid1->Rows(), 307);
    QCOMPARE(w->Grid1->TextMatrix(306, 0), QStringLiteral("x"));
}

// Captions number the windows from the second on; an Extended report takes help 3002 and a
// Multi-Year report 3302 whatever the entry window's help id.
void TestHdRept::captionsAndHelp()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QWidget caller;
    caller.show();
    HdRept *first = keep(openReport(&caller, 3035));
    QCOMPARE(first->windowTitle(), QStringLiteral("Test Report  (Press Ctrl+C for calculator)"));
    QCOMPARE(first->helpId(), 3035);
    EntryCtl.ChkExtended = true;
    HdRept *second = keep(openReport(&caller, 3000));
    QCOMPARE(second->windowTitle(), QStringLiteral("Test Report 2  (Press Ctrl+C for calculator)"));
    QCOMPARE(second->helpId(), 3002);
    QVERIFY(second->CmdGraph->isHidden() && second->CmdGraphAnn->isHidden());
    EntryCtl.ChkExtended = false;
    EntryCtl.ChkMult = true;
    HdRept *third = keep(openReport(&caller, 3000));
    QCOMPARE(third->helpId(), 3302);
    // Without a visible entry window the window keeps no help id.
    caller.hide();
    EntryCtl.ChkMult = false;
    QCOMPARE(keep(openReport(&caller, 3000))->helpId(), 0);
}

// The entry window numbers its report windows afresh when it loads again; a window still open
// from before keeps its number, and the new one takes the next.
void TestHdRept::captionsStayDistinct()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QWidget caller;
    caller.show();
    HdRept *first = keep(openReport(&caller));
    HdRept *second = keep(openReport(&caller));
    RptWinCount = 0; // the entry window loaded again
    HdRept *third = keep(openReport(&caller));
    QCOMPARE(first->windowTitle(), QStringLiteral("Test Report  (Press Ctrl+C for calculator)"));
    QCOMPARE(second->windowTitle(), QStringLiteral("Test Report 2  (Press Ctrl+C for calculator)"));
    QCOMPARE(third->windowTitle(), QStringLiteral("Test Report 3  (Press Ctrl+C for calculator)"));
}

// A 132-column after-tax window keeps its own width, heading block and rule line after an
// 80-column listing run, through a resize and a change of font.
void TestHdRept::keepsItsOwnRequest()
{
    DbFixture db;
    fillThree(db);
    HdRept *wide = keep(runThree(threeRequest(QStringLiteral("S"), 132, true)));
    QVERIFY(wide);
    const int headingRows = wide->Grid1->FixedRows();
    const QString ownRule = RuleLine;
    QCOMPARE(wide->LblW->text(), QStringLiteral("132"));

    QStringList listing{pad("06/15/2026  10:30:00 AM    Portfolio ID Listing"), rule(),
                        pad(" ID  Name"), rule(), pad("SG1 Steady Growth")};
    setReport(QStringLiteral("IDList"), 80, 4, listing);
    keep(openReport());
    QCOMPARE(RptWidth, 80);

    wide->resize(wide->width() - 40, wide->height() - 60);
    QTest::qWait(1);
    wide->CboFont->addItem(QStringLiteral("Courier"));
    wide->CboFont->setCurrentIndex(wide->CboFont->count() - 1);
    QVERIFY(wide->ruleLess());
    QCOMPARE(RptWidth, 80);
    QCOMPARE(HdgLines, 4);
    QCOMPARE(wide->Grid1->FixedRows(), headingRows);
    QCOMPARE(wide->request().rptWidth, 132);
    QCOMPARE(wide->request().hdgLines, headingRows);
    QCOMPARE(wide->request().ruleLine, ownRule);
    QCOMPARE(wide->request().funcMode, QStringLiteral("DAZ"));
    QCOMPARE(wide->Grid1->TextMatrix(3, 1), ownRule);
}

// Switching to a rule-less font and back changes only what is drawn.
void TestHdRept::fontRoundTripKeepsText()
{
    const QStringList body{pad("AA  Alpha"), pad("12/31/22   --   -125.00"),
                           pad("                            " + rule(16)),
                           pad("12/31/23          -125.00")};
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() + body);
    HdRept *w = keep(openReport());
    QVERIFY(w);
    w->CboFont->addItem(QStringLiteral("Courier"));
    const int original = w->CboFont->currentIndex();
    w->CboFont->setCurrentIndex(w->CboFont->count() - 1);
    QVERIFY(w->ruleLess());
    QCOMPARE(Settings::getSetting(QStringLiteral("ScreenFont")), QStringLiteral("Courier"));
    const QAbstractItemDelegate *d = w->Grid1->itemDelegate();
    QVERIFY(d);
    QCOMPARE(RptGrid::shownText(w->Grid1->TextMatrix(9, 1), true),
             pad("                            ----------------"));
    w->CboFont->setCurrentIndex(original);
    QVERIFY(!w->ruleLess());
    const QStringList all = dazHeading() + body;
    for (int r = 0; r < all.size(); ++r)
        QCOMPARE(w->Grid1->TextMatrix(r, 1), all[r]);
}

// A change of font (the list, a narrower window that steps the size down) gives every row, heading
// rows and body, the height of one line of the new font, and keeps the place: the current row,
// the rows scrolled (no farther than the view now goes) with the first body row shown right below
// the heading rows, and the arrow keys' steps.
void TestHdRept::fontChangeKeepsPlace_data()
{
    QTest::addColumn<int>("top");     // the first body row shown before the changes
    QTest::addColumn<int>("current"); // the current row
    // openLongReport: 7 heading rows and 200 body rows.
    QTest::newRow("at the top") << 7 << 7;
    QTest::newRow("scrolled, current row in view") << 100 << 110;
    QTest::newRow("at the end, current row the last") << 206 << 206;
}

void TestHdRept::fontChangeKeepsPlace()
{
    QFETCH(int, top);
    QFETCH(int, current);
    HdRept *w = keep(openLongReport());
    QVERIFY(w);
    Grid *g = w->Grid1;
    const auto *frozen = g->findChild<QTableView *>(QStringLiteral("frozenRows"));
    QVERIFY(frozen);
    w->CboFont->addItem(QStringLiteral("Courier"));
    const int reportFont = w->CboFont->currentIndex();
    g->setFocus();
    g->setCol(w->textCol());
    g->setRow(current);
    g->setTopRow(top);
    QVERIFY(g->TopRow() <= current);
    const QScrollBar *scroll = g->verticalScrollBar();

    QSet<int> heights;
    const std::function<void()> changes[] = {
        [&] { w->CboFont->setCurrentIndex(w->CboFont->count() - 1); },
        [&] { w->resize(w->width() * 2 / 3, w->height()); },
        [&] { w->CboFont->setCurrentIndex(reportFont); }};
    for (const auto &change : changes) {
        const int scrolled = scroll->value();
        change();
        const QFontMetrics line(g->font());
        const int height = g->rowHeight(0);
        QVERIFY2(height >= line.height() && height <= line.lineSpacing() + 3,
                 qPrintable(QStringLiteral("row %1, line %2").arg(height).arg(line.height())));
        for (const int r : {1, 6, 7, current, 100, 206}) {
            QCOMPARE(g->rowHeight(r), height);
            if (r < 7)
                QCOMPARE(frozen->rowHeight(r), height);
        }
        heights << height;
        QCOMPARE(frozen->height(), 7 * height);
        QCOMPARE(g->Row(), current);
        // As far down as before, or as far as the view now goes.
        QCOMPARE(scroll->value(), qMin(scrolled, scroll->maximum()));
        // At the very end the view puts the last row at its lower edge instead.
        if (scroll->value() < scroll->maximum())
            QCOMPARE(g->rowViewportPosition(g->TopRow()), frozen->height());
        QCOMPARE(g->viewport()->x(), g->frameWidth()); // no row header shown at the left
    }
    // The changes gave the rows new heights, not only the same one again.
    QVERIFY(heights.size() > 1);

    const int below = qMin(current + 1, 206);
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->Row(), below);
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(g->Row(), below - 1);
}

// The candidates in their order, the narrow-only ones only below 132 columns.
void TestHdRept::fontList()
{
    QCOMPARE(RptGrid::fontCandidates(80),
             (QStringList{"Courier", "Courier New", "Fixedsys", "Lucida Console",
                          "Lucida Sans Typewriter", "OCR A Extended", "Terminal"}));
    QCOMPARE(RptGrid::fontCandidates(132),
             (QStringList{"Courier New", "Lucida Console", "Lucida Sans Typewriter",
                          "OCR A Extended", "Terminal"}));
    QVERIFY(RptGrid::isRuleLessFont(QStringLiteral("TERMINAL")));
    QVERIFY(!RptGrid::isRuleLessFont(QStringLiteral("Courier New")));
    // A stored font this system lacks gives way to the entry the list selected.
    Settings::saveSetting(QStringLiteral("ScreenFont"), QStringLiteral("No Such Font 9"));
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    HdRept *w = keep(openReport());
    QVERIFY(w->CboFont->count() > 0);
    QCOMPARE(w->Grid1->FontName(), w->CboFont->currentText());
    QCOMPARE(w->FrmFont->isHidden(), w->CboFont->count() < 2);
    for (int i = 0; i < w->CboFont->count(); ++i)
        QVERIFY(QFontDatabase::isFixedPitch(w->CboFont->itemText(i)));
}

// A report of a few rows: the window shrinks to it without a scroll bar.
void TestHdRept::shortReportShrinks()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha") << pad("12/31/22"));
    HdRept *w = keep(openReport());
    QCOMPARE(w->Grid1->ScrollBars(), int(Grid::ScrollNone));
    const int expected =
        w->Grid1->Top() + NonClientH + w->Grid1->Rows() * w->Grid1->RowHeight(1) + 2 * 15;
    QVERIFY2(qAbs(Common::formHeight(w) - expected) <= 30,
             qPrintable(QString::number(Common::formHeight(w)) + " " + QString::number(expected)));
    QVERIFY(Common::formHeight(w) < ScreenH / 2);
}

// Dragged lower than the heading rows and one body row, the window springs back.
void TestHdRept::springsBack()
{
    HdRept *w = keep(openLongReport());
    QCOMPARE(w->Grid1->ScrollBars(), int(Grid::ScrollVertical));
    w->resize(w->width(), 40);
    QTest::qWait(1);
    const int least = w->Grid1->Top() + NonClientH + 8 * w->Grid1->RowHeight(1);
    QVERIFY2(Common::formHeight(w) >= least - 15,
             qPrintable(QString::number(Common::formHeight(w)) + " < " + QString::number(least)));
}

// A 132-column report on a screen narrower than it: the right edge at the screen's edge and the
// print button at the window's right edge.
void TestHdRept::wideReportOnNarrowScreen()
{
    ScreenW = 9000;
    QStringList lines = dazHeading();
    for (QString &l : lines)
        l = pad(l, 132);
    lines[3] = lines[6] = rule(132);
    lines << pad(QStringLiteral("AA  Alpha"), 132);
    setReport(QStringLiteral("DAZ"), 132, 7, lines);
    HdRept *w = keep(openReport());
    QVERIFY(w);
    const int right = Screen::pixelsToTwipsX(w->pos().x()) + Common::formWidth(w);
    QVERIFY2(qAbs(right - ScreenW) <= 30, qPrintable(QString::number(right)));
    const int printRight = Common::ctlLeft(w->cmdPrint) + Common::ctlWidth(w->cmdPrint);
    QVERIFY(printRight <= Common::formWidth(w) - 2 * BorderW);
    QVERIFY(printRight > Common::formWidth(w) - 2 * BorderW - 200);
}

// Each window one caption-plus-border step further right and down than the previous.
void TestHdRept::fourWindowsCascade()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QWidget caller;
    caller.move(30, 40);
    caller.show();
    const int step = Screen::twipsToPixelsX(CaptionH + BorderW);
    QList<QPoint> places;
    for (int i = 0; i < 4; ++i)
        places << keep(openReport(&caller))->pos();
    const QPoint origin = caller.pos();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(places[i].x(), origin.x() + i * step);
        QCOMPARE(places[i].y(), origin.y() + (i + 1) * step);
    }
}

void TestHdRept::helpTopics_data()
{
    QTest::addColumn<int>("helpId");
    QTest::addColumn<QString>("topic");
    QTest::newRow("3000") << 3000 << "Create_a_Rate_of_Return_Report";
    QTest::newRow("3002") << 3002 << "Rate_of_Return_Report_-_Extended_Report";
    QTest::newRow("3302") << 3302 << "Rate_of_Return_Report_-_Multi-Year_Report";
    QTest::newRow("3100") << 3100 << "Create_a_Transaction_Listing";
    QTest::newRow("3200") << 3200 << "Create_a_Portfolio_Data_Listing";
    QTest::newRow("2900") << 2900 << "Create_a_Portfolio_Gain/Loss_Report";
    QTest::newRow("3300") << 3300 << "Create_a_Portfolio_Gain/Loss_Report";
    QTest::newRow("other") << 3035 << "";
}

// F1 in the grid shows the topic of the window's help id.
void TestHdRept::helpTopics()
{
    QFETCH(int, helpId);
    QFETCH(QString, topic);
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QWidget caller;
    caller.show();
    HdRept *w = keep(openReport(&caller, helpId));
    QStringList shown;
    Common::setHelpNavigator([&shown](const QString &address) { shown << address; });
    QTest::keyClick(w->Grid1, Qt::Key_F1);
    Common::setHelpNavigator({});
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().endsWith(QStringLiteral("Varnolt Help.htm#") + topic),
             qPrintable(shown.first()));
}

// Esc closes the window from its grid or its font list.
void TestHdRept::keys()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QPointer<HdRept> w = keep(openReport());
    QTest::keyClick(w->Grid1, Qt::Key_Escape);
    QTRY_VERIFY(w.isNull());
    QPointer<HdRept> v = keep(openReport());
    QTest::keyClick(v->CboFont, Qt::Key_Escape);
    QTRY_VERIFY(v.isNull());
}

void TestHdRept::calculatorKey_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("calculator") << true;
    QTest::newRow("none") << false;
}

// Ctrl+C in the grid starts the calculator rather than copying a cell.
void TestHdRept::calculatorKey()
{
    QFETCH(bool, installed);
    QTemporaryDir bin;
    if (installed)
        QVERIFY(TestEnv::writeProgram(bin.path(), QStringLiteral("xcalc"),
                                      QByteArrayLiteral("#!/bin/sh\nexec sleep 30\n")));
    Tools::setSearchPathForTest(bin.path());
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    HdRept *w = keep(openReport());
    if (!installed)
        Messages::Test::answer(Messages::Ok, QStringLiteral("Calculator is not available."));
    QTest::keyClick(w->Grid1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Tools::runningCalculators(), installed ? 1 : 0);
    Common::EndToolTasks();
}

// Closing the latest of three, an older one, and the last.
void TestHdRept::closingCounters()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QPointer<HdRept> w1 = keep(openReport());
    QPointer<HdRept> w2 = keep(openReport());
    QPointer<HdRept> w3 = keep(openReport());
    QCOMPARE(RptWinCount, 3);
    QCOMPARE(RptWinLoaded, 3);
    w3->close();
    QCOMPARE(RptWinCount, 2);
    QCOMPARE(RptWinOpen, 2);
    QPointer<HdRept> again = keep(openReport());
    QCOMPARE(again->LblRpt->text(), QStringLiteral("3"));
    w1->close();
    QCOMPARE(RptWinCount, 3);
    w2->close();
    QCOMPARE(RptWinCount, 3);
    ChartSlot = 4;
    again->close();
    QCOMPARE(RptWinCount, 0);
    QCOMPARE(RptWinOpen, 0);
    QCOMPARE(RptWinLoaded, 0);
    QCOMPARE(ChartSlot, 1);
    QCOMPARE(keep(openReport())->windowTitle(),
             QStringLiteral("Test Report  (Press Ctrl+C for calculator)"));
}

// "RptSize" holds the state of the last window closed; the next opens in it.
void TestHdRept::windowStateRemembered()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QPointer<HdRept> w = keep(openReport());
    w->showMaximized();
    w->close();
    QCOMPARE(Settings::getSetting(QStringLiteral("RptSize")), QStringLiteral("2"));
    QPointer<HdRept> next = keep(openReport());
    QVERIFY(next->isMaximized());
    next->showMinimized();
    next->close();
    QCOMPARE(Settings::getSetting(QStringLiteral("RptSize")), QStringLiteral("0"));
}

void TestHdRept::chartSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("chartSlotAfter");
    QTest::newRow("slot 3") << 3 << 3;
    QTest::newRow("slot 5") << 5 << 2;
}

// A rate-of-return window holding a chart slot closed while another stays open: the slot is free,
// and becomes the next slot unless it is slot 5.
void TestHdRept::chartSlots()
{
    QFETCH(int, slot);
    QFETCH(int, chartSlotAfter);
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    QPointer<HdRept> other = keep(openReport());
    for (int s = 1; s <= 5; ++s)
        ChartSlotUsed[size_t(s)] = s < slot;
    ChartSlot = slot;
    ChartVals[size_t(slot)][1] = {1500.0, 1400.0, 0};
    ChartLbls[size_t(slot)][1] = QStringLiteral("AA");
    ChartAvail = true;
    QPointer<HdRept> w = keep(openReport());
    ChartSlotUsed[size_t(slot)] = true;
    QCOMPARE(w->LblCht->text(), QString::number(slot));
    QVERIFY(w->cmdChart->isHidden());
    QCOMPARE(w->request().chartLbls.at(1), QStringLiteral("AA"));
    // A later run's data in the slot leaves the window's entries alone.
    ChartLbls[size_t(slot)][1] = QStringLiteral("ZZ");
    QCOMPARE(w->request().chartLbls.at(1), QStringLiteral("AA"));
    QCOMPARE(w->request().chartVals.at(1)[0], 1500.0);
    ChartSlot = 2;
    w->close();
    QVERIFY(!ChartSlotUsed[size_t(slot)]);
    QCOMPARE(ChartSlot, chartSlotAfter);
}

// An OpCancelled left set by someone else does not stop a window giving back what it took.
void TestHdRept::strayOpCancelled()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    ChartAvail = true;
    ChartSlot = 2;
    QPointer<HdRept> w = keep(openReport());
    ChartSlotUsed[2] = true;
    OpCancelled = true;
    w->close();
    QVERIFY(!ChartSlotUsed[2]);
    QCOMPARE(RptWinCount, 0);
    QCOMPARE(RptWinLoaded, 0);
}

// A run cancelled before the window loads: no window, and only the open count goes back.
void TestHdRept::cancelledDuringLoad()
{
    setReport(QStringLiteral("DAZ"), 80, 7, dazHeading() << pad("AA  Alpha"));
    keep(openReport());
    OpCancelled = true;
    QVERIFY(!openReport());
    QCOMPARE(RptWinOpen, 1);
    QCOMPARE(RptWinCount, 2);
}

VARNOLT_WINDOW_TEST_MAIN(TestHdRept)
#include "tst_hdrept.moc"
