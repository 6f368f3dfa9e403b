// The report entry window's screens: what each function code shows, in which order and with
// which captions and help ids, the window's height and width rules, the list fitting on resize,
// the composite boxes on a selection change, and the typed dates.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/datelists.h"
#include "common/ui/formtwips.h"
#include "db/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using Common::ctlHeight;
using Common::ctlLeft;
using Common::ctlTop;

int bottomOf(const QWidget *w)
{
    return ctlTop(w) + ctlHeight(w);
}

// A frame's caption as the window draws it (its caption label).
QString captionOf(const QGroupBox *frame)
{
    for (const QLabel *label : frame->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->objectName().startsWith(QLatin1String("myLbl")))
            return label->text().trimmed();
    return frame->title().trimmed();
}

// n portfolios "P01", "P02", ... that can yield a return.
void fillDatabase(DbFixture &db, int n)
{
    dao::Transaction t(TranDb);
    for (int k = 1; k <= n; ++k) {
        const QString id = QStringLiteral("P%1").arg(k, 2, 10, QLatin1Char('0'));
        db.addPortfolio(id, QStringLiteral("Fund %1").arg(k), QStringLiteral("AC-%1").arg(k));
        db.addTran(id, "2021-12-31", "B", "100");
        db.addTran(id, "2022-12-31", "B", "105");
    }
    t.commit();
}

} // namespace

class TestEntryLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;
    void openDatabase(int portfolios);
    std::unique_ptr<DAZEntry> open(const QString &mode);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modes_data();
    void modes();
    void stacking_data();
    void stacking();
    void helpIds_data();
    void helpIds();
    void heightRule_data();
    void heightRule();
    void rowThresholds_data();
    void rowThresholds();
    void shortListRows_data();
    void shortListRows();
    void width();
    void memoFrameFollowsResize();
    void resizeKeepsCancel();
    void compositeBoxesCleared();
    void typedDates_data();
    void typedDates();
    void rollingLengthBoxes_data();
    void rollingLengthBoxes();
};

void TestEntryLayout::initTestCase()
{
    TestEnv::isolate();
}

void TestEntryLayout::init()
{
    InSetup = false;
    OpCancelled = false;
    DAZEntry::setScreenForTest(15360, 11520);
}

void TestEntryLayout::cleanup()
{
    DAZEntry::setScreenForTest(0, 0);
    m_db.reset();
    TestEnv::checkUiScripts();
}

void TestEntryLayout::openDatabase(int portfolios)
{
    m_db.reset();
    m_db = std::make_unique<DbFixture>();
    fillDatabase(*m_db, portfolios);
    ScreenFixture::setStandardScreen();
}

std::unique_ptr<DAZEntry> TestEntryLayout::open(const QString &mode)
{
    InSetup = false;
    return EntryFixture::open(mode);
}

void TestEntryLayout::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("prtCaption");
    QTest::addColumn<QStringList>("prtTexts");
    const QStringList all = {"FrmPeriod", "FrmType",  "FrmFormat", "FrmFreq",   "FrmComp",
                             "FrmWidth",  "FrmPrt",   "ChkTax",    "ChkFees",   "ChkCents",
                             "FrmRoll",   "FrmType1", "FrmAmt",    "FrmBegDte", "FrmDesign"};
    const auto hiddenOf = [&all](const QStringList &shown) {
        QStringList hidden;
        for (const QString &name : all)
            if (!shown.contains(name))
                hidden.append(name);
        return hidden;
    };
    const auto row = [&](const char *mode, const char *caption, const char *ok,
                         const QStringList &shown, const char *prt, const QStringList &texts) {
        QTest::newRow(mode) << mode << caption << ok << shown << hiddenOf(shown) << prt << texts;
    };
    row("DAZ", "DAZ Report Entry (Press F1 for Help)", "Report",
        {"FrmPeriod", "FrmType", "FrmFormat", "FrmFreq", "FrmComp", "FrmWidth", "FrmPrt", "ChkTax",
         "ChkFees", "ChkCents", "FrmBegDte"},
        "Report Mode", {"Displa&y", "&Print"});
    row("PfGainLoss", "Portfolio Gain/Loss Report", "Report",
        {"FrmPeriod", "FrmType", "FrmPrt", "ChkTax", "ChkFees", "FrmBegDte"}, "Report Mode",
        {"Displa&y", "&Print"});
    row("GraphRet", "Total Return Graph Selections", "Report",
        {"FrmComp", "ChkFees", "ChkCents", "FrmBegDte"}, "", {});
    row("GraphRollRet", "Rolling Return Graph Selections", "Report", {"FrmRoll", "FrmBegDte"}, "",
        {});
    row("TranList", "Transactions Listing Entry", "Report",
        {"FrmPrt", "FrmType1", "FrmAmt", "FrmBegDte"}, "Report Mode", {"Displa&y", "&Print"});
    row("XPfTran", "DAZ Report Entry (Press F1 for Help)", "Export",
        {"FrmPrt", "FrmType1", "FrmBegDte"}, "Export Format", {"&Text", "&Comma Delimited"});
    row("IDList", "Portfolio ID Listing Entry", "Report", {"FrmPrt", "FrmAmt"}, "Report Mode",
        {"Displa&y", "&Print"});
    row("XPfID", "DAZ Report Entry (Press F1 for Help)", "Export", {"FrmPrt"}, "Export Format",
        {"&Text", "&Comma Delimited"});
}

