// The report entry window: its load for every function code, the portfolio list (saved
// selection, order, account width, wild card, click limits), the date lists and the Report run.
#include "app/state.h"
#include "common/listtext.h"
#include "common/regional.h"
#include "common/state.h"
#include "common/ui/desktoptools.h"
#include "common/ui/groups.h"
#include "common/ui/prtsetup.h"
#include "db/state.h"
#include "engine/rorrun.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "import/importdefs.h"
#include "import/run.h"
#include "import/transferrun.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/dialogs.h"
#include "report/output.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/helptext.h"
#include "support/importlayouts.h"
#include "support/requestfixture.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"
#include "transfer/staging.h"
#include "transfer/undo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QString MaxFive = QStringLiteral("A maximum of 5 Portfolios may be selected.");

// Portfolios that can yield a return: AAA, BBB and C01 to C15 (17 in all). ZER has a non-zero
// Balance only at its end and ONE a single Balance: listed only outside the return modes.
void fillDatabase(DbFixture &db)
{
    dao::Transaction t(TranDb);
    db.addPortfolio("AAA", "Alpha", "ACC-1");
    db.addTran("AAA", "2020-12-31", "B", "1000");
    db.addTran("AAA", "2021-06-15", "D", "100");
    db.addTran("AAA", "2021-12-31", "B", "1210");
    db.addPortfolio("BBB", "Beta", "ACC-0");
    db.addTran("BBB", "2020-12-31", "B", "500");
    db.addTran("BBB", "2021-06-30", "B", "520");
    db.addTran("BBB", "2021-12-31", "B", "560");
    for (int k = 1; k <= 15; ++k) {
        const QString id = QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0'));
        db.addPortfolio(id, QStringLiteral("Fund %1").arg(id));
        db.addTran(id, "2021-12-31", "B", "100");
        db.addTran(id, "2022-12-31", "B", "105");
    }
    db.addPortfolio("ZER", "Zero Start");
    db.addTran("ZER", "2020-12-31", "B", "0");
    db.addTran("ZER", "2021-12-31", "B", "100");
    db.addPortfolio("ONE", "One Balance");
    db.addTran("ONE", "2021-12-31", "B", "100");
    t.commit();
}

// The IDs the return modes list, in ID order.
QStringList returnIds()
{
    QStringList ids = {"AAA", "BBB"};
    for (int k = 1; k <= 15; ++k)
        ids.append(QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0')));
    return ids;
}

using EntryFixture::selectedIds;

QSet<QString> selectedSet(const DAZEntry &w)
{
    const QStringList ids = selectedIds(w);
    return QSet<QString>(ids.begin(), ids.end());
}

QStringList listedIds(const DAZEntry &w)
{
    QStringList ids;
    for (int row = 0; row < w.PfList->count(); ++row)
        ids.append(Common::listRowPfID(w.LblList->text(), w.PfList->item(row)->text()));
    return ids;
}

int rowOf(const DAZEntry &w, const QString &id)
{
    return int(listedIds(w).indexOf(id));
}

// Keeps a saved selection: "[[[", or the IDs as group members.
void saveSelection(const QStringList &ids)
{
    if (MacroIDTbl.seek({Common::SavedSelectionName}))
        MacroIDTbl.deleteRecord();
    if (ids.isEmpty())
        return;
    MacroIDTbl.addNew();
    MacroIDTbl.setField(0, Common::SavedSelectionName);
    if (ids == QStringList{QStringLiteral("[[[")})
        MacroIDTbl.setField(1, QStringLiteral("[[["));
    else
        Common::setGroupMembers(MacroIDTbl, ids);
    MacroIDTbl.update();
}

QStringList linesOf(const QString &path)
{
    return ReportFixture::linesOf(FileHelpers::bytesOf(path));
}

// Presses Report with the report window's opening recorded: the report file it would show
// (empty when none opened).
QString runShown(DAZEntry &w)
{
    QString shownFile;
    w.runHooks.openReportWindow = [&shownFile] {
        shownFile = RptFile;
        return true;
    };
    w.CmdOK_Click();
    return w.lastRunEnd == Entry::RunEnd::Shown ? shownFile : QString();
}

} // namespace

class TestDAZEntry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;
    // A loaded window for FuncMode; null when the load ended with its message.
    std::unique_ptr<DAZEntry> open(const QString &mode);
    void select(DAZEntry &w, const QStringList &ids);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void load_data();
    void load();
    void loadEmpty_data();
    void loadEmpty();
    void savedSelection_data();
    void savedSelection();
    void orderAndWidth();
    void wildCard();
    void clickLimits();
    void doubleClick_data();
    void doubleClick();
    void emptySelection();
    void runExits_data();
    void runExits();
    void noPortfolioEntries();
    void printedRuns_data();
    void printedRuns();
    void reportSetupAsTheHelpSays_data();
    void reportSetupAsTheHelpSays();
    void printedRunThroughThePrintSetUp();
    void chartSlotsOverReload();
    void endToEnd();
    void leftOutPortfolios_data();
    void leftOutPortfolios();
    void reportWindow();
    void reportCaptions_data();
    void reportCaptions();
    void reportHelpTopic_data();
    void reportHelpTopic();
    void cumulativeComposite();
    void exportAfterEarlierWork();
};

void TestDAZEntry::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>();
    fillDatabase(*m_db);
}

void TestDAZEntry::init()
{
    RequestFixture::resetRunState();
    InSetup = false;
    OpCancelled = false;
    saveSelection({});
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0"));
}

void TestDAZEntry::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestDAZEntry::cleanupTestCase()
{
    m_db.reset();
}

std::unique_ptr<DAZEntry> TestDAZEntry::open(const QString &mode)
{
    return EntryFixture::open(mode);
}

// Selects exactly the rows of ids as the user would, one click at the end.
void TestDAZEntry::select(DAZEntry &w, const QStringList &ids)
{
    EntryFixture::selectIds(w, ids);
}

