// The report entry window's option interlocks: what each click changes of the other controls and
// of the request state; the record types; the rolling lengths; a rolling-period average report
// run through the window.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "entry/ui/entryfixture.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "report/reportfixture.h"
#include "support/dbfixture.h"
#include "support/golden.h"
#include "support/requestfixture.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Turns an ISO date literal into the integer day number that DbFixture uses, so a test can compare
// it with ExtCols or pass it to Common::formatDay.
int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// Month-end Balances of 2024 from 31 Dec 2023 and a deposit and a withdrawal (the growth fund of
// the rolling report's golden files).
void addGrowthFund(DbFixture &db, const QString &id)
{
    // The index is the month: 0 is 31 Dec 2023, 1 is 31 Jan 2024 and 12 is 31 Dec 2024. The loop
    // below runs to 12, so the table must keep thirteen values.
    static const char *const values[] = {"10000", "10100", "11250", "11300", "11500",
                                         "11400", "11700", "11900", "12000", "11650",
                                         "11800", "12100", "12300"};
    db.addPortfolio(id, QStringLiteral("Growth Fund ") + id);
    // The day before the first of a month is the end of the month before, whatever its length: m =
    // 0 gives 2023-12-31, m = 2 gives 2024-02-29. The last argument grows by 25 a month, from 0 to
    // 300.
    for (int m = 0; m <= 12; ++m)
        db.addTran(id, QDate(2024, 1, 1).addMonths(m).addDays(-1).toString(Qt::ISODate),
                   QStringLiteral("B"), QLatin1String(values[m]), QString::number(m * 25));
    // Both records fall inside a month and explain part of its change in Balance. February rises
    // by 1150, from 10100 to 11250, of which 1000 is this deposit; September falls by 350, from
    // 12000 to 11650, with 500 withdrawn.
    db.addTran(id, QStringLiteral("2024-02-15"), QStringLiteral("D"), QStringLiteral("1000"));
    db.addTran(id, QStringLiteral("2024-09-15"), QStringLiteral("W"), QStringLiteral("500"));
}

} // namespace

// Each test opens its own DAZEntry in a given mode, works its controls, then reads back the
// controls and the program's global request state. The records are shared and built once, while
// the globals outlive a window, so init() puts them back. Qt Test pairs each slot with the one of
// the same name ending in _data and runs it once per row.
class TestEntryOptions : public QObject
{
    Q_OBJECT

private:
    // Owned for the whole run: made in initTestCase(), which the windows of the later tests depend
    // on, and released in cleanupTestCase().
    std::unique_ptr<DbFixture> m_db;
    void selectRows(DAZEntry &w, int rows);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void interlocks_data();
    void interlocks();
    void recordTypes_data();
    void recordTypes();
    void rollingLengths();
    void rollingLengthKeptWhenLeft_data();
    void rollingLengthKeptWhenLeft();
    void rollingReport();
    void multiYearWithoutAYear();
    void extendedReport();
};

void TestEntryOptions::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>();
    dao::Transaction t(TranDb);
    // The IDs matter to the tests. rollingReport() expects GRO in the first row, and the MID
    // portfolio is found by the start of its row text, so a new portfolio must not list ahead of
    // GRO or begin with MID.
    addGrowthFund(*m_db, QStringLiteral("GRO"));
    addGrowthFund(*m_db, QStringLiteral("INC"));
    // Balances at the middle of the year only: no 31 December for the Multi-Year lists.
    m_db->addPortfolio("MID", "Mid Year");
    m_db->addTran("MID", "2023-06-30", "B", "100");
    m_db->addTran("MID", "2024-06-30", "B", "110");
    addGrowthFund(*m_db, QStringLiteral("VAL"));
    t.commit();
}

void TestEntryOptions::init()
{
    // Qt Test calls init() before every data row as well as every test, so no row starts with the
    // widths, periods or flags that the row before it left in the globals.
    RequestFixture::resetRunState();
    ScreenFixture::setStandardScreen();
    InSetup = false;
    OpCancelled = false;
}

void TestEntryOptions::cleanup()
{
    // Runs after each data row too, including one that failed.
    TestEnv::checkUiScripts();
}

void TestEntryOptions::cleanupTestCase()
{
    m_db.reset();
}