// Which frames each code shows, with the captions of the window, the Report button, the mode
// frame and the listing frames.
void TestEntryLayout::modes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QString, prtCaption);
    QFETCH(QStringList, prtTexts);
    openDatabase(5);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    QTEST(w->windowTitle(), "caption");
    QTEST(w->CmdOK->text(), "ok");
    for (const QString &name : shown)
        QVERIFY2(w->findChild<QWidget *>(name)->isVisibleTo(w.get()), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!w->findChild<QWidget *>(name)->isVisibleTo(w.get()), qPrintable(name));
    QVERIFY(w->FrmPortf->isVisibleTo(w.get()));
    QVERIFY(w->CmdOK->isVisibleTo(w.get()));
    QCOMPARE(w->FrmEndDte->isVisibleTo(w.get()), w->FrmBegDte->isVisibleTo(w.get()));
    if (!prtCaption.isEmpty()) {
        QCOMPARE(captionOf(w->FrmPrt), prtCaption);
        QCOMPARE((QStringList{w->OptPrt[0]->text(), w->OptPrt[1]->text()}), prtTexts);
        // The export modes start on the delimited layout, the others on display.
        QCOMPARE(w->OptPrt[1]->isChecked(), mode.startsWith(u'X'));
    }
    const bool typed = mode == Mode::TranList || mode == Mode::XPfTran;
    QCOMPARE(w->TxtBegDte->isVisibleTo(w.get()), typed);
    QCOMPARE(w->CboDt[0]->isVisibleTo(w.get()), w->FrmBegDte->isVisibleTo(w.get()) && !typed);
    if (typed) {
        QCOMPARE(w->TxtBegDte->text(), Common::formatDay(2, DateFmt));
        QCOMPARE(w->TxtEndDte->text(), QStringLiteral("06/15/2026"));
        QCOMPARE(w->CboType->count(), 8);
        QCOMPARE(TypeFilter, QStringLiteral("ALL"));
        QCOMPARE(captionOf(w->FrmType1), mode == Mode::TranList ? QStringLiteral("Screen by Type")
                                                                : QStringLiteral("Type"));
    }
    if (mode == Mode::GraphRet || mode == Mode::GraphRollRet) {
        QVERIFY(w->PfList->toolTip().endsWith(
            QStringLiteral("make multiple selections  A maximum of 5 may be selected.")));
        QCOMPARE(w->ChkCents->text(), QStringLiteral("&Logarithmic Graph"));
    }
    if (mode == Mode::GraphRollRet) {
        QCOMPARE(captionOf(w->FrmType), QStringLiteral("Graph Type"));
        QCOMPARE(w->OptSummary->text(), QStringLiteral("DAZ Vs Time"));
        QCOMPARE(w->OptDetail->text(), QStringLiteral("DAZ Vs Wtd Bal"));
        QVERIFY(w->OptSummary->isChecked());
    }
    if (mode == Mode::PfGainLoss) {
        QCOMPARE(captionOf(w->FrmPeriod), QStringLiteral("Report Period"));
        QCOMPARE(w->ChkTax->text(), QStringLiteral("After &Tax"));
        QVERIFY(w->OptAll->isVisibleTo(w.get()));
    }
    QCOMPARE(w->CmdOK->toolTip(), mode == Mode::DAZ
                                      ? QStringLiteral("Click to cause report to be calculated.")
                                      : QStringLiteral("Click to begin operation"));
}