void TestDAZEntry::load_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("okCaption");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("dateLists");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("DAZ") << "DAZ"
                         << "DAZ Report Entry (Press F1 for Help)"
                         << "Report" << 17 << true << true;
    QTest::newRow("PfGainLoss") << "PfGainLoss"
                                << "Portfolio Gain/Loss Report"
                                << "Report" << 17 << true << true;
    QTest::newRow("GraphRet") << "GraphRet"
                              << "Total Return Graph Selections"
                              << "Report" << 17 << true << true;
    QTest::newRow("GraphRollRet") << "GraphRollRet"
                                  << "Rolling Return Graph Selections"
                                  << "Report" << 17 << true << false;
    QTest::newRow("TranList") << "TranList"
                              << "Transactions Listing Entry"
                              << "Report" << 19 << false << true;
    QTest::newRow("IDList") << "IDList"
                            << "Portfolio ID Listing Entry"
                            << "Report" << 19 << false << true;
    QTest::newRow("XPfID") << "XPfID"
                           << "DAZ Report Entry (Press F1 for Help)"
                           << "Export" << 19 << false << true;
    QTest::newRow("XPfTran") << "XPfTran"
                             << "DAZ Report Entry (Press F1 for Help)"
                             << "Export" << 19 << false << true;
}

// Each code lists the portfolios it can serve, restores the first row without a saved
// selection, and fills the date lists from the selection in the Balance-date modes.
void TestDAZEntry::load()
{
    QFETCH(QString, mode);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    QTEST(w->windowTitle(), "caption");
    QTEST(w->CmdOK->text(), "okCaption");
    QTEST(w->PfList->count(), "rows");
    QTEST(w->CboDt[1]->isVisibleTo(w.get()) && w->CboDt[1]->count() > 0, "dateLists");
    QTEST(w->CmdOK->isEnabled(), "okEnabled");
    QCOMPARE(selectedIds(*w), QStringList{QStringLiteral("AAA")});
    QCOMPARE(listedIds(*w).contains(QStringLiteral("ZER")), w->PfList->count() == 19);
    QCOMPARE(RollGrf, mode == Mode::GraphRollRet);
    QCOMPARE(w->TxtBegDte->isVisibleTo(w.get()), mode == Mode::TranList || mode == Mode::XPfTran);
    if (mode == Mode::DAZ) {
        QCOMPARE(w->CboDt[0]->currentText(),
                 Common::formatDay(DbFixture::day("2020-12-31"), DateFmt));
        QCOMPARE(w->CboDt[1]->currentText(),
                 Common::formatDay(DbFixture::day("2021-12-31"), DateFmt));
        QVERIFY(w->ChkExtended->isVisibleTo(w.get()));
        QVERIFY(w->ChkMult->isVisibleTo(w.get()));
        QVERIFY(w->FrmCum->isVisibleTo(w.get()));
        QVERIFY(!w->ChkCumBeg->isEnabled());
        QVERIFY(!w->FrmComp->isEnabled());
    }
    QVERIFY(!InSetup || mode == Mode::IDList || mode == Mode::XPfID);
}

void TestDAZEntry::loadEmpty_data()
{
    QTest::addColumn<QString>("mode");
    // ONE with one Balance and ZER with Balances of 0.00 and 100.00, which no return mode lists
    QTest::addColumn<bool>("withPortfolio");
    QTest::addColumn<QString>("message");
    // The rule that refuses ZER too: the first sentence alone did not fit it.
    const QString noBal = QStringLiteral(
        "No Portfolio has 2 or more Balance records.\n\nA portfolio is listed when it has 2 or "
        "more "
        "Balance records and one before its latest is not zero: a return is measured from a "
        "Balance that holds a value.");
    const QString noTran = QStringLiteral("No Transaction records.");
    for (const char *mode : {"DAZ", "PfGainLoss", "GraphRet", "GraphRollRet"})
        QTest::newRow(mode) << mode << true << noBal;
    for (const char *mode : {"TranList", "IDList", "XPfID", "XPfTran"})
        QTest::newRow(mode) << mode << false << noTran;
}

void TestDAZEntry::loadEmpty()
{
    QFETCH(QString, mode);
    QFETCH(bool, withPortfolio);
    QFETCH(QString, message);
    m_db.reset();
    {
        DbFixture db(QStringLiteral("empty.mdb"));
        if (withPortfolio) {
            db.addPortfolio("ONE", "One Balance");
            db.addTran("ONE", "2021-12-31", "B", "100");
            db.addPortfolio("ZER", "Zero First");
            db.addTran("ZER", "2020-12-31", "B", "0");
            db.addTran("ZER", "2021-12-31", "B", "100");
        }
        Messages::Test::answer(Messages::Ok, message);
        const bool opened = bool(open(mode));
        const bool cancelled = OpCancelled;
        OpCancelled = false;
        InSetup = false;
        QVERIFY(!opened);
        QVERIFY(cancelled);
    }
    m_db = std::make_unique<DbFixture>();
    fillDatabase(*m_db);
}

void TestDAZEntry::savedSelection_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("key");
    const QStringList all = returnIds();
    QTest::newRow("none") << "DAZ" << QStringList() << QStringList{"AAA"} << "";
    QTest::newRow("[[[") << "DAZ" << QStringList{"[[["} << all << "AllPf";
    QTest::newRow("[[[ GraphRet") << "GraphRet" << QStringList{"[[["} << all.mid(0, 5) << "AllPf";
    QTest::newRow("missing ID skipped")
        << "DAZ" << QStringList{"C02", "XXX", "BBB"} << QStringList{"BBB", "C02"} << "";
    QTest::newRow("only missing") << "DAZ" << QStringList{"XXX"} << QStringList{"AAA"} << "";
    // Sixteen fields and one ID in Memo.
    QStringList seventeen = all;
    std::reverse(seventeen.begin(), seventeen.end());
    QTest::newRow("17 IDs") << "DAZ" << seventeen << all << "";
    QTest::newRow("17 IDs GraphRet")
        << "GraphRet" << seventeen << QStringList{"C11", "C12", "C13", "C14", "C15"} << "";
}

