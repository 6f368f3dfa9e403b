// The report entry window's Portfolio Groups, the saved Report Design choice, F1 help, Esc and
// what closing keeps.
#include "app/state.h"
#include "common/listtext.h"
#include "common/ui/desktoptools.h"
#include "common/ui/groups.h"
#include "db/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Twenty portfolios "P01" to "P20" and "AB", each with two Balances.
QStringList allIds()
{
    QStringList ids = {QStringLiteral("AB")};
    for (int k = 1; k <= 20; ++k)
        ids.append(QStringLiteral("P%1").arg(k, 2, 10, QLatin1Char('0')));
    return ids;
}

using EntryFixture::selectedIds;

void select(DAZEntry &w, const QStringList &ids)
{
    EntryFixture::selectIds(w, ids);
}

// The stored fields 1 to 16 and the memo of a group row; empty when there is no such row.
QStringList storedRow(const QString &name)
{
    if (!MacroIDTbl.seek({name}))
        return {};
    QStringList fields;
    for (int f = 1; f <= Common::GroupMemoField; ++f)
        fields.append(MacroIDTbl.field(f).toString());
    return fields;
}

// Names the group in the combo as the user types it and presses Save.
void saveGroup(DAZEntry &w, const QString &name)
{
    w.CboMac->setEditText(name);
    w.CmdSave->click();
}

} // namespace

class TestEntryGroups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> m_db;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void groupRows_data();
    void groupRows();
    void saveOverName_data();
    void saveOverName();
    void saveNothingSelected();
    void deleteAfterOpening();
    void deleteGroup();
    void chooseGroup();
    void groupOverFiveInGraph();
    void nameLength();
    void designSetting_data();
    void designSetting();
    void designSavedOnClose();
    void helpKey_data();
    void helpKey();
    void escapeKeepsSelection();
    void graphKeepsSavedSelection();
    void strayCancelStillSaves();
    void exitButtonKeepsSavedSelection();
    void closingKeepsReportCharts();
    void exportClosing_data();
    void exportClosing();
};

void TestEntryGroups::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>();
    dao::Transaction t(TranDb);
    for (const QString &id : allIds()) {
        m_db->addPortfolio(id, QStringLiteral("Fund ") + id);
        m_db->addTran(id, "2021-12-31", "B", "100");
        m_db->addTran(id, "2022-12-31", "B", "105");
    }
    t.commit();
}

void TestEntryGroups::init()
{
    RequestFixture::resetRunState();
    ScreenFixture::setStandardScreen();
    InSetup = false;
    OpCancelled = false;
    HtmlHelp = true;
    while (MacroIDTbl.recordCount() > 0) {
        MacroIDTbl.moveFirst();
        MacroIDTbl.deleteRecord();
    }
    Settings::saveSetting(QStringLiteral("IDNameAcct"), QStringLiteral("0"));
}

void TestEntryGroups::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestEntryGroups::cleanupTestCase()
{
    m_db.reset();
}

void TestEntryGroups::groupRows_data()
{
    QTest::addColumn<int>("members");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field16");
    // In list order AB, P01, P02, ...: AB padded to three characters.
    QTest::newRow("16 members") << 16 << " "
                                << "AB "
                                << "P15";
    QTest::newRow("17 members: the 17th alone in the memo") << 17 << "P16"
                                                            << "AB "
                                                            << "P15";
    QTest::newRow("20 members: 12 characters in the memo") << 20 << "P16P17P18P19"
                                                           << "AB "
                                                           << "P15";
    QTest::newRow("2 members") << 2 << " "
                               << "AB "
                               << "";
}

// Save writes the selected IDs in list order, padded, into fields 1 to 16 and the memo.
void TestEntryGroups::groupRows()
{
    QFETCH(int, members);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, allIds().mid(0, members));
    saveGroup(*w, QStringLiteral(" Growth "));
    const QStringList row = storedRow(QStringLiteral("Growth"));
    QCOMPARE(row.size(), 17);
    QTEST(row.at(0), "field1");
    QTEST(row.at(15), "field16");
    QTEST(row.at(16), "memo");
    for (int f = members; f < 16; ++f)
        QCOMPARE(row.at(f), QString());
    QCOMPARE(CurGrpID, QStringLiteral("Growth"));
    QCOMPARE(w->CboMac->currentText(), QStringLiteral("Growth"));
    QVERIFY(w->CmdDel->isEnabled());
}

void TestEntryGroups::saveOverName_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes replaces the members") << true;
    QTest::newRow("No keeps the group") << false;
}

void TestEntryGroups::saveOverName()
{
    QFETCH(bool, yes);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {"P01", "P02"});
    saveGroup(*w, QStringLiteral("Pair"));
    select(*w, {"P05"});
    Messages::Test::answer(yes ? Messages::Yes : Messages::No,
                           QStringLiteral("Name in use - save new selections?"));
    saveGroup(*w, QStringLiteral("Pair"));
    QCOMPARE(storedRow(QStringLiteral("Pair")).mid(0, 2),
             yes ? (QStringList{"P05", ""}) : (QStringList{"P01", "P02"}));
    if (!yes)
        QCOMPARE(w->CboMac->currentText(), QString());
}