// The first rows selected as the user would, one click at the end.
void TestEntryOptions::selectRows(DAZEntry &w, int rows)
{
    // Rows count from 0, so 2 selects rows 0 and 1; a number past the end of the list selects
    // every row.
    EntryFixture::select(w, [rows](int row) { return row < rows; });
}

// A row gives a window mode, the steps to take in order and what must hold after the last one.
// States between the steps are not checked, so an interlock that matters halfway needs a row of
// its own.
void TestEntryOptions::interlocks_data()
{
    QTest::addColumn<QString>("mode");
    // "select:n" the first n rows, "pick:ID" one row; "text:Name=value"; otherwise the control
    // named is clicked.
    QTest::addColumn<QStringList>("steps");
    // "Name" checked, "!Name" not checked, "Name:enabled|disabled|visible|hidden", "Name=text",
    // and globals "RptWidth=80", "CompOnly=1", "CompFlg=0", "PerFreq=1", "RollAvg=1",
    // "CmpdFreq=Annual", "help=3060", "ExtCols=1".
    QTest::addColumn<QStringList>("expect");
    // The two boxes exclude each other and the later click wins. CompFlg stays 1 because
    // composites are still wanted, now alone.
    QTest::newRow("composite only over show each")
        << "DAZ" << QStringList{"select:2", "ChkComp0", "ChkComp1"}
        << QStringList{"!ChkComp0", "ChkComp1", "CompOnly=1", "CompFlg=1"};
    // The second click on ChkComp1 does not bring back the ChkComp0 it had cleared, so both flags
    // end at 0.
    QTest::newRow("composite only cleared")
        << "DAZ" << QStringList{"select:2", "ChkComp0", "ChkComp1", "ChkComp1"}
        << QStringList{"!ChkComp0", "!ChkComp1", "CompOnly=0", "CompFlg=0"};
    QTest::newRow("to ending over from beginning")
        << "DAZ" << QStringList{"OptQuarterly", "ChkCumBeg", "ChkCumEnd"}
        << QStringList{"!ChkCumBeg", "ChkCumEnd", "PerFreq=2"};
    // Monthly clears the box but leaves it enabled, so the user can tick it again; the next row
    // differs in that Single also disables it.
    QTest::newRow("monthly clears the cumulative box")
        << "DAZ" << QStringList{"OptQuarterly", "ChkCumBeg", "OptMonthly"}
        << QStringList{"!ChkCumBeg", "ChkCumBeg:enabled", "ChkCal:enabled", "PerFreq=1"};
    // The boxes are cleared as well as disabled, so no option of the quarterly choice stays ticked
    // behind a greyed control.
    QTest::newRow("single disables the period options")
        << "DAZ" << QStringList{"OptQuarterly", "ChkCal", "ChkCumBeg", "OptSingle"}
        << QStringList{"!ChkCal", "ChkCal:disabled", "!ChkCumBeg", "ChkCumBeg:disabled",
                       "PerFreq=0"};
    // Opt132 depends on ChkTax here. Clearing the tax box while 132 is chosen must move both the
    // radio button and RptWidth to 80, or the request would keep a width the window no longer
    // offers.
    QTest::newRow("tax cleared selects 80")
        << "DAZ" << QStringList{"ChkTax", "Opt132", "ChkTax"}
        << QStringList{"Opt80", "Opt132:disabled", "RptWidth=80", "help=3060"};
    // Becoming available does not select it: 80 stays chosen until the user clicks 132.
    QTest::newRow("summary, tax, no extended: 132 available")
        << "DAZ" << QStringList{"ChkTax"} << QStringList{"Opt132:enabled", "!Opt132", "Opt80"};
    QTest::newRow("tax with detail leaves 132 disabled")
        << "DAZ" << QStringList{"OptDetail", "ChkTax"} << QStringList{"Opt132:disabled"};
    // The same rule as the row above, met in the other order: 132 is already chosen when Detail
    // makes it unavailable, so the choice has to fall back.
    QTest::newRow("detail with 132 switches to 80")
        << "DAZ" << QStringList{"ChkTax", "Opt132", "OptDetail"}
        << QStringList{"Opt80", "Opt132:disabled", "RptWidth=80"};
    // The design frame takes the place of the Beginning Date frame, and the period choice is
    // emptied as well as disabled. "ExtCols=1" stands for columns 1 and 8 both being switched on,
    // as interlocks() works it out.
    QTest::newRow("extended disables 132")
        << "DAZ" << QStringList{"ChkTax", "Opt132", "ChkExtended"}
        << QStringList{"Opt80",
                       "Opt132:disabled",
                       "RptWidth=80",
                       "FrmDesign:visible",
                       "FrmBegDte:hidden",
                       "OptAnn2",
                       "FrmPeriod:disabled",
                       "!OptSingle",
                       "help=3002",
                       "ExtCols=1"};
    // Turning it off restores the usual period and compounding choices, but not the 132 that was
    // chosen before: the width stays at 80.
    QTest::newRow("extended cleared: 132 available again, not chosen")
        << "DAZ" << QStringList{"ChkTax", "Opt132", "ChkExtended", "ChkExtended"}
        << QStringList{"Opt132:enabled", "!Opt132",  "FrmDesign:hidden",  "FrmBegDte:visible",
                       "OptSingle",      "OptAFreq", "FrmPeriod:enabled", "help=3000"};
    QTest::newRow("extended over multi-year")
        << "DAZ" << QStringList{"ChkMult", "ChkExtended"}
        << QStringList{"!ChkMult",         "ChkExtended", "FrmDesign:visible",
                       "FrmBegDte:hidden", "Opt80",       "OptDetail:enabled"};
    // Neither type stays checked while the frame is disabled, yet 132 is available, unlike with
    // Detail. The period frame is disabled but still shown.
    QTest::newRow("multi-year disables periods and type")
        << "DAZ" << QStringList{"ChkTax", "ChkMult"}
        << QStringList{"FrmPeriod:disabled", "FrmType:disabled", "!OptSummary",      "!OptDetail",
                       "OptDetail:disabled", "Opt132:enabled",   "FrmPeriod:visible"};
    // No 31 December: the lists are empty, and Report runs to say why (multiYearWithoutAYear).
    QTest::newRow("multi-year without a Beginning Date")
        << "DAZ" << QStringList{"pick:MID", "ChkMult"} << QStringList{"CmdOK:enabled", "CboDt0="};
    // The emptied groups must get a choice back, Single and Summary, since a radio group left
    // blank would give the request no period or type.
    QTest::newRow("multi-year cleared") << "DAZ" << QStringList{"ChkMult", "ChkMult"}
                                        << QStringList{"OptSingle", "OptSummary", "FrmType:enabled",
                                                       "OptDetail:enabled", "CmdOK:enabled"};
    // A name with nothing after the "=" expects empty text. The annualization frame is reused for
    // the length boxes under a new caption, and Report stays disabled because no length has been
    // entered.
    QTest::newRow("rolling average")
        << "DAZ" << QStringList{"ChkTrune"}
        << QStringList{"CmdOK:disabled",     "TxtTrune0:visible",
                       "TxtTrune0=",         "TxtTrune1=",
                       "TxtTrune2=",         "LblTrune2:visible",
                       "OptAnn0:hidden",     "FrmPeriod:disabled",
                       "FrmPerfAnn:enabled", "FrmPerfAnnLbl= Period Length",
                       "RollAvg=1"};
    QTest::newRow("rolling average cleared") << "DAZ" << QStringList{"ChkTrune", "ChkTrune"}
                                             << QStringList{"CmdOK:enabled",
                                                            "TxtTrune0:hidden",
                                                            "OptAnn0:visible",
                                                            "FrmPerfAnn:disabled",
                                                            "FrmPerfAnnLbl= DAZ Annualization",
                                                            "FrmPeriod:enabled",
                                                            "OptSingle",
                                                            "RollAvg=0"};
    // The later of the two report kinds wins. The period frame stays disabled, now on account of
    // the rolling average, and Report waits for a length.
    QTest::newRow("rolling over extended")
        << "DAZ" << QStringList{"ChkExtended", "ChkTrune"}
        << QStringList{"!ChkExtended", "FrmDesign:hidden", "FrmBegDte:visible",
                       "FrmPeriod:disabled", "CmdOK:disabled"};
    // Design boxes 1 to 3 are cleared and disabled together while box 4 keeps its tick.
    QTest::newRow("annualization of a year and more")
        << "DAZ" << QStringList{"ChkExtended", "OptAnn1"}
        << QStringList{"!ChkDesign1", "!ChkDesign2", "!ChkDesign3",    "ChkDesign1:disabled",
                       "ChkDesign4",  "OptAFreq",    "FrmFreq:enabled"};
    // Going back to all periods enables the boxes but does not remember their ticks, so the user
    // has to choose them again.
    QTest::newRow("all periods after it: boxes enabled, still cleared")
        << "DAZ" << QStringList{"ChkExtended", "OptAnn1", "OptAnn2"}
        << QStringList{"!ChkDesign1", "ChkDesign1:enabled", "ChkDesign3:enabled"};
    // Both radio buttons are cleared, but the CmpdFreq global keeps the last choice, Daily.
    QTest::newRow("no periods: no compounding chosen")
        << "DAZ" << QStringList{"ChkExtended", "OptDFreq", "OptAnn0"}
        << QStringList{"!OptDFreq", "!OptAFreq", "FrmFreq:disabled", "CmpdFreq=Daily"};
    QTest::newRow("gain/loss: tax sets only the help")
        << "PfGainLoss" << QStringList{"ChkTax"}
        << QStringList{"ChkTax", "help=2904", "Opt132:enabled", "Opt80"};
    QTest::newRow("gain/loss: all Balance records")
        << "PfGainLoss" << QStringList{"OptAll"} << QStringList{"OptAll", "PerFreq=4"};
    QTest::newRow("memo screen on")
        << "IDList" << QStringList{"ChkAmt"}
        << QStringList{"OptMemo1", "OptMemo0:enabled", "TxtAmt0:enabled", "help=3200"};
    // The text and the memo choice are entered first, so the row shows that switching the screen
    // off wipes them and does not merely disable them.
    QTest::newRow("memo screen off")
        << "IDList" << QStringList{"ChkAmt", "text:TxtAmt0=rent", "OptMemo2", "ChkAmt"}
        << QStringList{"!OptMemo0",         "!OptMemo1", "!OptMemo2",
                       "OptMemo2:disabled", "TxtAmt0=",  "TxtAmt0:disabled"};
    // The box starts ticked, so a single click turns cents off.
    QTest::newRow("cents") << "DAZ" << QStringList{"ChkCents"}
                           << QStringList{"!ChkCents", "InclCents=0"};
}