void TestDAZEntry::savedSelection()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, saved);
    saveSelection(saved);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    QTEST(selectedIds(*w), "selected");
    QTEST(SelPfKey, "key");
    QCOMPARE(NumSelPf, int(selectedIds(*w).size()));
}

// The order options rebuild the list from its rows and reselect the same portfolios; the
// Account Number double click toggles the account width and back.
void TestDAZEntry::orderAndWidth()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("TranList"));
    QVERIFY(w);
    select(*w, {"BBB", "C03", "ZER"});
    const QStringList chosen = selectedIds(*w);

    w->OptPf[1]->click();
    QVERIFY(w->LblList->text().startsWith(QStringLiteral("Portfolio Name")));
    QCOMPARE(selectedIds(*w).size(), 3);
    QCOMPARE(selectedSet(*w), QSet<QString>(chosen.begin(), chosen.end()));
    QCOMPARE(Settings::getSetting(QStringLiteral("IDNameAcct")), QStringLiteral("1"));
    QCOMPARE(listedIds(*w).first(), QStringLiteral("AAA")); // "Alpha" sorts first

    w->OptPf[2]->click();
    QVERIFY(w->LblList->text().startsWith(QStringLiteral("Account#")));
    QCOMPARE(Entry::headingAccountWidth(w->LblList->text()), 16);
    // Portfolios without an account come first; ACC-0 before ACC-1.
    QCOMPARE(listedIds(*w).mid(17), (QStringList{"BBB", "AAA"}));
    const auto fieldsOf = [&w](const char *id) {
        const Entry::ListRowFields f = Entry::readListRow(
            w->LblList->text(), w->PfList->item(rowOf(*w, QString::fromLatin1(id)))->text());
        return QStringList{f.id, f.name, f.account};
    };
    QCOMPARE(fieldsOf("AAA"), (QStringList{"AAA", "Alpha", "ACC-1"}));

    w->OptPf_DblClick(2);
    QCOMPARE(Entry::headingAccountWidth(w->LblList->text()), 11);
    QCOMPARE(selectedIds(*w).size(), 3);
    QCOMPARE(fieldsOf("AAA"), (QStringList{"AAA", "Alpha", "ACC-1"}));
    w->OptPf_DblClick(2);
    QCOMPARE(Entry::headingAccountWidth(w->LblList->text()), 16);
    QCOMPARE(fieldsOf("AAA"), (QStringList{"AAA", "Alpha", "ACC-1"}));
    QCOMPARE(selectedSet(*w), QSet<QString>(chosen.begin(), chosen.end()));

    // The next load opens in the stored order.
    w->close();
    const std::unique_ptr<DAZEntry> again = open(QStringLiteral("TranList"));
    QVERIFY(again->OptPf[2]->isChecked());
    QCOMPARE(selectedIds(*again).size(), 3);
}

void TestDAZEntry::wildCard()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->TxtWild->setFocus();
    QTRY_VERIFY(w->TxtWild->hasFocus());
    QVERIFY(selectedIds(*w).isEmpty()); // the focus empties the selection
    QVERIFY(!w->CmdOK->isEnabled());
    QTest::keyClicks(w->TxtWild, QStringLiteral("c0*"));
    QCOMPARE(w->TxtWild->text(), QStringLiteral("C0*"));
    QCOMPARE(selectedIds(*w).size(), 9);
    QVERIFY(w->FrmComp->isEnabled());
    QCOMPARE(w->CboDt[1]->currentText(), Common::formatDay(DbFixture::day("2022-12-31"), DateFmt));
    QVERIFY(w->CmdOK->isEnabled());
    QTest::keyClicks(w->TxtWild, QStringLiteral("1")); // nothing after a "*"
    QCOMPARE(w->TxtWild->text(), QStringLiteral("C0*"));

    w->TxtWild->setText(QStringLiteral("??"));
    QVERIFY(selectedIds(*w).isEmpty());
    QVERIFY(!w->CmdOK->isEnabled());
    QCOMPARE(w->CboDt[0]->count(), 0);
    w->TxtWild->setText(QStringLiteral("[AB"));
    QVERIFY(selectedIds(*w).isEmpty());
    w->TxtWild->setText(QStringLiteral("[AB]??"));
    QCOMPARE(selectedIds(*w), (QStringList{"AAA", "BBB"}));
    QVERIFY(w->CmdOK->isEnabled());
}

// A sixth row in the total-return graph is refused and the five lowest stay.
void TestDAZEntry::clickLimits()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("GraphRet"));
    QVERIFY(w);
    Messages::Test::answer(Messages::Ok, MaxFive);
    select(*w, {"AAA", "BBB", "C01", "C02", "C03", "C04"});
    QCOMPARE(selectedIds(*w), (QStringList{"BBB", "C01", "C02", "C03", "C04"}));
    QVERIFY(w->CmdOK->isEnabled());

    // The other modes take any number.
    const std::unique_ptr<DAZEntry> daz = open(QStringLiteral("DAZ"));
    select(*daz, {"AAA", "BBB", "C01", "C02", "C03", "C04"});
    QCOMPARE(selectedIds(*daz).size(), 6);
}

void TestDAZEntry::doubleClick_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("message");
    const QStringList all = returnIds();
    QTest::newRow("DAZ") << "DAZ"
                         << "C05" << all << "";
    QTest::newRow("GraphRet first row") << "GraphRet"
                                        << "AAA" << all.mid(0, 5) << MaxFive;
    QTest::newRow("GraphRet last row")
        << "GraphRet"
        << "C15" << QStringList{"AAA", "BBB", "C01", "C02", "C15"} << MaxFive;
    QTest::newRow("GraphRollRet") << "GraphRollRet"
                                  << "C05" << QStringList{"C05"}
                                  << "A maximum of 1 Portfolio may be selected.";
}