void TestEntryGroups::saveNothingSelected()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    select(*w, {});
    saveGroup(*w, QStringLiteral("Empty"));
    QVERIFY(storedRow(QStringLiteral("Empty")).isEmpty());
}

// Delete works only for a group chosen or saved in this window: right after the load it does
// nothing, even with the name typed.
void TestEntryGroups::deleteAfterOpening()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P01"});
        saveGroup(*w, QStringLiteral("Kept"));
        w->close();
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    w->CboMac->setEditText(QStringLiteral("Kept"));
    w->CmdDel_Click();
    QVERIFY(!storedRow(QStringLiteral("Kept")).isEmpty());
}

// Delete removes the chosen group without a question; the combo no longer offers it.
void TestEntryGroups::deleteGroup()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    select(*w, {"P01", "P03"});
    saveGroup(*w, QStringLiteral("Gone"));
    QVERIFY(w->CmdDel->isEnabled());
    w->CmdDel->click();
    QVERIFY(storedRow(QStringLiteral("Gone")).isEmpty());
    QCOMPARE(w->CboMac->findText(QStringLiteral("Gone")), -1);
    QVERIFY(!w->CmdSave->isEnabled());
}

// Choosing a group selects its members, in any mode, after the database was reopened by a new
// window; the date lists follow.
void TestEntryGroups::chooseGroup()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"AB", "P07", "P20"});
        saveGroup(*w, QStringLiteral("Three"));
        w->close();
    }
    for (const char *mode : {"DAZ", "TranList"}) {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QString::fromLatin1(mode));
        QVERIFY(w);
        InSetup = false;
        select(*w, {"P01"});
        const int item = w->CboMac->findText(QStringLiteral("Three"));
        QVERIFY(item >= 0);
        w->CboMac->setCurrentIndex(item);
        w->CboMac_Click();
        QCOMPARE(selectedIds(*w), (QStringList{"AB", "P07", "P20"}));
        QVERIFY(w->CmdDel->isEnabled());
        QCOMPARE(CurGrpID, QStringLiteral("Three"));
        if (mode == Mode::DAZ)
            QVERIFY(w->CboDt[1]->count() > 0);
        w->close();
    }
}

void TestEntryGroups::groupOverFiveInGraph()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, allIds().mid(0, 6));
        saveGroup(*w, QStringLiteral("Six"));
        w->close();
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("GraphRet"));
    QVERIFY(w);
    w->CboMac->setCurrentIndex(w->CboMac->findText(QStringLiteral("Six")));
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("A maximum of 5 Portfolios may be selected."));
    w->CboMac_Click();
    QCOMPARE(w->CboMac->currentIndex(), -1);
    QVERIFY(selectedIds(*w).size() <= 5);
}

// A name takes at most nine characters; the ninth moves the focus to Save.
void TestEntryGroups::nameLength()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->CboMac->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->CboMac->hasFocus());
    QVERIFY(!w->CmdSave->isEnabled());
    QTest::keyClicks(w->CboMac->lineEdit(), QStringLiteral("Portfolio"));
    QCOMPARE(w->CboMac->currentText(), QStringLiteral("Portfolio"));
    QVERIFY(w->CmdSave->hasFocus());
    w->CboMac->lineEdit()->setText(QStringLiteral("PortfolioGroup"));
    QCOMPARE(w->CboMac->currentText().size(), 9);
}

void TestEntryGroups::designSetting_data()
{
    QTest::addColumn<QString>("stored"); // "-" for a missing key
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("138") << "138" << QList<int>{1, 3, 8};
    QTest::newRow("81") << "81" << QList<int>{1, 8};
    QTest::newRow("none") << "" << QList<int>{};
    QTest::newRow("missing key") << "-" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
}

// Checking Extended Report shows the saved columns; clearing it saves the boxes.
void TestEntryGroups::designSetting()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, shown);
    Settings::saveSetting(QStringLiteral("OnChkDesign"), stored);
    if (stored == u"-")
        TestEnv::freshSettings();
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    w->ChkExtended->click();
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(w->ChkDesign[i]->isChecked(), shown.contains(i));
    QVERIFY(!w->ChkDesign[0]->isVisibleTo(w.get()));
    // The hidden "Since" box, whose state the Report button hands to the run, asks for no
    // column: the report printed one reading "N/A" for every portfolio.
    QVERIFY(!w->ChkDesign[0]->isChecked());
    w->ChkDesign[3]->setChecked(!w->ChkDesign[3]->isChecked());
    w->ChkExtended->click();
    QString expected;
    for (int i = 1; i <= 8; ++i)
        if (shown.contains(i) != (i == 3))
            expected += QString::number(i);
    QCOMPARE(Settings::getSetting(QStringLiteral("OnChkDesign")), expected);
}

// Closing with the design frame shown keeps the boxes.
void TestEntryGroups::designSavedOnClose()
{
    Settings::saveSetting(QStringLiteral("OnChkDesign"), QStringLiteral("12345678"));
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    w->ChkExtended->click();
    for (int i : {2, 4, 5, 6, 7})
        w->ChkDesign[i]->setChecked(false);
    w->close();
    QCOMPARE(Settings::getSetting(QStringLiteral("OnChkDesign")), QStringLiteral("138"));
}