// Each click cascades through the handlers of the controls it changes, once per change.
void TestEntryOptions::interlocks()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expect);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(mode);
    QVERIFY(w);
    InSetup = false;
    for (const QString &step : steps) {
        // The prefix is seven characters long, so "select:2" leaves "2".
        if (step.startsWith(u"select:")) {
            selectRows(*w, step.mid(7).toInt());
        } else if (step.startsWith(u"pick:")) {
            EntryFixture::select(*w, [&w, id = step.mid(5)](int row) {
                return w->PfList->item(row)->text().startsWith(id);
            });
        } else if (step.startsWith(u"text:")) {
            // "text:TxtAmt0=rent" splits into the box name TxtAmt0 and the text rent. Only the
            // part up to a second "=" would be used. setText() emits textChanged but not
            // textEdited, unlike typed keys.
            const QStringList parts = step.mid(5).split(u'=');
            w->findChild<QLineEdit *>(parts.at(0))->setText(parts.at(1));
        } else {
            // QAbstractButton covers check boxes, radio buttons and push buttons alike. click()
            // does nothing on a disabled button, so a step that meets one leaves the window as it
            // was.
            auto *button = w->findChild<QAbstractButton *>(step);
            QVERIFY2(button, qPrintable(step));
            button->click();
        }
    }
    // The values are copied as text here, so this has to come after the last step. "help" is read
    // from the window, not a global, and ExtCols gives 1 only if columns 1 and 8 are both on.
    const QHash<QString, QString> globals = {
        {QStringLiteral("RptWidth"), QString::number(RptWidth)},
        {QStringLiteral("CompOnly"), QString::number(CompOnly)},
        {QStringLiteral("CompFlg"), QString::number(CompFlg)},
        {QStringLiteral("PerFreq"), QString::number(PerFreq)},
        {QStringLiteral("RollAvg"), QString::number(RollAvg)},
        {QStringLiteral("InclCents"), QString::number(InclCents)},
        {QStringLiteral("CmpdFreq"), CmpdFreq},
        {QStringLiteral("help"), QString::number(w->helpContext)},
        {QStringLiteral("ExtCols"), QString::number(ExtCols[1][1] && ExtCols[8][1])},
    };
    for (const QString &e : expect) {
        const QByteArray what = e.toLatin1();
        const qsizetype eq = e.indexOf(u'=');
        const qsizetype colon = e.indexOf(u':');
        // The "=" form is tested before the ":" form, and everything after the "=" counts,
        // including the leading space in "FrmPerfAnnLbl= Period Length".
        if (eq > 0) {
            const QString name = e.left(eq);
            const QString value = e.mid(eq + 1);
            // The globals are looked up first, then a line edit, a combo box and last a label.
            // findChild() returns null when the name belongs to another type, which lets the
            // search fall through.
            if (globals.contains(name)) {
                QVERIFY2(globals.value(name) == value,
                         qPrintable(e + QStringLiteral(" is ") + globals.value(name)));
            } else if (auto *edit = w->findChild<QLineEdit *>(name)) {
                QVERIFY2(edit->text() == value, what.constData());
            } else if (auto *combo = w->findChild<QComboBox *>(name)) {
                QVERIFY2(combo->currentText() == value, what.constData());
            } else {
                QVERIFY2(w->findChild<QLabel *>(name)->text() == value, what.constData());
            }
        } else if (colon > 0) {
            const QWidget *c = w->findChild<QWidget *>(e.left(colon));
            QVERIFY2(c, what.constData());
            const QString state = e.mid(colon + 1);
            // isEnabled() is also false when a parent is disabled, so an option inside a disabled
            // frame counts as disabled. isVisibleTo() asks whether the control would show with the
            // window, so the window itself need not be on screen.
            if (state == u"enabled" || state == u"disabled")
                QVERIFY2(c->isEnabled() == (state == u"enabled"), what.constData());
            else
                QVERIFY2(c->isVisibleTo(w.get()) == (state == u"visible"), what.constData());
        } else {
            const bool checked = !e.startsWith(u'!');
            // "!Opt132" looks up Opt132 and expects it unchecked.
            const auto *b = w->findChild<QAbstractButton *>(checked ? e : e.mid(1));
            QVERIFY2(b, what.constData());
            QVERIFY2(b->isChecked() == checked, what.constData());
        }
    }
    // It was set to false before the steps, so a handler that raises it during its cascade must
    // have lowered it again.
    QVERIFY(!InSetup);
}