void TestDAZEntry::doubleClick()
{
    QFETCH(QString, mode);
    QFETCH(QString, pressed);
    QFETCH(QString, message);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    select(*w, {pressed}); // the click of the first press
    if (!message.isEmpty())
        Messages::Test::answer(Messages::Ok, message);
    w->PfList_DblClick();
    QTEST(selectedIds(*w), "selected");
    QVERIFY(!InSetup);
    if (mode == Mode::DAZ) {
        QCOMPARE(SelPfKey, QStringLiteral("AllPF"));
        QVERIFY(w->FrmComp->isEnabled());
        QCOMPARE(w->CboDt[1]->currentText(),
                 Common::formatDay(DbFixture::day("2022-12-31"), DateFmt));
    }
}

// Deselecting the last row empties both date lists and disables Report.
void TestDAZEntry::emptySelection()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    QVERIFY(w->CmdOK->isEnabled());
    select(*w, {});
    QCOMPARE(w->CboDt[0]->count(), 0);
    QCOMPARE(w->CboDt[1]->count(), 0);
    QVERIFY(!w->CmdOK->isEnabled());
    select(*w, {"BBB"});
    QCOMPARE(w->CboDt[0]->count(), 2);
    QVERIFY(w->CmdOK->isEnabled());
}

void TestDAZEntry::runExits_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("beg");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message"); // "" for a report
    QTest::addColumn<int>("end_");
    QTest::newRow("no selection") << "DAZ" << QStringList() << "12/31/2020"
                                  << "12/31/2021"
                                  << "A portfolio selection has not been made."
                                  << int(Entry::RunEnd::Stopped);
    QTest::newRow("dates reversed")
        << "DAZ" << QStringList{"BBB"} << "12/31/2021"
        << "06/30/2021"
        << "Ending Date must be later than Beginning Date" << int(Entry::RunEnd::Stopped);
    QTest::newRow("no date") << "DAZ" << QStringList{"BBB"} << "12/31/2020"
                             << "soon"
                             << "Invalid Date Entry" << int(Entry::RunEnd::Stopped);
    QTest::newRow("equal dates pass")
        << "DAZ" << QStringList{"BBB"} << "06/30/2021"
        << "06/30/2021"
        << "Insufficient data for selected portfolio(s)" << int(Entry::RunEnd::NoReport);
    // The portfolio the gain/loss report has no line for is named, with what it lacks (it was
    // left out without a word).
    QTest::newRow("no engine data")
        << "PfGainLoss" << QStringList{"BBB"} << "06/30/2021"
        << "06/30/2021"
        << "Insufficient data for selected report options\n\nBBB: no Balance that is not zero on "
           "or after the Beginning Date 06/30/2021 and before the Ending Date 06/30/2021"
        << int(Entry::RunEnd::NoReport);
    QTest::newRow("report") << "DAZ" << QStringList{"BBB"} << "12/31/2020"
                            << "06/30/2021"
                            << "" << int(Entry::RunEnd::Shown);
}

// Every way a run ends, with the report file replaced only by a report.
void TestDAZEntry::runExits()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, ids);
    QFETCH(QString, beg);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(int, end_);
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    select(*w, ids);
    w->CboDt[0]->setEditText(beg);
    w->CboDt[1]->setEditText(end);
    w->CmdOK->setEnabled(true);
    int windows = 0;
    w->runHooks.openReportWindow = [&windows] { return ++windows > 0; };
    const QString rpt = ReportOutput::reportFilePath();
    {
        QFile old(rpt);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old report\r\n");
    }
    if (!message.isEmpty())
        Messages::Test::answer(Messages::Ok, message);
    w->CmdOK_Click();
    QCOMPARE(int(w->lastRunEnd), end_);
    QCOMPARE(windows, message.isEmpty() ? 1 : 0);
    QCOMPARE(RptWinCount, windows);
    QCOMPARE(linesOf(rpt).first() == u"old report", !message.isEmpty());
    QVERIFY(!OpCancelled);
    QVERIFY(!ReportOutput::reportFileOpen());
    const bool reachedEnd = end_ != int(Entry::RunEnd::Stopped);
    if (mode == Mode::DAZ && reachedEnd) {
        QCOMPARE(LastBegDte, *Common::parseRegionalDate(beg));
        QCOMPARE(LastEndDte, *Common::parseRegionalDate(end));
    } else {
        QCOMPARE(LastBegDte, 0);
    }
}

// A database without portfolios stops the run before the selection is looked at.
void TestDAZEntry::noPortfolioEntries()
{
    m_db.reset();
    {
        DbFixture db(QStringLiteral("none.mdb"));
        FuncMode = Mode::DAZ;
        Entry::RunControls c;
        c.selectedIds = {QStringLiteral("AAA")};
        c.listRows = 1;
        c.dateLists = true;
        Messages::Test::answer(Messages::Ok, QStringLiteral("No Portfolio ID Entries"));
        QCOMPARE(Entry::runRequest(c, {}), Entry::RunEnd::Stopped);
        QCOMPARE(NumSelPf, 0);
    }
    m_db = std::make_unique<DbFixture>();
    fillDatabase(*m_db);
}