void TestEntryLayout::stacking_data()
{
    QTest::addColumn<QString>("mode");
    // Controls of the right column from the top, with the gap (twips) to the one above; -1:
    // below it, the gap not checked (the stretched layouts scale the gaps).
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QList<int>>("gaps");
    QTest::newRow("DAZ") << "DAZ"
                         << QStringList{"CmdOK",  "FrmBegDte", "FrmEndDte", "FrmComp",  "FrmWidth",
                                        "FrmPrt", "ChkTax",    "ChkFees",   "ChkCents", "Gauge1"}
                         << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    QTest::newRow("PfGainLoss") << "PfGainLoss"
                                << QStringList{"CmdOK",     "FrmBegDte", "FrmEndDte",
                                               "FrmPeriod", "ChkTax",    "ChkFees",
                                               "FrmType",   "FrmPrt",    "Gauge1"}
                                << QList<int>{90, 0, 30, 30, 30, 0, 0, 60};
    QTest::newRow("GraphRet") << "GraphRet" << QStringList{"CmdOK",   "FrmBegDte", "FrmEndDte",
                                                           "ChkFees", "ChkCents",  "FrmComp"}
                              << QList<int>{-1, -1, -1, -1, -1};
    QTest::newRow("TranList") << "TranList" << QStringList{"CmdOK",    "FrmBegDte", "FrmEndDte",
                                                           "FrmType1", "FrmPrt",    "Gauge1"}
                              << QList<int>{90, 30, 0, 0, 60};
    QTest::newRow("XPfTran") << "XPfTran" << QStringList{"CmdOK",    "FrmBegDte", "FrmEndDte",
                                                         "FrmType1", "FrmPrt",    "Gauge1"}
                             << QList<int>{90, 30, 0, 0, 60};
    QTest::newRow("IDList") << "IDList" << QStringList{"CmdOK", "FrmPrt", "Gauge1"}
                            << QList<int>{60, 60};
    QTest::newRow("XPfID") << "XPfID" << QStringList{"CmdOK", "FrmPrt", "Gauge1"}
                           << QList<int>{60, 60};
}

// The right column stacks its controls in order, with the gaps of the mode, and the Report
// button's right edge on the column's; the portfolio frame is the left (or middle) column.
void TestEntryLayout::stacking()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, order);
    QFETCH(QList<int>, gaps);
    openDatabase(5);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    const int tpp = Screen::TppY();
    for (qsizetype k = 1; k < order.size(); ++k) {
        const QWidget *above = w->findChild<QWidget *>(order.at(k - 1));
        const QWidget *here = w->findChild<QWidget *>(order.at(k));
        const int gap = ctlTop(here) - bottomOf(above);
        const QByteArray what = (order.at(k - 1) + QStringLiteral(" / ") + order.at(k)).toLatin1();
        if (gaps.at(k - 1) < 0)
            QVERIFY2(gap >= 0, what.constData());
        else
            QVERIFY2(std::abs(gap - gaps.at(k - 1)) <= tpp, what.constData());
        QVERIFY2(std::abs(ctlLeft(here) - w->ColRight) <= tpp || here == w->CmdOK,
                 what.constData());
    }
    // In "DAZ" the gauge, below the check boxes, lies inside the window.
    if (mode == Mode::DAZ)
        QVERIFY(w->Gauge1->geometry().bottom() < w->height());
    const QWidget *column = w->findChild<QWidget *>(order.at(1));
    QVERIFY(std::abs(ctlLeft(w->CmdOK) + Common::ctlWidth(w->CmdOK) -
                     (ctlLeft(column) + Common::ctlWidth(column))) <= tpp);
    QCOMPARE(w->ColRight, ctlLeft(w->FrmPortf) + Common::ctlWidth(w->FrmPortf) + 60);
    if (mode == Mode::DAZ) {
        QCOMPARE(ctlLeft(w->FrmPeriod), 60);
        QVERIFY(ctlTop(w->FrmType) > bottomOf(w->FrmPeriod));
        QVERIFY(ctlTop(w->FrmFormat) > bottomOf(w->FrmType));
        QVERIFY(ctlTop(w->FrmFreq) > bottomOf(w->FrmFormat));
        QVERIFY(ctlLeft(w->FrmPortf) > ctlLeft(w->FrmFormat) + Common::ctlWidth(w->FrmFormat));
    } else {
        QCOMPARE(ctlLeft(w->FrmPortf), 60);
    }
    if (w->FrmAmt->isVisibleTo(w.get())) {
        QCOMPARE(ctlTop(w->FrmAmt), bottomOf(w->FrmPortf) + 30);
        QCOMPARE(ctlLeft(w->FrmAmt), ctlLeft(w->FrmPortf));
    }
    // The group and wild-card frames side by side at the foot of the portfolio frame.
    QCOMPARE(ctlTop(w->FrmWild), ctlTop(w->FrmPfGrp));
    QVERIFY(bottomOf(w->FrmPfGrp) <= ctlHeight(w->FrmPortf));
    QVERIFY(ctlTop(w->FrmPfGrp) >= bottomOf(w->PfList));
}