void TestEntryOptions::recordTypes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("code");
    QTest::newRow("ALL") << "ALL"
                         << "ALL";
    QTest::newRow("Balance") << "Balance"
                             << "B";
    QTest::newRow("Deposit") << "Deposit"
                             << "D";
    QTest::newRow("Deposit/Withdrawal") << "Deposit/Withdrawal"
                                        << "DW";
    QTest::newRow("Bal/Dep/Withd") << "Bal/Dep/Withd"
                                   << "BDW";
    QTest::newRow("Fee") << "Fee"
                         << "F";
    QTest::newRow("Tax") << "Tax"
                         << "T";
    QTest::newRow("Withdrawal") << "Withdrawal"
                                << "W";
}

void TestEntryOptions::recordTypes()
{
    QFETCH(QString, item);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("TranList"));
    QVERIFY(w);
    // A combo box signals only a change of index. Moving to the last entry first makes the next
    // call a real change even for the item the window opens with; if the item is itself the last,
    // this line makes the change.
    w->CboType->setCurrentIndex(w->CboType->count() - 1);
    w->CboType->setCurrentIndex(w->CboType->findText(item));
    QTEST(TypeFilter, "code");
}

// A group holds one length; the Report button follows the box; a length past 32,767 months is
// refused.
void TestEntryOptions::rollingLengths()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    // Focus and typed keys need an active window, so the test waits for it before it touches a
    // box.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->ChkTrune->click();
    QVERIFY(!w->CmdOK->isEnabled());
    // Focuses the box and types over what it holds. Real key events are used so that the handlers
    // see each character arrive, as they do for the user.
    const auto typeInto = [&w](int box, const QString &text) {
        w->TxtTrune[box]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->TxtTrune[box]->hasFocus());
        w->TxtTrune[box]->selectAll();
        QTest::keyClicks(w->TxtTrune[box], text);
    };
    // Box 0 holds years, so 2 gives 2 x 12 = 24 months.
    typeInto(0, QStringLiteral("2"));
    QCOMPARE(RollMonths, 24);
    QVERIFY(w->CmdOK->isEnabled());
    // Typing in the months box empties the years box: the length becomes 5, not 24 + 5.
    typeInto(2, QStringLiteral("5"));
    QCOMPARE(w->TxtTrune[0]->text(), QString());
    QCOMPARE(RollMonths, 5);
    QVERIFY(w->CmdOK->isEnabled());
    w->TxtTrune[2]->clear();
    QVERIFY(!w->CmdOK->isEnabled());
    // The largest whole number of years that fits: 2730 x 12 = 32760, under the limit of 32,767.
    typeInto(0, QStringLiteral("2730"));
    QCOMPARE(w->TxtTrune[0]->text(), QStringLiteral("2730"));
    QCOMPARE(RollMonths, 32760);
    QVERIFY(w->CmdOK->isEnabled());
    // 2731 x 12 = 32772 is over the limit. The button goes grey while typing, and the message
    // comes only when the box is left.
    typeInto(0, QStringLiteral("2731"));
    QVERIFY(!w->CmdOK->isEnabled());
    // The answer is queued before the focus moves, since the move itself brings up the message.
    // Closing the message does not enable Report again.
    Messages::Test::answer(Messages::Ok, QStringLiteral("at most 32,767 months"));
    w->TxtTrune[1]->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->TxtTrune[1]->hasFocus());
    QVERIFY(!w->CmdOK->isEnabled());
}