void TestDAZEntry::printedRuns_data()
{
    QTest::addColumn<bool>("titles");       // RepTitle holds a row
    QTest::addColumn<QStringList>("steps"); // answers in order: "setup-ok", "setup-cancel",
                                            // "print-cancel", "print-file"
    QTest::addColumn<QStringList>("shown"); // what ran, in order
    QTest::addColumn<bool>("printed");
    QTest::newRow("cancel print set-up, no titles")
        << false << QStringList{"print-cancel"} << QStringList{"print"} << false;
    QTest::newRow("print to file")
        << false << QStringList{"print-file"} << QStringList{"print"} << true;
    QTest::newRow("titles: cancel, back to setup, cancel")
        << true << QStringList{"setup-ok", "print-cancel", "setup-cancel"}
        << QStringList{"setup", "print", "setup"} << false;
    QTest::newRow("titles: cancel, then print")
        << true << QStringList{"setup-ok", "print-cancel", "setup-ok", "print-file"}
        << QStringList{"setup", "print", "setup", "print"} << true;
}

// Printed runs: Report Setup where titles ask for it, the print set-up, and a print file that
// only a finished report replaces.
void TestDAZEntry::printedRuns()
{
    QFETCH(bool, titles);
    QFETCH(QStringList, steps);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    const QString printFile = dir.filePath(QStringLiteral("report.prn"));
    {
        QFile old(printFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept\r\n");
    }
    if (titles) {
        RepTitleTbl.addNew();
        RepTitleTbl.setField(0, QStringLiteral("A title").leftJustified(60));
        RepTitleTbl.update();
    }
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    w->OptPrt[1]->setChecked(true);
    QStringList ran;
    w->runHooks.reportSetup = [&] {
        ran.append(QStringLiteral("setup"));
        OpCancelled = steps.takeFirst() == u"setup-cancel";
    };
    w->runHooks.printSetup = [&] {
        ran.append(QStringLiteral("print"));
        if (steps.takeFirst() == u"print-cancel") {
            OpCancelled = true;
            return;
        }
        ToPrinter = QStringLiteral("N");
        ToFile = QStringLiteral("Y");
        RptFile = printFile;
    };
    w->CmdOK_Click();
    QTEST(ran, "shown");
    QVERIFY(steps.isEmpty());
    QCOMPARE(w->lastRunEnd, printed ? Entry::RunEnd::Printed : Entry::RunEnd::Stopped);
    const QStringList lines = linesOf(printFile);
    QCOMPARE(lines.first() == u"kept", !printed);
    if (printed)
        QVERIFY(lines.size() > HdgLines);
    QVERIFY(!OpCancelled);
    QCOMPARE(RptWinOpen, 0);
    if (titles) {
        RepTitleTbl.moveFirst();
        RepTitleTbl.deleteRecord();
    }
}

// The report window a displayed run opened, if any.
static QWidget *shownReport()
{
    QWidget *report = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == u"HdRept" && top->isVisible())
            report = top;
    return report;
}

void TestDAZEntry::reportSetupAsTheHelpSays_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("composite");
    QTest::addColumn<bool>("titles");
    QTest::addColumn<bool>("setup");    // Report Setup comes before the print dialog
    QTest::addColumn<QString>("topic"); // the mode's Report Mode page
    QTest::addColumn<QString>("says");  // what that page says of the case
    const QString ror = QStringLiteral("Rate_of_Return_Report_-_Report_Mode");
    const QStringList two{"AAA", "BBB"};
    const QStringList one{"AAA"};
    QTest::newRow("rate of return, several")
        << "DAZ" << two << false << false << true << ror
        << "when several portfolios are printed each on its own";
    QTest::newRow("rate of return, a composite without titles")
        << "DAZ" << two << true << false << false << ror
        << "Without title lines a single portfolio and a composite report";
    QTest::newRow("rate of return, a composite with titles")
        << "DAZ" << two << true << true << true << ror
        << "when your database has report title lines";
    QTest::newRow("gain/loss, one without titles")
        << "PfGainLoss" << one << false << false << false << "Report_Mode"
        << "a single portfolio without title lines goes straight to the print dialog";
    QTest::newRow("gain/loss, several")
        << "PfGainLoss" << two << false << false << true << "Report_Mode"
        << "when several portfolios are printed";
    QTest::newRow("transaction listing, several")
        << "TranList" << two << false << false << true << "Transaction_Listing_-_Report_Mode"
        << "when several portfolios are listed";
    QTest::newRow("transaction listing, one without titles")
        << "TranList" << one << false << false << false << "Transaction_Listing_-_Report_Mode"
        << "a single portfolio without title lines goes straight to the print dialog";
    QTest::newRow("ID listing, several without titles")
        << "IDList" << two << false << false << false << "Portfolio_ID_Listing_-_Report_Mode"
        << "only when your database has report title lines, however many portfolios are listed";
}

// Whether Print goes through Report Setup, and what the mode's help page says of that case: the
// pages said Print always went through it (rate of return, gain/loss) or printed "directly"
// (the listings), while the run asks for it only with title lines or several portfolios, a
// composite and the ID listing never for the portfolios.
void TestDAZEntry::reportSetupAsTheHelpSays()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, ids);
    QFETCH(bool, composite);
    QFETCH(bool, titles);
    QFETCH(bool, setup);
    QFETCH(QString, topic);
    QFETCH(QString, says);
    if (titles) {
        RepTitleTbl.addNew();
        RepTitleTbl.setField(0, QStringLiteral("A title").leftJustified(60));
        RepTitleTbl.update();
    }
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    select(*w, ids);
    if (composite)
        w->ChkComp[0]->setChecked(true);
    w->OptPrt[1]->setChecked(true);
    bool setupShown = false;
    bool printShown = false;
    // Report Setup's OK, then Cancel when the cancelled print dialog leads back to it.
    w->runHooks.reportSetup = [&] {
        OpCancelled = setupShown;
        setupShown = true;
    };
    w->runHooks.printSetup = [&] {
        printShown = true;
        OpCancelled = true; // the print dialog cancelled: nothing is printed
    };
    w->CmdOK_Click();
    OpCancelled = false;
    // A run that displayed the report instead leaves no window behind for the tests after it.
    QWidget *shown = shownReport();
    if (shown)
        shown->close();
    QTRY_COMPARE(RptWinOpen, 0);
    if (titles) {
        RepTitleTbl.moveFirst();
        RepTitleTbl.deleteRecord();
    }
    QVERIFY2(!shown, "Print displayed the report");
    QVERIFY(printShown);
    QCOMPARE(setupShown, setup);
    const QString page = HelpText::topicText(topic);
    QVERIFY2(page.contains(says), qPrintable(topic + QStringLiteral(": ") + page));
}