void TestEntryGroups::helpKey_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("topic"); // "" the help start page
    QTest::newRow("show each portfolio") << "DAZ"
                                         << "ChkComp0"
                                         << "Rate_of_Return_Report_-_Composite_Report";
    QTest::newRow("calendar periods") << "DAZ"
                                      << "ChkCal"
                                      << "Calendar_Periods";
    QTest::newRow("group combo") << "DAZ"
                                 << "CboMac"
                                 << "Portfolio_Group";
    QTest::newRow("Save in IDList") << "IDList"
                                    << "CmdSave"
                                    << "Portfolio_ID_Listing_-_Portfolio_Selection";
    QTest::newRow("wild card") << "TranList"
                               << "TxtWild"
                               << "Portfolio_ID_Wild_Card_Entry";
    QTest::newRow("report mode in gain/loss") << "PfGainLoss"
                                              << "OptPrt1"
                                              << "Report_Mode";
    QTest::newRow("rolling average: no topic") << "DAZ"
                                               << "ChkTrune"
                                               << "";
}

// F1 opens the topic of the focused control's help context, and goes no further.
void TestEntryGroups::helpKey()
{
    QFETCH(QString, mode);
    QFETCH(QString, control);
    QFETCH(QString, topic);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(mode);
    QVERIFY(w);
    InSetup = false;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QWidget *target = w->findChild<QWidget *>(control);
    for (QWidget *c = target; c != w.get(); c = c->parentWidget())
        c->setEnabled(true);
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_F1);
    QVERIFY2(Common::lastHelpAddress().endsWith(QStringLiteral("Varnolt Help.htm#") + topic),
             qPrintable(Common::lastHelpAddress()));
}

// Esc closes the window; the next opening restores its selection.
void TestEntryGroups::escapeKeepsSelection()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P03", "P09"});
        QTest::keyClick(w->PfList, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(!OpCancelled);
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QCOMPARE(selectedIds(*w), (QStringList{"P03", "P09"}));
}

// Closing the total-return graph's window keeps the selection another mode saved.
void TestEntryGroups::graphKeepsSavedSelection()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P04"});
        w->close();
    }
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("GraphRet"));
        select(*w, {"P06", "P07"});
        w->close();
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QCOMPARE(selectedIds(*w), (QStringList{"P04"}));
}

// A cancel a run left behind does not stop the closing "DAZ" window from keeping its selection.
void TestEntryGroups::strayCancelStillSaves()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P11", "P12"});
        OpCancelled = true;
        w->close();
        OpCancelled = false;
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QCOMPARE(selectedIds(*w), (QStringList{"P11", "P12"}));
}

// The window's own cancel (its Exit button) keeps the saved selection as it was.
void TestEntryGroups::exitButtonKeepsSavedSelection()
{
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P02"});
        w->close();
    }
    {
        const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
        select(*w, {"P08"});
        w->CmdExit_Click();
        QVERIFY(OpCancelled);
        OpCancelled = false;
    }
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QCOMPARE(selectedIds(*w), (QStringList{"P02"}));
}

// Closing the entry window erases the run's chart store but not the entries of a slot an open
// report window holds.
void TestEntryGroups::closingKeepsReportCharts()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    select(*w, {"P01", "P02"});
    w->runHooks.openReportWindow = [] { return true; };
    w->CmdOK_Click();
    QVERIFY(ChartSlotUsed[1]);
    const auto kept = ChartVals[1];
    QVERIFY(!kept.empty());
    w->close();
    QCOMPARE(ChartVals[1], kept);
    QVERIFY(ChartVals[2].empty());
    ChartSlotUsed[1] = false;
}

void TestEntryGroups::exportClosing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("how"); // "box", "esc", "export"
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("XPfID close box") << "XPfID"
                                     << "box" << true;
    QTest::newRow("XPfTran close box") << "XPfTran"
                                       << "box" << true;
    QTest::newRow("PfGainLoss close box") << "PfGainLoss"
                                          << "box" << true;
    QTest::newRow("XPfID Esc") << "XPfID"
                               << "esc" << true;
    QTest::newRow("XPfTran Export") << "XPfTran"
                                    << "export" << false;
    QTest::newRow("DAZ close box") << "DAZ"
                                   << "box" << false;
}

// Closing an export or gain/loss window by its close box marks the request cancelled; the
// export's own closing does not.
void TestEntryGroups::exportClosing()
{
    QFETCH(QString, mode);
    QFETCH(QString, how);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(mode);
    QVERIFY(w);
    InSetup = false;
    if (how == u"box")
        w->close();
    else if (how == u"esc")
        QTest::keyClick(w.get(), Qt::Key_Escape);
    else
        w->CmdOK_Click();
    QVERIFY(!w->isVisible());
    QTEST(OpCancelled, "cancelled");
    OpCancelled = false;
}

VARNOLT_WINDOW_TEST_MAIN(TestEntryGroups)
#include "tst_entrygroups.moc"