// Years typed, then Tab or a click into another box of the group: the years stay, and so does the
// Report button; only typing into another box replaces the length.
void TestEntryOptions::rollingLengthKeptWhenLeft_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("years"); // the group's years box; quarters and months follow it
    QTest::addColumn<bool>("byClick");
    QTest::newRow("report, Tab") << "DAZ" << 0 << false;
    QTest::newRow("report, click") << "DAZ" << 0 << true;
    QTest::newRow("graph, Tab") << "GraphRollRet" << 3 << false;
    QTest::newRow("graph, click") << "GraphRollRet" << 3 << true;
}

void TestEntryOptions::rollingLengthKeptWhenLeft()
{
    QFETCH(QString, mode);
    QFETCH(int, years);
    QFETCH(bool, byClick);
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(mode);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // Only the report window has to switch its rolling boxes on first; the graph window offers its
    // group, boxes 3 to 5, from the start.
    if (mode == u"DAZ")
        w->ChkTrune->click();
    QLineEdit *const yearsBox = w->TxtTrune[years];
    QLineEdit *const months = w->TxtTrune[years + 2];
    yearsBox->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(yearsBox->hasFocus());
    QTest::keyClicks(yearsBox, QStringLiteral("3"));
    if (byClick) {
        QTest::mouseClick(months, Qt::LeftButton);
        QTRY_VERIFY(months->hasFocus());
    } else {
        QTest::keyClick(yearsBox, Qt::Key_Tab);
        // Where Tab lands is left open; it is enough that the years box has lost the focus. The
        // length must still be 3 x 12 = 36 months.
        QTRY_VERIFY(!yearsBox->hasFocus());
    }
    QCOMPARE(yearsBox->text(), QStringLiteral("3"));
    QCOMPARE(RollMonths, 36);
    QVERIFY(w->CmdOK->isEnabled());
    // Typing into the months box makes the length six months.
    QTest::mouseClick(months, Qt::LeftButton);
    QTRY_VERIFY(months->hasFocus());
    QTest::keyClicks(months, QStringLiteral("6"));
    QCOMPARE(yearsBox->text(), QString());
    QCOMPARE(RollMonths, 6);
    QVERIFY(w->CmdOK->isEnabled());
}

