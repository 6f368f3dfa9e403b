// The listings run from the report entry window: the request as the window sets it, the report
// file it leaves for the report window, and the messages when nothing is listed.
#include "app/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "entry/ui/dazentry.h"
#include "platform/messages.h"
#include "report/output.h"
#include "report/reportfixture.h"
#include "report/state.h"
#include "reports/reportrun.h"
#include "support/dbfixture.h"
#include "support/requestfixture.h"
#include "support/testenv.h"
#include "support/ui/windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// Reads whatever report was written last to the report path. run() therefore calls it only after
// the window has asked for a report window; otherwise the listing of an earlier test could be
// taken for the new one.
QStringList reportLines()
{
    return ReportFixture::linesOf(FileHelpers::bytesOf(ReportOutput::reportFilePath()));
}

} // namespace

// Each test drives a real DAZEntry through run(), which plays the user: mode, portfolios, type and
// dates go in, the lines of the report file come out. The database is built once in initTestCase()
// and shared by the tests, so changing a record there shifts the figures several of them expect.
// Parts of the request live in globals such as FuncMode and TypeFilter, so init() resets the run
// state before each test, and some tests check those globals after run().
class TestListWindow : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that it is created in initTestCase() after TestEnv::isolate(), not
    // together with the test object.
    std::unique_ptr<DbFixture> m_db;
    // Opens the window for `mode`, selects `ids`, lets `adjust` set further controls and presses
    // Report; the lines of the report file, empty when no report window was asked for.
    QStringList run(const QString &mode, const QStringList &ids, const QString &type,
                    const QString &beg = QString(), const QString &end = QString(),
                    const std::function<void(DAZEntry &)> &adjust = {});

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void transactionListing();
    void memoScreen_data();
    void memoScreen();
    void nothingToList_data();
    void nothingToList();
    void idListing();
    void gainLoss();
    void gainLossAllBalances();
    void multiYear();
};