void TestEntryLayout::helpIds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("id");
    QTest::newRow("DAZ") << "DAZ" << 3000 << "CboDt0" << 3035;
    QTest::newRow("PfGainLoss") << "PfGainLoss" << 2900 << "CboDt1" << 2902;
    QTest::newRow("GraphRet") << "GraphRet" << 2505 << "CboDt0" << 2505;
    QTest::newRow("GraphRollRet") << "GraphRollRet" << 2506 << "CboDt1" << 2505;
    QTest::newRow("TranList") << "TranList" << 3100 << "TxtBegDte" << 3100;
    QTest::newRow("XPfTran") << "XPfTran" << 4020 << "TxtEndDte" << 4020;
    QTest::newRow("IDList") << "IDList" << 3200 << "CmdSave" << 3205;
    QTest::newRow("XPfID") << "XPfID" << 4010 << "CmdNew" << 4015;
}

// The window's own help id per mode, and the id a control's focus gives it.
void TestEntryLayout::helpIds()
{
    QFETCH(QString, mode);
    QFETCH(QString, control);
    openDatabase(2);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    QTEST(w->helpContext, "window");
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *target = w->findChild<QWidget *>(control);
    target->setEnabled(true);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    QTEST(w->helpContext, "id");
}

void TestEntryLayout::heightRule_data()
{
    QTest::addColumn<int>("portfolios");
    QTest::addColumn<int>("screenPixels");
    QTest::addColumn<QString>("expect"); // "minimum", "fitted" (all rows, shrunk), "screen"
    // 19 rows or fewer: the window keeps the minimum of its mode whatever the screen.
    QTest::newRow("19, tall screen") << 19 << 1400 << "minimum";
    QTest::newRow("20, tall screen") << 20 << 1400 << "fitted";
    QTest::newRow("40, short screen") << 40 << 768 << "screen";
    QTest::newRow("40, screen below the minimum") << 40 << 300 << "minimum";
}

// The window reaches to 95 % of the screen's height below its top, never below what its mode
// needs; with few portfolios it keeps that minimum, with many the list grows into the height
// and a list that shows every row takes no more than it needs.
void TestEntryLayout::heightRule()
{
    QFETCH(int, portfolios);
    QFETCH(int, screenPixels);
    QFETCH(QString, expect);
    openDatabase(portfolios);
    DAZEntry::setScreenForTest(15360, screenPixels * 15);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    const int height = Common::formHeight(w.get());
    const int tpp = Screen::TppY();
    const int reach = int(std::lround(screenPixels * 15 * 0.95 - Common::formTop(w.get())));
    QVERIFY(w->MinFormHt > 0);
    QCOMPARE(w->MinFormHt, bottomOf(w->FrmFreq) + CaptionH + 2 * BorderW + 60);
    if (expect == u"minimum") {
        QVERIFY2(std::abs(height - w->MinFormHt) <= tpp, qPrintable(QString::number(height)));
    } else if (expect == u"fitted") {
        QVERIFY(Common::ListFitsAll(w->PfList));
        QVERIFY(height >= w->MinFormHt - tpp);
        QVERIFY(height < reach);
    } else {
        QVERIFY(!Common::ListFitsAll(w->PfList));
        QVERIFY2(std::abs(height - reach) <= tpp, qPrintable(QString::number(height)));
    }
    // The portfolio frame ends inside the window, the group frames inside it.
    QVERIFY2(bottomOf(w->FrmPortf) <= height - CaptionH - 2 * BorderW,
             qPrintable(QStringLiteral("frame %1-%2, list %3-%4, grp %5, window %6, min %7")
                            .arg(ctlTop(w->FrmPortf))
                            .arg(bottomOf(w->FrmPortf))
                            .arg(ctlTop(w->PfList))
                            .arg(bottomOf(w->PfList))
                            .arg(ctlTop(w->FrmPfGrp))
                            .arg(height)
                            .arg(w->MinFormHt)));
    QVERIFY(bottomOf(w->FrmPfGrp) <= ctlHeight(w->FrmPortf));
    QVERIFY(bottomOf(w->PfList) <= ctlTop(w->FrmPfGrp));
}