// Without hooks of its own the window's Report runs the program's print set-up: the printer
// dialog, then the save dialog for a print file, and the report lands in that file.
void TestDAZEntry::printedRunThroughThePrintSetUp()
{
    QTemporaryDir dir;
    const QString printFile = dir.filePath(QStringLiteral("report.rpt"));
    VNCOM::setPrinterNames([] { return QStringList{QStringLiteral("Office")}; });
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    w->OptPrt[1]->setChecked(true);
    Dialogs::PrinterChoice choice;
    choice.printer = QStringLiteral("Office");
    choice.toFile = true;
    Dialogs::Test::answerPrinter(choice);
    Dialogs::Test::answerPath(printFile);
    w->CmdOK_Click();
    VNCOM::resetPrtSetup();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Printed);
    QCOMPARE(RptFile, printFile);
    QVERIFY(linesOf(printFile).size() > HdgLines);
    QCOMPARE(RptWinOpen, 0);
}

// A slot held by an open report window stays held over a new load; one that no window took is
// free again.
void TestDAZEntry::chartSlotsOverReload()
{
    std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {"AAA", "BBB"});
    w->runHooks.openReportWindow = [] { return true; };
    w->CmdOK_Click();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Shown);
    QVERIFY(ChartAvail);
    QVERIFY(ChartSlotUsed[1]);
    const auto kept = ChartVals[1];
    w->close();
    w = open(QStringLiteral("DAZ"));
    QVERIFY(ChartSlotUsed[1]);
    QCOMPARE(ChartVals[1], kept);
    QCOMPARE(ChartSlot, 2);

    // No window opens: the slot claimed for it is given back.
    w->runHooks.openReportWindow = [] { return false; };
    select(*w, {"AAA", "BBB"});
    w->CmdOK_Click();
    QVERIFY(!ChartSlotUsed[2]);
    QVERIFY(!ChartAvail);
}

// The window's run writes what the engine writes for the same request.
void TestDAZEntry::endToEnd()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {"AAA", "BBB"});
    w->OptDetail->setChecked(true);
    w->ChkTax->setChecked(true);
    const QString shownFile = runShown(*w);
    const QStringList fromWindow = linesOf(shownFile);
    QVERIFY(fromWindow.size() > HdgLines);

    RequestFixture::resetRunState();
    RequestFixture::RorRequest r;
    r.ids = {QStringLiteral("AAA"), QStringLiteral("BBB")};
    r.beg = DbFixture::day("2020-12-31");
    r.end = DbFixture::day("2021-12-31");
    r.detail = QStringLiteral("D");
    r.tax = true;
    RequestFixture::setRorRequest(r);
    EntryCtl.OptSummary = false;
    RptFile = ReportOutput::reportFilePath() + QStringLiteral(".direct");
    QVERIFY(ReportOutput::openReportFile(RptFile));
    VNROI::RunDazReport();
    QVERIFY(ReportOutput::endOutput());
    QCOMPARE(fromWindow, linesOf(RptFile));
    QVERIFY(ReportFixture::matchesGolden(QStringLiteral("detail_tax_two.txt"),
                                         FileHelpers::bytesOf(shownFile)));
    QVERIFY(fromWindow.join(u'\n').contains(QStringLiteral("AAA Alpha")));
}

// A report of several portfolios names each one it has no return for and why: in lines at the
// report's end when others are reported, in the closing message when none is. Both left them
// out without a word.
void TestDAZEntry::leftOutPortfolios_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("beg");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("leftOut"); // "ID  reason", in the list's order
    QTest::addColumn<bool>("reported");
    // What each portfolio lacks (the fixture's Balances above); the run named all three "fewer
    // than 2 Balance records between the dates, with one before the latest not zero".
    const QString noRecords = QStringLiteral("no records between the dates");
    QTest::newRow("every portfolio reported") << QStringList{"AAA", "BBB"} << "12/31/2020"
                                              << "12/31/2021" << QStringList() << true;
    QTest::newRow("one Balance between the dates")
        << QStringList{"AAA", "C01"} << "12/31/2020"
        << "12/31/2021"
        << QStringList{"C01  no Balance that is not zero on or after the Beginning Date "
                       "12/31/2020 and before the Ending Date 12/31/2021"}
        << true;
    QTest::newRow("records after the dates")
        << QStringList{"BBB", "C01", "C02"} << "12/31/2020"
        << "06/30/2021" << QStringList{"C01  " + noRecords, "C02  " + noRecords} << true;
    QTest::newRow("last Balance on the Beginning Date")
        << QStringList{"AAA", "C01"} << "12/31/2021"
        << "12/31/2022"
        << QStringList{"AAA  no Balance that is not zero after the Beginning Date 12/31/2021"}
        << true;
    QTest::newRow("none reported")
        << QStringList{"AAA", "C01"} << "06/30/2020"
        << "06/30/2021"
        << QStringList{"AAA  no Balance on the Ending Date 06/30/2021", "C01  " + noRecords}
        << false;
}