// The expected figures follow from these records. AAA goes from 1,000 to 1,700 with 1,000 paid in
// and 400 taken out, which leaves a gain of 100; CCC goes from 1,000 to 1,100 with no flows, a
// return of 10%; BBB has a single Balance.
void TestListWindow::initTestCase()
{
    TestEnv::isolate();
    m_db = std::make_unique<DbFixture>(QStringLiteral("listwin.mdb"));
    dao::Transaction t(TranDb);
    m_db->addPortfolio(QStringLiteral("AAA"), QStringLiteral("Alpha"), QStringLiteral("ACC-1"));
    m_db->addTran(QStringLiteral("AAA"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                  QStringLiteral("1000"), QStringLiteral("25"));
    m_db->addTran(QStringLiteral("AAA"), QStringLiteral("2024-02-15"), QStringLiteral("D"),
                  QStringLiteral("1000"), QString(), QStringLiteral("payroll"));
    m_db->addTran(QStringLiteral("AAA"), QStringLiteral("2024-03-10"), QStringLiteral("W"),
                  QStringLiteral("400"));
    m_db->addTran(QStringLiteral("AAA"), QStringLiteral("2024-03-31"), QStringLiteral("B"),
                  QStringLiteral("1700"));
    m_db->addPortfolio(QStringLiteral("CCC"), QStringLiteral("Gamma"));
    m_db->addTran(QStringLiteral("CCC"), QStringLiteral("2022-12-31"), QStringLiteral("B"),
                  QStringLiteral("1000"));
    m_db->addTran(QStringLiteral("CCC"), QStringLiteral("2023-12-31"), QStringLiteral("B"),
                  QStringLiteral("1100"));
    m_db->addPortfolio(QStringLiteral("BBB"), QStringLiteral("Beta"));
    m_db->addTran(QStringLiteral("BBB"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                  QStringLiteral("500"));
    t.commit();
}

void TestListWindow::init()
{
    RequestFixture::resetRunState();
    // Both flags are globals that outlive the window, so a value left by one test would reach the
    // next.
    InSetup = false;
    OpCancelled = false;
}

void TestListWindow::cleanup()
{
    TestEnv::checkUiScripts();
}

void TestListWindow::cleanupTestCase()
{
    m_db.reset();
}

// `adjust` runs after the portfolios, type and dates are set, so it can override any of them. An
// `end` passed without a `beg` is ignored.
QStringList TestListWindow::run(const QString &mode, const QStringList &ids, const QString &type,
                                const QString &beg, const QString &end,
                                const std::function<void(DAZEntry &)> &adjust)
{
    FuncMode.setText(mode);
    auto w = std::make_unique<DAZEntry>(FuncMode);
    // The unique_ptr owns the window; if it also deleted itself on closing, it would be freed
    // twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The marker line keeps a failed load apart from an empty listing, so tests that expect no
    // lines fail here instead of passing.
    if (!w->Form_Load())
        return {QStringLiteral("no window")};
    w->show();
    InSetup = true;
    // Rows are matched on their first three characters, so portfolio IDs in the fixture have to be
    // exactly three long.
    for (int row = 0; row < w->PfList->count(); ++row)
        w->PfList->item(row)->setSelected(ids.contains(w->PfList->item(row)->text().left(3)));
    InSetup = false;
    // Called by hand once InSetup is false again, when the whole selection is in place.
    w->PfList_Click();
    if (!type.isEmpty())
        w->CboType->setCurrentText(type);
    if (mode == Mode::DAZ)
        w->ChkMult->setChecked(true);
    // Without dates the window keeps its own defaults. Otherwise the text boxes and the date
    // combos get the same pair, so a test need not know which of them its mode uses.
    if (!beg.isEmpty()) {
        w->TxtBegDte->setText(beg);
        w->TxtEndDte->setText(end);
        w->CboDt[0]->setEditText(beg);
        w->CboDt[1]->setEditText(end);
    }
    if (adjust)
        adjust(*w);
    w->CmdOK->setEnabled(true);
    bool opened = false;
    // Replaces the opening of the report window: the assignment records the request and its value,
    // true, is the hook's answer.
    w->runHooks.openReportWindow = [&opened] { return opened = true; };
    w->CmdOK_Click();
    return opened ? reportLines() : QStringList();
}

// Withdrawals only, for the default dates: the date line is blank, the amounts keep their sign.
void TestListWindow::transactionListing()
{
    const QStringList lines =
        run(QStringLiteral("TranList"), {QStringLiteral("AAA")}, QStringLiteral("Withdrawal"));
    QCOMPARE(TypeFilter, QStringLiteral("W"));
    // QVERIFY leaves the test on failure, so the index below cannot run past the end of a short
    // report.
    QVERIFY(lines.size() > 6);
    QVERIFY(lines[1].trimmed().isEmpty());
    // contains() compares whole lines, so the padding to 80 columns is part of what is checked.
    QVERIFY(lines.contains(
        QStringLiteral("Withdrawal      03/10/2024          400.00").leftJustified(80)));
    QVERIFY(lines.contains(
        QStringLiteral("Total Withdrawals                   400.00").leftJustified(80)));
}

// "Screen by Memo" as the user sets it in the window screens the listed records.
void TestListWindow::memoScreen_data()
{
    // `option` is the index into OptMemo. The only memo in the fixture is "payroll": "ROLL" is
    // found inside it whatever the case, "Payroll" equals all of it, "pay" is only a part, and of
    // "pay bonus" the second string is missing.
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("listed");
    QTest::newRow("one string, other case") << 1 << "ROLL" << true;
    QTest::newRow("total memo") << 0 << "Payroll" << true;
    QTest::newRow("total memo, part only") << 0 << "pay" << false;
    QTest::newRow("strings, one missing") << 2 << "pay bonus" << false;
}

void TestListWindow::memoScreen()
{
    QFETCH(int, option);
    QFETCH(QString, entry);
    QFETCH(bool, listed);
    // The answer has to be queued before run(), because the message appears while CmdOK_Click() is
    // still working.
    if (!listed)
        Messages::Test::answer(
            Messages::Ok, QStringLiteral("No records meet entry screen setting requirements."));
    const QStringList lines = run(QStringLiteral("TranList"), {QStringLiteral("AAA")},
                                  QStringLiteral("ALL"), QString(), QString(), [&](DAZEntry &w) {
                                      // click() acts as the user does and has no effect on a
                                      // disabled box, hence the check that follows. A QVERIFY
                                      // failing in here leaves only the lambda; run() still goes
                                      // on.
                                      w.ChkAmt->click();
                                      QVERIFY(w.ChkAmt->isChecked());
                                      w.OptMemo[option]->setChecked(true);
                                      w.TxtAmt[0]->setText(entry);
                                  });
    if (!listed) {
        QVERIFY(lines.isEmpty());
        return;
    }
    // The memo starts at column 73, counted from 0, and its seven letters fill the line to 80.
    QVERIFY(lines.contains(
        QStringLiteral("Deposit         02/15/2024        1,000.00").leftJustified(73) +
        QStringLiteral("payroll")));
    // The type is "ALL", so only the memo screen can keep out AAA's withdrawal, which has no memo.
    // The trailing space limits the match to record lines.
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral("Withdrawal ")), qPrintable(line));
}