// "&Rolling Period Average" with six months over 2024 writes the rolling report of the engine's
// golden file.
void TestEntryOptions::rollingReport()
{
    // The regional formats and the clock of the engine's golden files.
    const QChar thousands = ThouSep;
    ThouSep = QChar(0);
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)));
    // A failed check returns from the test at once, so the guard, not a last statement, puts back
    // the separator and the clock for later tests.
    const auto restore = qScopeGuard([thousands] {
        ThouSep = thousands;
        Clock::setFixedNow(TestEnv::FixedNow);
    });
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    selectRows(*w, 1);
    QCOMPARE(w->PfList->selectedItems().first()->text().left(3), QStringLiteral("GRO"));
    // The dates are not set by the test: the window must offer the fund's first and last Balance
    // by itself, and the golden file covers just that range.
    QCOMPARE(w->CboDt[0]->currentText(), Common::formatDay(day("2023-12-31"), DateFmt));
    QCOMPARE(w->CboDt[1]->currentText(), Common::formatDay(day("2024-12-31"), DateFmt));
    w->ChkTrune->click();
    w->TxtTrune[2]->setText(QStringLiteral("6"));
    QVERIFY(w->CmdOK->isEnabled());
    QString shownFile;
    // The hook stands in for the report window. It notes the name of the report file at the moment
    // of showing, and its true result lets the run end as Shown.
    w->runHooks.openReportWindow = [&shownFile] {
        shownFile = RptFile;
        return true;
    };
    w->CmdOK_Click();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Shown);
    QCOMPARE(PerLtr, QStringLiteral("S"));
    const QStringList lines = ReportFixture::linesOf(FileHelpers::bytesOf(shownFile));
    // The lines are joined again with plain newlines and one at the end, so the comparison does
    // not hang on the line endings of the report file.
    QVERIFY(
        Golden::matches(QStringLiteral(VARNOLT_TEST_DATA "/../../engine/data/rolling_one80.txt"),
                        lines.join(QLatin1Char('\n')).toUtf8() + '\n'));
}