void TestDAZEntry::leftOutPortfolios()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, beg);
    QFETCH(QString, end);
    QFETCH(QStringList, leftOut);
    QFETCH(bool, reported);
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, ids);
    w->CboDt[0]->setEditText(beg);
    w->CboDt[1]->setEditText(end);
    if (!reported) {
        QStringList named;
        for (const QString &line : leftOut)
            named << QString(line).replace(QStringLiteral("  "), QStringLiteral(": "));
        Messages::Test::answer(Messages::Ok, "Insufficient data for selected portfolio(s)\n\n" +
                                                 named.join(u'\n'));
    }
    const QString shownFile = runShown(*w);
    QCOMPARE(shownFile.isEmpty(), !reported);
    if (!reported)
        return;
    QStringList lines = linesOf(shownFile);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString note = QStringLiteral("Not in this report (no return between the dates):");
    qsizetype at = -1;
    for (qsizetype k = 0; k < lines.size() && at < 0; ++k) {
        if (lines.at(k).trimmed() == note)
            at = k;
    }
    if (leftOut.isEmpty()) {
        QCOMPARE(at, -1);
        return;
    }
    QVERIFY2(at > 0, qPrintable(lines.join(u'\n')));
    // Each portfolio's reason wraps at the report's width.
    QCOMPARE(lines.mid(at + 1).join(u' ').simplified(), leftOut.join(u' ').simplified());
    for (const QString &line : lines.mid(at))
        QVERIFY2(line.trimmed().size() <= 80, qPrintable(line));
    // Those reported still are, each under its heading.
    const QString text = lines.join(u'\n');
    for (const QString &id : ids) {
        const bool left = std::any_of(leftOut.cbegin(), leftOut.cend(), [&id](const QString &l) {
            return l.startsWith(id + QStringLiteral("  "));
        });
        QCOMPARE(text.left(text.indexOf(note)).contains(id), !left);
    }
}

// The report window a run left on screen, if any.
// A displayed report opens its own report window, which takes the chart slot and gives it back
// when it closes.
void TestDAZEntry::reportWindow()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {"AAA", "BBB"});
    w->CmdOK_Click();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Shown);
    QWidget *report = shownReport();
    QVERIFY(report);
    QCOMPARE(RptWinOpen, 1);
    QVERIFY(ChartSlotUsed[1]);
    report->close();
    QTRY_COMPARE(RptWinOpen, 0);
    QVERIFY(!ChartSlotUsed[1]);
}

void TestDAZEntry::reportHelpTopic_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QString>("topic");
    // The report window's topic of each report kind the entry window runs.
    QTest::newRow("rate of return, a click") << "DAZ" << false << "Create_a_Rate_of_Return_Report";
    QTest::newRow("rate of return, Enter") << "DAZ" << true << "Create_a_Rate_of_Return_Report";
    QTest::newRow("transaction listing, a click")
        << "TranList" << false << "Create_a_Transaction_Listing";
    QTest::newRow("ID listing, Enter") << "IDList" << true << "Create_a_Portfolio_Data_Listing";
    QTest::newRow("gain/loss, a click")
        << "PfGainLoss" << false << "Create_a_Portfolio_Gain/Loss_Report";
}

// F1 in the report window a run opened shows the topic of the report kind, the run started
// with a click on Report or with Enter in the list and Enter on Report. The Report button gives
// up the focus while the run holds it disabled; the control that takes the focus meanwhile does
// not choose the report window's topic.
void TestDAZEntry::reportHelpTopic()
{
    QFETCH(QString, mode);
    QFETCH(bool, byKeys);
    QFETCH(QString, topic);
    HtmlHelp = true;
    QStringList shown;
    Common::setHelpNavigator([&shown](const QString &address) { shown << address; });
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The portfolio picked in the list, which takes the focus (and sets its own help id).
    w->PfList->setFocus(Qt::MouseFocusReason);
    select(*w, {"AAA"});
    if (byKeys) {
        QTest::keyClick(w->PfList, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->CmdOK));
        QTest::keyClick(w->CmdOK, Qt::Key_Return);
    } else {
        QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    }
    QWidget *report = shownReport();
    QVERIFY(report);
    report->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(report));
    QTest::keyClick(report->findChild<QWidget *>(QStringLiteral("Grid1")), Qt::Key_F1);
    Common::setHelpNavigator({});
    HtmlHelp = false;
    report->close();
    QTRY_COMPARE(RptWinOpen, 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().mid(shown.first().indexOf(u'#') + 1), topic);
}

void TestDAZEntry::reportCaptions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("heading");
    QTest::newRow("rate of return") << "DAZ"
                                    << "RATE of RETURN - Internal";
    QTest::newRow("transaction listing") << "TranList"
                                         << "Transaction Listing";
    QTest::newRow("ID listing") << "IDList"
                                << "Portfolio ID Listing";
    QTest::newRow("gain/loss") << "PfGainLoss"
                               << "Portfolio Gain/Loss Report";
}

// Each report kind's window is captioned with its own heading, also after a rate-of-return
// entry window was closed with "Rolling Period Average" ticked, and whatever mode a run since
// the window opened left behind (a B/D/W graph's): the window runs what its opener asked for.
void TestDAZEntry::reportCaptions()
{
    QFETCH(QString, mode);
    QFETCH(QString, heading);
    {
        const std::unique_ptr<DAZEntry> ror = open(QStringLiteral("DAZ"));
        QVERIFY(ror);
        select(*ror, {"AAA"});
        ror->ChkTrune->setChecked(true);
        ror->close();
    }
    const std::unique_ptr<DAZEntry> w = open(mode);
    QVERIFY(w);
    FuncMode = Mode::GrfPf;
    select(*w, {"AAA", "BBB"});
    w->CmdOK_Click();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Shown);
    QWidget *report = shownReport();
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), heading + QStringLiteral("  (Press Ctrl+C for calculator)"));
    report->close();
    QTRY_COMPARE(RptWinOpen, 0);
}