void TestEntryLayout::rowThresholds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("rows"); // the most rows that keep the mode's minimum layout
    QTest::newRow("PfGainLoss") << "PfGainLoss" << 15;
    QTest::newRow("GraphRet") << "GraphRet" << 3;
    QTest::newRow("GraphRollRet") << "GraphRollRet" << 3;
    QTest::newRow("TranList") << "TranList" << 4;
    QTest::newRow("XPfTran") << "XPfTran" << 9;
    QTest::newRow("IDList") << "IDList" << 1;
    QTest::newRow("XPfID") << "XPfID" << 1;
}

// Up to its row threshold a mode keeps its minimum layout: the window at its minimum height, the
// portfolio frame down to the window's foot (above the memo screen in the listings) and the list
// down to 60 above the group frame.
void TestEntryLayout::rowThresholds()
{
    QFETCH(QString, mode);
    QFETCH(int, rows);
    openDatabase(rows);
    DAZEntry::setScreenForTest(15360, 21000);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    const int tpp = Screen::TppY();
    const int height = Common::formHeight(w.get());
    QVERIFY2(std::abs(height - w->MinFormHt) <= tpp, qPrintable(QString::number(height)));
    const bool memo = mode == Mode::IDList || mode == Mode::TranList;
    const int portf =
        memo ? height - ctlHeight(w->FrmAmt) - NonClientH - 90 : height - NonClientH - 30;
    QVERIFY(std::abs(ctlHeight(w->FrmPortf) - portf) <= tpp);
    QVERIFY(std::abs(bottomOf(w->PfList) - (ctlTop(w->FrmPfGrp) - 60)) <= tpp);
}

void TestEntryLayout::shortListRows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>(
        "portfolios"); // the mode's row threshold: the window keeps its least height
    QTest::addColumn<int>("screenPixels");
    for (int screen : {768, 1000}) {
        const QByteArray at = " at " + QByteArray::number(screen);
        QTest::newRow("TranList" + at) << "TranList" << 4 << screen;
        QTest::newRow("IDList" + at) << "IDList" << 1 << screen;
        QTest::newRow("XPfID" + at) << "XPfID" << 1 << screen;
        QTest::newRow("GraphRet" + at) << "GraphRet" << 3 << screen;
    }
}

// A window at its least height still shows six rows of the portfolio list (six rows of its own
// row height and its frame): with up to the mode's threshold of portfolios every one shows, and
// the frames below the list stay whole inside the window.
void TestEntryLayout::shortListRows()
{
    QFETCH(QString, mode);
    QFETCH(int, portfolios);
    QFETCH(int, screenPixels);
    openDatabase(portfolios);
    DAZEntry::setScreenForTest(15360, screenPixels * 15);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    const QListWidget *list = w->PfList;
    const int sixRows = 6 * list->sizeHintForRow(0) + 2 * list->frameWidth();
    QVERIFY2(
        list->height() >= sixRows - 1,
        qPrintable(QStringLiteral("list %1 px, six rows %2 px").arg(list->height()).arg(sixRows)));
    QVERIFY(Common::ListFitsAll(list));
    const int client = Common::formHeight(w.get()) - CaptionH - 2 * BorderW;
    QVERIFY(bottomOf(list) <= ctlTop(w->FrmPfGrp));
    QVERIFY(bottomOf(w->FrmPfGrp) <= ctlHeight(w->FrmPortf));
    QVERIFY(bottomOf(w->FrmPortf) <= client);
    if (w->FrmAmt->isVisibleTo(w.get()))
        QVERIFY(bottomOf(w->FrmAmt) <= client);
    // The window keeps within 95 % of the screen's height.
    QVERIFY(Common::formHeight(w.get()) <= screenPixels * 15 * 0.95 - Common::formTop(w.get()));
}