// "M&ulti-Year Report" for a portfolio without a 31 December Balance: the date lists stay empty,
// and Report says which portfolio has no year and why, as a report's closing message names those
// it leaves out. The button was greyed with no word why.
void TestEntryOptions::multiYearWithoutAYear()
{
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    EntryFixture::select(*w, [&w](int row) {
        return w->PfList->item(row)->text().startsWith(QStringLiteral("MID"));
    });
    w->ChkMult->click();
    QCOMPARE(w->CboDt[0]->count(), 0);
    QCOMPARE(w->CboDt[1]->count(), 0);
    QVERIFY(w->CmdOK->isEnabled());
    bool shown = false;
    // The hook is set although no report is expected, so that one opened by mistake is noticed.
    w->runHooks.openReportWindow = [&shown] {
        shown = true;
        return true;
    };
    // Queued before the click, because the message comes up while the click is still being
    // handled.
    Messages::Test::answer(Messages::Ok);
    QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    QVERIFY(!shown);
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::NoReport);
    // The whole list is compared, so a second message would fail the test as surely as a wrong
    // text.
    QCOMPARE(Messages::Test::shownTexts(),
             QStringList{QStringLiteral("Insufficient data for selected report options\n\nMID: "
                                        "no Balance on a year end")});
}

// "E&xtended Report" runs the extended report over the columns of the design boxes, from the
// Ending Date back.
void TestEntryOptions::extendedReport()
{
    // Saved before the window opens, which is when the design boxes are set from it. With this
    // value box 7 comes up ticked and box 8 does not.
    Settings::saveSetting(QStringLiteral("OnChkDesign"), QStringLiteral("127"));
    const std::unique_ptr<DAZEntry> w = EntryFixture::open(QStringLiteral("DAZ"));
    QVERIFY(w);
    selectRows(*w, 2);
    w->ChkExtended->click();
    QVERIFY(w->ChkDesign[7]->isChecked());
    QVERIFY(!w->ChkDesign[8]->isChecked());
    QString shownFile;
    w->runHooks.openReportWindow = [&shownFile] {
        shownFile = RptFile;
        return true;
    };
    w->CmdOK_Click();
    QCOMPARE(w->lastRunEnd, Entry::RunEnd::Shown);
    // The column dates count back from the Ending Date, 2024-12-31: one month for column 1, ten
    // years for column 7. The latter lies before the fund's first Balance in 2023, so the records
    // do not limit the dates.
    QCOMPARE(ExtCols[1][0], day("2024-11-30"));
    QCOMPARE(ExtCols[7][0], day("2014-12-31"));
    // The unticked box 8 leaves its column switched off.
    QCOMPARE(ExtCols[8][1], 0);
    const QString text =
        ReportFixture::linesOf(FileHelpers::bytesOf(shownFile)).join(QLatin1Char('\n'));
    QVERIFY(text.contains(QStringLiteral("Last")));
    QVERIFY(!ChartAvail); // the extended report never claims a chart slot
}

// The class is declared in this source file and not in a header, so its moc output has to be
// included after it.
VARNOLT_WINDOW_TEST_MAIN(TestEntryOptions)
#include "tst_entryoptions.moc"