void TestListWindow::nothingToList_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("beg");
    QTest::addColumn<QString>("end");
    // The fixture holds only types B, D and W, so "Fee" matches nothing; the empty dates leave the
    // window's defaults.
    QTest::newRow("no fee") << "Fee"
                            << ""
                            << "";
    // AAA and BBB have records in 2024 only. CCC does have one on 12/31/2023, so adding it to the
    // selection would break this row.
    QTest::newRow("no record in the dates") << "ALL"
                                            << "01/01/2023"
                                            << "12/31/2023";
}

void TestListWindow::nothingToList()
{
    QFETCH(QString, type);
    QFETCH(QString, beg);
    QFETCH(QString, end);
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("No records meet entry screen setting requirements."));
    QVERIFY(run(QStringLiteral("TranList"), {QStringLiteral("AAA"), QStringLiteral("BBB")}, type,
                beg, end)
                .isEmpty());
}

void TestListWindow::idListing()
{
    const QStringList lines =
        run(QStringLiteral("IDList"), {QStringLiteral("AAA"), QStringLiteral("BBB")}, QString());
    QVERIFY(lines.size() > 7);
    QVERIFY(lines[7].startsWith(QStringLiteral("Alpha")));
    // The ID stands at column 48, with the account number below it in the same column. Beta was
    // added without an account, so its name line can be the last one.
    QCOMPARE(lines[7].mid(48, 3), QStringLiteral("AAA"));
    QCOMPARE(lines[8].mid(48, 5), QStringLiteral("ACC-1"));
    QVERIFY(lines.last().startsWith(QStringLiteral("Beta")));
}

// The gain/loss report of one portfolio over its two Balances.
void TestListWindow::gainLoss()
{
    const QStringList lines = run(QStringLiteral("PfGainLoss"), {QStringLiteral("AAA")}, QString(),
                                  QStringLiteral("01/31/2024"), QStringLiteral("03/31/2024"));
    QCOMPARE(RptHdg, QStringLiteral("Portfolio Gain/Loss Report"));
    // 1,700 less the opening 1,000 is a change of 700; 1,000 deposited less 400 withdrawn accounts
    // for 600 of it, leaving a gain of 100.
    QVERIFY(lines.contains(QStringLiteral("03/31/24         1,700.00            700.00            "
                                          "600.00             100.00")));
}

// "&All" takes every Balance record as a period.
void TestListWindow::gainLossAllBalances()
{
    const QStringList lines =
        run(QStringLiteral("PfGainLoss"), {QStringLiteral("AAA")}, QString(),
            QStringLiteral("01/31/2024"), QStringLiteral("03/31/2024"), [](DAZEntry &w) {
                QVERIFY(w.OptAll->isVisible());
                w.OptAll->click();
                QVERIFY(w.OptAll->isChecked());
            });
    // AAA has just two Balances, so the figures equal those of gainLoss(); the period globals are
    // what show that "All" took effect.
    QCOMPARE(PerFreq, 4);
    QCOMPARE(PerName, QStringLiteral("All Balance Records"));
    QCOMPARE(PerLtr, QStringLiteral("A"));
    QVERIFY(lines.contains(QStringLiteral("03/31/24         1,700.00            700.00            "
                                          "600.00             100.00")));
}

// The Multi-Year Report of one portfolio over one year.
void TestListWindow::multiYear()
{
    const QStringList lines = run(QStringLiteral("DAZ"), {QStringLiteral("CCC")}, QString(),
                                  QStringLiteral("12/31/2022"), QStringLiteral("12/31/2023"));
    QVERIFY(lines.size() > 7);
    // (1,100 - 1,000) / 1,000 gives 10.0. The two parts, 64 and 16 wide, make up the 80 columns.
    QVERIFY(lines.contains(QStringLiteral("2023             10.0").leftJustified(64) +
                           QStringLiteral("1,100.00").rightJustified(16)));
}

VARNOLT_WINDOW_TEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