// The width follows the Beginning Date frame, or the Report button where there is no date; a
// window passing the screen's right edge moves left.
void TestEntryLayout::width()
{
    openDatabase(3);
    for (const char *mode : {"DAZ", "IDList"}) {
        const std::unique_ptr<DAZEntry> w = open(QString::fromLatin1(mode));
        QVERIFY(w);
        const QWidget *edge = mode == Mode::DAZ ? static_cast<QWidget *>(w->FrmBegDte) : w->CmdOK;
        const int r = ctlLeft(edge) + Common::ctlWidth(edge);
        QVERIFY(std::abs(Common::formWidth(w.get()) - (r + 60 + 2 * BorderW)) <= Screen::TppX());
        InSetup = false;
    }
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("TranList"));
    const int widthTw = Common::formWidth(w.get());
    const int screenW = widthTw + 3000;
    DAZEntry::setScreenForTest(screenW, 11520);
    w->move(Screen::twipsToPixelsX(6000), w->y());
    QTRY_COMPARE(w->pos().x(), Screen::twipsToPixelsX(6000));
    w->Form_Resize();
    QVERIFY(std::abs(Screen::pixelsToTwipsX(w->frameGeometry().x()) - (screenW - widthTw)) <=
            2 * Screen::TppX());
}

// "Screen by Memo" stays 30 below the portfolio frame when the window grows.
void TestEntryLayout::memoFrameFollowsResize()
{
    openDatabase(30);
    DAZEntry::setScreenForTest(15360, 9000);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("TranList"));
    QVERIFY(w);
    QCOMPARE(ctlTop(w->FrmAmt), bottomOf(w->FrmPortf) + 30);
    DAZEntry::setScreenForTest(15360, 16000);
    Common::setFormHeight(w.get(), Common::formHeight(w.get()) + 1500);
    w->Form_Resize();
    QCOMPARE(ctlTop(w->FrmAmt), bottomOf(w->FrmPortf) + 30);
    QVERIFY(bottomOf(w->FrmAmt) <= Common::formHeight(w.get()) - CaptionH - 2 * BorderW);
}

// A resize during a run that was cancelled fits the list and keeps the cancel.
void TestEntryLayout::resizeKeepsCancel()
{
    openDatabase(40);
    DAZEntry::setScreenForTest(15360, 9000);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    const int frameBefore = ctlHeight(w->FrmPortf);
    OpCancelled = true;
    Common::setFormHeight(w.get(), Common::formHeight(w.get()) + 1500);
    w->Form_Resize();
    QVERIFY(OpCancelled);
    QVERIFY(ctlHeight(w->FrmPortf) > frameBefore);
    OpCancelled = false;
}

// Every change of the selection clears the composite boxes; the frame is enabled with two rows.
void TestEntryLayout::compositeBoxesCleared()
{
    openDatabase(4);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    const auto select = [&w](int rows) {
        EntryFixture::select(*w, [rows](int row) { return row < rows; });
    };
    select(2);
    QVERIFY(w->FrmComp->isEnabled());
    w->ChkComp[0]->setChecked(true);
    QVERIFY(CompFlg);
    select(3);
    QVERIFY(w->FrmComp->isEnabled());
    QVERIFY(!w->ChkComp[0]->isChecked());
    QVERIFY(!w->ChkComp[1]->isChecked());
    QVERIFY(!CompFlg);
    w->ChkComp[1]->setChecked(true);
    select(1);
    QVERIFY(!w->FrmComp->isEnabled());
    QVERIFY(!w->ChkComp[1]->isChecked());
    QVERIFY(!CompOnly);
}

void TestEntryLayout::typedDates_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action"); // "up", "down", "enter", "leave", "spinUp"
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("message"); // "Invalid Date Entry"
    QTest::newRow("up over month end") << "TxtEndDte"
                                       << "02/28/2023"
                                       << "up"
                                       << "03/01/2023" << false;
    QTest::newRow("down before 1900") << "TxtBegDte"
                                      << "01/01/1900"
                                      << "down"
                                      << "12/31/1899" << false;
    QTest::newRow("spinner down") << "TxtBegDte"
                                  << "03/01/2024"
                                  << "spinDown"
                                  << "02/29/2024" << false;
    QTest::newRow("two-digit year rewritten") << "TxtEndDte"
                                              << "1/5/23"
                                              << "leave"
                                              << "01/05/2023" << false;
    QTest::newRow("enter completes a yearless date") << "TxtEndDte"
                                                     << "3/15"
                                                     << "enter"
                                                     << "03/15/2026" << false;
    // The text the box held when it got the focus comes back.
    QTest::newRow("emptied box restored") << "TxtBegDte"
                                          << ""
                                          << "leave"
                                          << "01/01/1900" << true;
    QTest::newRow("no date, arrow") << "TxtEndDte"
                                    << "13/45/2020"
                                    << "up"
                                    << "13/45/2020" << true;
    QTest::newRow("no date, Beginning spinner up") << "TxtBegDte"
                                                   << "x"
                                                   << "spinUp"
                                                   << "01/01/1900" << true;
}