// A composite with cumulative returns runs the cumulative report: each member's line, then the
// composite's, for the year from the Beginning Date.
void TestDAZEntry::cumulativeComposite()
{
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {"AAA", "BBB"});
    w->ChkComp[0]->setChecked(true);
    w->OptYearly->setChecked(true);
    w->ChkCumBeg->setChecked(true);
    const QStringList lines = linesOf(runShown(*w));
    QStringList composite;
    for (const QString &line : lines)
        if (line.trimmed() == u"AAA BBB - Composite  Aggregate")
            composite.append(line);
    QCOMPARE(composite.size(), 1);
    // AAA: 1,000.00 to 1,210.00 with 100.00 put in on 15 June, 10.4435 %, capital 1,054.5205
    // (199 of 365 days left); BBB: 500.00 to 560.00, 12 %. Together 10.9441 %, annualized over
    // 365 days 10.9520 %.
    const QString row = lines.value(lines.indexOf(composite[0]) + 1);
    QVERIFY2(row.startsWith(u"12/31/20       1,500.00     12/31/21       1,770.00"),
             qPrintable(row));
    QCOMPARE(row.mid(63, 8), QStringLiteral("   10.94"));
    QCOMPARE(row.mid(72, 8), QStringLiteral("   10.95"));
    QCOMPARE(SelPfIDs, (std::vector<QString>{"cmp", "AAA", "BBB", "cmp"}));
}

VARNOLT_WINDOW_TEST_MAIN(TestDAZEntry)
#include "tst_dazentry.moc"

// Export > Portfolio Data shows no dates and checks the pair the last request left: after a run
// of reports of every kind, a refused request, and imports and undos that stage each record's
// date in the request dates, the export still runs. The imported records lie after the reports'
// Ending Date, so a record's date left behind as the Beginning Date would be refused.
void TestDAZEntry::exportAfterEarlierWork()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString lastStep;
    const auto ordered = [&lastStep] {
        return RptBegDte <= RptEndDte ? QString()
                                      : QStringLiteral("after %1: %2 > %3")
                                            .arg(lastStep)
                                            .arg(RptBegDte)
                                            .arg(RptEndDte);
    };
    struct Report
    {
        const char *name;
        std::function<void(DAZEntry &)> options;
    };
    const Report reports[] = {
        // No month of AAA or BBB has a Balance on both ends: the run names them in its message
        // (it opened a report window with nothing in it).
        {"monthly",
         [](DAZEntry &w) {
             w.OptMonthly->setChecked(true);
             Messages::Test::answer(Messages::Ok,
                                    QStringLiteral("Insufficient data for selected portfolio(s)"));
         }},
        {"extended", [](DAZEntry &w) { w.ChkExtended->setChecked(true); }},
        {"cumulative",
         [](DAZEntry &w) {
             w.ChkComp[0]->setChecked(true);
             w.OptYearly->setChecked(true);
             w.ChkCumBeg->setChecked(true);
         }},
        {"single", [](DAZEntry &) {}},
    };
    for (const Report &r : reports) {
        lastStep = QLatin1String(r.name);
        const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
        QVERIFY(w);
        select(*w, {"AAA", "BBB"});
        r.options(*w);
        runShown(*w);
        QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));
    }
    {
        lastStep = QStringLiteral("refused dates");
        const std::unique_ptr<DAZEntry> w = open(QStringLiteral("DAZ"));
        QVERIFY(w);
        select(*w, {"AAA"});
        w->CboDt[0]->setEditText(QStringLiteral("12/31/2021"));
        w->CboDt[1]->setEditText(QStringLiteral("06/30/2021"));
        Messages::Test::answer(Messages::Ok,
                               QStringLiteral("Ending Date must be later than Beginning Date"));
        w->CmdOK_Click();
        QCOMPARE(w->lastRunEnd, Entry::RunEnd::Stopped);
        QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));
    }

    auto main = std::make_unique<FakeMainForm>();
    // A user-defined import of two deposits in 2022 (ID, type, date mmddyy, amount, tax, memo)
    // and its undo, as the Import window runs them.
    const QString userFile = dir.filePath(QStringLiteral("bank.csv"));
    {
        QFile f(userFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("AAA,D,031522,100,,one\r\nBBB,D,061522,50,,two\r\n");
    }
    const ImportDefs::ImpLayout layout = ImportLayouts::bankCsv();
    lastStep = QStringLiteral("user-defined import");
    {
        const ImportStaging::Store staging;
        QVERIFY(staging.made());
        const ImportRun::PassResult staged =
            ImportRun::readFile(userFile, layout, 0, QString(), ImportRun::Pass::Stage);
        QCOMPARE(staged.valid(), 2);
        ImportStaging::PostPfs();
    }
    QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));
    lastStep = QStringLiteral("its undo");
    {
        const ImportUndo::UndoRun undoing(userFile);
        QCOMPARE(ImportRun::readFile(userFile, layout, 0, QString(), ImportRun::Pass::Undo).valid(),
                 2);
        QVERIFY(ImportUndo::finishUndo());
    }
    QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));

    // The same deposits in the transfer format, imported and undone.
    const QString transferFile = dir.filePath(QStringLiteral("flows.csv"));
    {
        QFile f(transferFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                "AAA,Alpha,03/15/2022,Deposit,100,0,one,\r\n"
                "BBB,Beta,06/15/2022,Deposit,50,0,two,\r\n");
    }
    lastStep = QStringLiteral("transfer import");
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(transferFile, false), TransferRun::Outcome::Completed);
    QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));
    lastStep = QStringLiteral("its undo");
    FuncMode = Mode::UndoJQTran;
    Messages::Test::answer(Messages::Ok, QStringLiteral("records were deleted"));
    QCOMPARE(TransferRun::runTransactions(transferFile, true), TransferRun::Outcome::Completed);
    QVERIFY2(ordered().isEmpty(), qPrintable(ordered()));
    main.reset();

    const qsizetype before = Messages::Test::shownTexts().size();
    const std::unique_ptr<DAZEntry> w = open(QStringLiteral("XPfID"));
    QVERIFY(w);
    select(*w, {"AAA"});
    w->CmdOK_Click();
    QCOMPARE(Messages::Test::shownTexts().mid(before), QStringList());
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Export);
}