void TestEntryLayout::typedDates()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(bool, message);
    openDatabase(2);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("TranList"));
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    auto *edit = w->findChild<QLineEdit *>(box);
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(text);
    if (message)
        Messages::Test::answer(Messages::Ok, QStringLiteral("Invalid Date Entry"));
    if (action == u"up")
        QTest::keyClick(edit, Qt::Key_Up);
    else if (action == u"down")
        QTest::keyClick(edit, Qt::Key_Down);
    else if (action == u"enter")
        QTest::keyClick(edit, Qt::Key_Return);
    if (action == u"spinUp")
        (box == u"TxtBegDte" ? w->VscBegDte : w->VscEndDte)->up->click();
    else if (action == u"spinDown")
        (box == u"TxtBegDte" ? w->VscBegDte : w->VscEndDte)->down->click();
    else if (action == u"leave")
        w->CboType->setFocus(Qt::TabFocusReason);
    QTEST(edit->text(), "result");
    if (action == u"leave" && message) {
        QTRY_VERIFY(edit->hasFocus());                    // back in the box, and no second message
        QTRY_COMPARE(edit->selectedText(), edit->text()); // the next keys replace it
    }
    QTest::qWait(20);
}

void TestEntryLayout::rollingLengthBoxes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("rollingAverage"); // "Rolling Period Average" ticked
    QTest::addColumn<QStringList>("units");   // the labels from the top
    QTest::newRow("rate of return") << "DAZ" << true << QStringList{"Years", "Quarters", "Months"};
    QTest::newRow("rolling return graph")
        << "GraphRollRet" << false << QStringList{"Years", "Quarters", "Months"};
}

// The period length boxes and their unit labels: nothing overlaps, every label stands on its
// box's line to the right of it, and all of them inside the frame.
void TestEntryLayout::rollingLengthBoxes()
{
    QFETCH(QString, mode);
    QFETCH(bool, rollingAverage);
    QFETCH(QStringList, units);
    openDatabase(3);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    if (rollingAverage)
        QTest::mouseClick(w->ChkTrune, Qt::LeftButton, {}, QPoint(8, w->ChkTrune->height() / 2));
    QList<const QWidget *> boxes;
    for (const QLineEdit *box : w->TxtTrune)
        if (box->isVisibleTo(w.get()))
            boxes.append(box);
    QCOMPARE(boxes.size(), 3);
    const QWidget *frame = boxes.first()->parentWidget();
    QList<const QWidget *> shown = boxes;
    for (qsizetype k = 0; k < boxes.size(); ++k) {
        const QRect box = boxes.at(k)->geometry();
        const QLabel *label = nullptr;
        for (const QLabel *l : w->LblTrune)
            if (l->isVisibleTo(w.get()) && l->parentWidget() == frame &&
                box.top() <= l->geometry().center().y() &&
                l->geometry().center().y() <= box.bottom())
                label = l;
        QVERIFY2(label, qPrintable(QStringLiteral("no label beside box %1").arg(k)));
        QCOMPARE(label->text(), units.at(k));
        QVERIFY(label->geometry().left() > box.right());
        shown.append(label);
    }
    for (qsizetype a = 0; a < shown.size(); ++a) {
        QVERIFY(frame->rect().contains(shown.at(a)->geometry()));
        for (qsizetype b = a + 1; b < shown.size(); ++b)
            QVERIFY2(!shown.at(a)->geometry().intersects(shown.at(b)->geometry()),
                     qPrintable(shown.at(a)->objectName() + QStringLiteral(" / ") +
                                shown.at(b)->objectName()));
    }
}

VARNOLT_WINDOW_TEST_MAIN(TestEntryLayout)
#include "tst_entrylayout.moc"
