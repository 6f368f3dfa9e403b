// The multi-portfolio entry window: the rows a load lists, what each committed cell stores
// (Balances replaced, other records added once, memos kept up to date), the locked rows, the
// date, type, display and order controls, and a store that fails.
#include "transactions/ui/portfmult.h"

#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "platform/messages.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/storedrecords.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

namespace {

// Portfolios A (account AC-1), B (no account), C (account AC-3), Y (an allocation asset).
void addPortfolios(DbFixture &db)
{
    db.addPortfolio(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("AC-1"));
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Beta"));
    db.addPortfolio(QStringLiteral("C"), QStringLiteral("Gamma"), QStringLiteral("AC-3"));
    db.addPortfolio(QStringLiteral("Y"), QStringLiteral("Asset"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Account] = NULL WHERE NmeID = 'B'"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Allocation Code] = 'Y' WHERE NmeID = 'Y'"));
    NameInfoTbl.moveFirst();
}

std::unique_ptr<PortfMult> openWindow()
{
    FuncMode = Mode::PFMult;
    auto w = std::make_unique<PortfMult>();
    w->Form_Load();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

QStringList column(const PortfMult &w, int col)
{
    QStringList out;
    for (int r = 1; r < w.Grid1->Rows(); ++r)
        out.append(w.Grid1->TextMatrix(r, col));
    return out;
}

// The date box set as the spinner sets it: the grid is loaded for that date.
void setDate(PortfMult &w, const QString &date)
{
    w.TxtDt->setText(date);
}

void chooseType(PortfMult &w, int index)
{
    w.OptType[size_t(index)]->click();
}

void openCell(PortfMult &w, int row, int col)
{
    w.Grid1->setRow(row);
    w.Grid1->setCol(col);
    w.Grid1_Click();
}

void enter(PortfMult &w, const QString &text)
{
    w.Text1->setText(text);
    QTest::keyClick(w.Text1, Qt::Key_Return);
}

void answer(Messages::Answer a, const QString &text)
{
    Messages::Test::answer(a, text);
}

// A mouse click where grid cell (row, col) lies on screen, on whatever is there: the grid, or the
// cell editor when it covers that cell. At the cell's centre, which in an amount cell lies left of
// the right-aligned text.
void clickAt(PortfMult &w, int row, int col)
{
    const QRect cell =
        w.Grid1->visualRect(w.Grid1->model()->index(row - w.Grid1->FixedRows(), col));
    const QPoint inWindow = w.Grid1->viewport()->mapTo(&w, cell.center());
    QWidget *target = w.childAt(inWindow);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&w, inWindow));
}

// The date typed into the date box as a user types it, then Enter.
void typeDate(PortfMult &w, const QString &date)
{
    QTest::mouseClick(w.TxtDt, Qt::LeftButton);
    QTRY_VERIFY(w.TxtDt->hasFocus());
    w.TxtDt->selectAll();
    QTest::keyClicks(w.TxtDt, date);
    QTest::keyClick(w.TxtDt, Qt::Key_Return);
}

// Keys typed into whatever has the focus.
void typeKeys(const QString &keys)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, keys);
}

void pressKey(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// Portfolios P1 (with records before the dates the tests type) and P2 (none).
void addTwoPortfolios(DbFixture &db)
{
    db.addPortfolio(QStringLiteral("P1"), QStringLiteral("First"));
    db.addPortfolio(QStringLiteral("P2"), QStringLiteral("Second"));
    db.addTran("P1", "2024-11-30", "B", "1000");
    db.addTran("P1", "2024-12-15", "D", "100");
    NameInfoTbl.moveFirst();
}

} // namespace

class TestPortfMult : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { WindowTest::initProgram(); }
    void init()
    {
        WindowTest::initTest();
        DecSep = u'.';
        ThouSep = u',';
    }
    void cleanup() { WindowTest::cleanupTest(); }

    void onlyAllocationAssets();
    void listedPortfolios();
    void orders_data();
    void orders();
    void storedBalanceShown();
    void storedDepositsGiveRows();
    void storedSumsPastTheRange();
    void balanceReplaced();
    void deposits_data();
    void deposits();
    void depositBesideStored();
    void feeWithLinked();
    void lockedRows();
    void dateBox();
    void keysAtOpening();
    void typeOptionKeys();
    void oneWidthForEveryType();
    void storeFails();
    void typedSequence();
    void clickMovesEditorOnLaterDates();
    void editorOpening_data();
    void editorOpening();
    void leavingCell_data();
    void leavingCell();
    void closingWithTypedValue_data();
    void closingWithTypedValue();
    void reloadWithTypedValue_data();
    void reloadWithTypedValue();
    void wheelKeepsTypedValue();
    void feeBoxKeepsTypedValue();
    void refusedAmountKept_data();
    void refusedAmountKept();
    void thousandsSeparatorTyped_data();
    void thousandsSeparatorTyped();
    void separatorWithoutDigits_data();
    void separatorWithoutDigits();
};

void TestPortfMult::onlyAllocationAssets()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("Y"), QStringLiteral("Asset"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Allocation Code] = 'Y'"));
    answer(Messages::Ok, QStringLiteral("No non-'Allocation Asset' type portfolios."));
    auto w = openWindow();
    QVERIFY(OpCancelled);
    QVERIFY(!w->Grid1->isVisible());
    QVERIFY(w->isVisible());
    QVERIFY(!InSetup);
    QCOMPARE(Messages::Test::shown().first().icon, Messages::Information);
}

// Codes "N" and " " are listed, "Y" and Null are not; the account display shows a Null account
// as an empty cell and stores the row under its own ID.
void TestPortfMult::listedPortfolios()
{
    DbFixture db;
    addPortfolios(db);
    db.addPortfolio(QStringLiteral("D"), QStringLiteral("Delta"));
    db.addPortfolio(QStringLiteral("E"), QStringLiteral("Epsilon"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Allocation Code] = NULL WHERE NmeID='D'"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Allocation Code] = ' ' WHERE NmeID='E'"));
    auto w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Transactions - Add"));
    QCOMPARE(column(*w, 0), (QStringList{"A", "B", "C", "E"}));
    QCOMPARE(column(*w, 2), (QStringList{"Balance", "Balance", "Balance", "Balance"}));
    QCOMPARE(w->Grid1->TextMatrix(0, 4), QStringLiteral("Unrealized Tax"));
    QCOMPARE(w->TxtDt->text(), QStringLiteral("06/15/2026"));
    QCOMPARE(w->TxtDOW->text(), QStringLiteral("Monday"));

    w->OptDisplay[1]->click();
    QCOMPARE(w->Grid1->TextMatrix(0, 0), QStringLiteral("Account Number"));
    QCOMPARE(w->OptOrder[0]->text(), QStringLiteral("A&ccount Number"));
    // Ordered by account: the Null account first.
    QCOMPARE(column(*w, 0), (QStringList{"", "", "AC-1", "AC-3"}));
    QCOMPARE(column(*w, 1), (QStringList{"Beta", "Epsilon", "Alpha", "Gamma"}));
    QCOMPARE(w->rowPfId(1), QStringLiteral("B  "));
    openCell(*w, 1, 0);
    QCOMPARE(w->Grid1->Col(), 3);
    enter(*w, QStringLiteral("700"));
    QCOMPARE(StoredRecords::all(), QStringList{"'B  ' B 2026-06-15 700 0 others=0 ''"});
}

void TestPortfMult::orders_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QStringList>("names");
    // A is "Gamma", B "Beta", C "Alpha".
    QTest::newRow("ID") << 0 << false << QStringList{"Gamma", "Beta", "Alpha"};
    QTest::newRow("ID reversed") << 0 << true << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("name") << 1 << false << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("name reversed") << 1 << true << QStringList{"Gamma", "Beta", "Alpha"};
}

void TestPortfMult::orders()
{
    QFETCH(int, option);
    QFETCH(bool, reversed);
    QFETCH(QStringList, names);
    DbFixture db;
    addPortfolios(db);
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Name] = 'Gamma' WHERE NmeID = 'A'"));
    TranDb.execute(QStringLiteral("UPDATE NameInfo SET [Name] = 'Alpha' WHERE NmeID = 'C'"));
    auto w = openWindow();
    w->OptOrder[size_t(option)]->click();
    QCOMPARE(w->SortCode, option + 1);
    if (reversed)
        QTest::mouseDClick(w->OptOrder[size_t(option)], Qt::LeftButton);
    QCOMPARE(w->SortCode, reversed ? -(option + 1) : option + 1);
    QCOMPARE(column(*w, 1), names);
    QVERIFY(w->OptOrder[size_t(option)]->toolTip().startsWith(
        QStringLiteral("Double Click to reverse order by ")));
}

void TestPortfMult::storedBalanceShown()
{
    DbFixture db;
    addPortfolios(db);
    db.addTran("A", "2024-03-31", "B", "0", "0", "zero");
    db.addTran("C", "2024-03-31", "B", "1234.5", "-7.25", "  end of quarter ");
    auto w = openWindow();
    setDate(*w, QStringLiteral("3/31/2024"));
    QCOMPARE(w->TxtDt->text(), QStringLiteral("03/31/2024"));
    QCOMPARE(w->TxtDOW->text(), QStringLiteral("Sunday"));
    QCOMPARE(column(*w, 3), (QStringList{"0.00", "", "1,234.50"}));
    QCOMPARE(column(*w, 4), (QStringList{" ", "", "-7.25"}));
    QCOMPARE(column(*w, 5), (QStringList{"zero", "", "end of quarter"}));
}

void TestPortfMult::storedDepositsGiveRows()
{
    DbFixture db;
    addPortfolios(db);
    db.addTran("B", "2024-03-31", "D", "100", "", "first");
    db.addTran("B", "2024-03-31", "D", "200");
    db.addTran("B", "2024-03-31", "W", "300");
    auto w = openWindow();
    setDate(*w, QStringLiteral("03/31/2024"));
    chooseType(*w, 1);
    QCOMPARE(w->Grid1->Cols(), 5);
    QCOMPARE(w->Grid1->TextMatrix(0, 4), QStringLiteral("Memo"));
    QCOMPARE(column(*w, 0), (QStringList{"A", "B", "B", "B", "C"}));
    QCOMPARE(column(*w, 2), (QStringList{"Deposit", "Deposit", "Deposit", "Deposit", "Deposit"}));
    QCOMPARE(column(*w, 3), (QStringList{"", "", "100.00", "200.00", ""}));
    QCOMPARE(column(*w, 4), (QStringList{"", "", "first", "", ""}));
    QCOMPARE(w->Grid1->cellForeColor(3, 3), QColor(Qt::blue).rgba());
    QVERIFY(w->rowLocked(3));
    QVERIFY(!w->rowLocked(2));
}

// Typing over a stored Balance: one Balance stays, with the typed amount and tax in Cash and
// Cash Tax and every other amount 0; the tax and the memo rewrite the same record.
void TestPortfMult::balanceReplaced()
{
    DbFixture db;
    addPortfolios(db);
    const auto units = [](int n) { return dao::Value(Currency::fromUnits(n)); };
    TranDb.execute(QStringLiteral("INSERT INTO [Portf] VALUES ('A', ?, 'B', ?, ?, ?, ?, 0, 0, 0, "
                                  "0, ?, ?, ?, ?, 'old')"),
                   {dao::Value::fromDay(DbFixture::day("2024-03-31")), units(1), units(2), units(3),
                    units(4), units(5), units(6), units(7), units(8)});
    auto w = openWindow();
    setDate(*w, QStringLiteral("03/31/2024"));
    QCOMPARE(w->Grid1->TextMatrix(1, 3), QStringLiteral("10.00"));
    openCell(*w, 1, 3);
    QCOMPARE(w->Text1->text(), QStringLiteral("10.00"));
    enter(*w, QStringLiteral("1234.5"));
    QCOMPARE(w->Grid1->TextMatrix(1, 3), QStringLiteral("1,234.50"));
    QCOMPARE(w->Grid1->Col(), 4);
    // The tax and memo the row shows go with it.
    QCOMPARE(StoredRecords::all(), QStringList{"'A' B 2024-03-31 1234.5 26 others=0 'old'"});
    enter(*w, QStringLiteral("12"));
    QCOMPARE(StoredRecords::all(), QStringList{"'A' B 2024-03-31 1234.5 12 others=0 'old'"});
    enter(*w, QStringLiteral("quarter end"));
    QCOMPARE(StoredRecords::all(),
             QStringList{"'A' B 2024-03-31 1234.5 12 others=0 'quarter end'"});
    // The editor moved on to the next portfolio's amount.
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), 3);
    QVERIFY(w->Text1->isVisible());
}

void TestPortfMult::deposits_data()
{
    QTest::addColumn<QStringList>("steps"); // "amount:..." or "memo:..." in the order typed
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("amountCell");
    QTest::newRow("500 then a memo")
        << QStringList{"amount:500", "memo:monthly"}
        << QStringList{"'A  ' D 2026-06-15 500 0 others=0 'monthly'"} << "500.00";
    QTest::newRow("a memo then 500")
        << QStringList{"memo:monthly", "amount:500"}
        << QStringList{"'A  ' D 2026-06-15 500 0 others=0 'monthly'"} << "500.00";
    QTest::newRow("500 alone") << QStringList{"amount:500"}
                               << QStringList{"'A  ' D 2026-06-15 500 0 others=0 ''"} << "500.00";
    QTest::newRow("1234.5") << QStringList{"amount:1234.5"}
                            << QStringList{"'A  ' D 2026-06-15 1234.5 0 others=0 ''"} << "1,234.50";
    QTest::newRow("zero") << QStringList{"amount:0"} << QStringList{} << "";
    QTest::newRow("memo alone") << QStringList{"memo:later"} << QStringList{} << "";
}

void TestPortfMult::deposits()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stored);
    QFETCH(QString, amountCell);
    DbFixture db;
    addPortfolios(db);
    auto w = openWindow();
    chooseType(*w, 1);
    for (const QString &step : steps) {
        const bool amount = step.startsWith(QStringLiteral("amount:"));
        const bool onMemo = w->Text1->isVisible() && w->Grid1->Row() == 1 && w->Grid1->Col() == 4;
        if (amount || !onMemo)
            openCell(*w, 1, amount ? 3 : 4);
        if (!amount && !onMemo) {
            // The memo of a row without an amount is reached from the amount with Enter.
            QCOMPARE(w->Grid1->Col(), 3);
            QTest::keyClick(w->Text1, Qt::Key_Return);
            QCOMPARE(w->Grid1->Col(), 4);
        }
        enter(*w, step.section(u':', 1));
    }
    QCOMPARE(StoredRecords::all(), stored);
    QCOMPARE(w->Grid1->TextMatrix(1, 3), amountCell);
    QCOMPARE(w->rowLocked(1), !stored.isEmpty());
}

// A new Deposit of 500 beside a stored one of 500: the memo goes to the new record only.
void TestPortfMult::depositBesideStored()
{
    DbFixture db;
    addPortfolios(db);
    db.addTran("A", "2026-06-15", "D", "500", "", "stored");
    auto w = openWindow();
    chooseType(*w, 1);
    QCOMPARE(column(*w, 3), (QStringList{"", "500.00", "", ""}));
    openCell(*w, 1, 3);
    enter(*w, QStringLiteral("500"));
    enter(*w, QStringLiteral("typed"));
    QStringList records = StoredRecords::all();
    QCOMPARE(records, (QStringList{"'A' D 2026-06-15 500 null 'stored'",
                                   "'A  ' D 2026-06-15 500 0 others=0 'typed'"}));
    // Enter on the memo went on past the stored row to the next portfolio.
    QCOMPARE(w->Grid1->Row(), 3);
}

void TestPortfMult::feeWithLinked()
{
    DbFixture db;
    addPortfolios(db);
    auto w = openWindow();
    chooseType(*w, 3);
    QVERIFY(w->ChkFee->isVisible());
    QCOMPARE(w->ChkFee->text(),
             QStringLiteral("&Create Deposit/Withdrawal record in amount of Fee record also"));
    openCell(*w, 1, 3);
    QTest::keyClicks(w->Text1, QStringLiteral("-25"));
    QCOMPARE(w->Text1->text(), QStringLiteral("-25"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(StoredRecords::all(),
             (QStringList{"'A  ' D 2026-06-15 25 null null", // linked: no memo
                          "'A  ' F 2026-06-15 -25 0 others=0 ''"}));
    enter(*w, QStringLiteral("refund"));
    QCOMPARE(StoredRecords::all(), (QStringList{"'A  ' D 2026-06-15 25 null 'refund'",
                                                "'A  ' F 2026-06-15 -25 0 others=0 'refund'"}));
    // Unticked: the Fee alone.
    w->ChkFee->setChecked(false);
    openCell(*w, 2, 3);
    enter(*w, QStringLiteral("10"));
    QCOMPARE(StoredRecords::all().size(), 3);
}

void TestPortfMult::lockedRows()
{
    DbFixture db;
    addPortfolios(db);
    db.addTran("B", "2026-06-15", "W", "40");
    db.addTran("B", "2026-06-15", "W", "50");
    auto w = openWindow();
    chooseType(*w, 2);
    QCOMPARE(column(*w, 3), (QStringList{"", "", "40.00", "50.00", ""}));
    // A click on a stored row: the message, the focus on the type option.
    answer(Messages::Ok, QStringLiteral("Use Single Portfolio function to edit or delete record."));
    openCell(*w, 3, 4);
    QVERIFY(!w->Text1->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->OptType[2]);
    QCOMPARE(Messages::Test::shown().last().icon, Messages::Information);
    // Up and Down pass over the stored rows.
    openCell(*w, 2, 3);
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QCOMPARE(w->Grid1->Row(), 5);
    QVERIFY(w->Text1->isVisible());
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QCOMPARE(w->Grid1->Row(), 5);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 2);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 1);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 1);
    // Refused keys in a Withdrawal amount.
    answer(Messages::Ok, QStringLiteral("Positive entry required"));
    QTest::keyClick(w->Text1, Qt::Key_Minus);
}

void TestPortfMult::dateBox()
{
    DbFixture db;
    addPortfolios(db);
    db.addTran("A", "2025-01-01", "B", "77");
    auto w = openWindow();
    setDate(*w, QStringLiteral("12/31/2024"));
    w->TxtDt->setFocus();
    QTest::keyClick(w->TxtDt, Qt::Key_Up);
    QCOMPARE(w->TxtDt->text(), QStringLiteral("01/01/2025"));
    QCOMPARE(w->TxtDOW->text(), QStringLiteral("Wednesday"));
    QCOMPARE(w->Grid1->TextMatrix(1, 3), QStringLiteral("77.00"));
    w->UpDownDown->click();
    QCOMPARE(w->TxtDt->text(), QStringLiteral("12/31/2024"));
    QCOMPARE(w->Grid1->TextMatrix(1, 3), QString());

    // Typed without a year: that day of this year, or of last year when it lies ahead.
    w->TxtDt->setFocus();
    w->TxtDt->selectAll();
    QTest::keyClicks(w->TxtDt, QStringLiteral("1/1"));
    QVERIFY(w->DtTyped);
    w->Grid1->setFocus();
    QCOMPARE(w->TxtDt->text(), QStringLiteral("01/01/2026"));
    QCOMPARE(w->TxtDOW->text(), QStringLiteral("Thursday"));
    QTRY_VERIFY(w->Text1->isVisible()); // once the focus change is over
    QCOMPARE(w->Grid1->Row(), 1);
    QCOMPARE(w->Grid1->Col(), 3);
    w->TxtDt->setFocus();
    w->TxtDt->selectAll();
    QTest::keyClicks(w->TxtDt, QStringLiteral("12/24"));
    w->Grid1->setFocus();
    QCOMPARE(w->TxtDt->text(), QStringLiteral("12/24/2025"));
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1); // the editor opened for the new date

    // A date after today is taken after the notice.
    answer(Messages::Ok, QStringLiteral("Exercise Date entry is later than current system date."));
    w->TxtDt->setFocus();
    w->TxtDt->selectAll();
    QTest::keyClicks(w->TxtDt, QStringLiteral("7/4/2026"));
    w->Grid1->setFocus();
    QCOMPARE(w->TxtDt->text(), QStringLiteral("07/04/2026"));
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);

    // No date: "Invalid Date", today again, and the box keeps the focus with today selected, so
    // that the next date typed replaces it (a digit was refused or added to today's date).
    answer(Messages::Ok, QStringLiteral("Invalid Date"));
    w->TxtDt->setFocus();
    w->TxtDt->selectAll();
    QTest::keyClicks(w->TxtDt, QStringLiteral("13/45"));
    w->Grid1->setFocus();
    QCOMPARE(w->TxtDt->text(), QStringLiteral("06/15/2026"));
    QTRY_COMPARE(QApplication::focusWidget(), w->TxtDt);
    QCOMPARE(Messages::Test::shown().last().icon, Messages::Exclamation);
    QCOMPARE(w->TxtDt->selectedText(), QStringLiteral("06/15/2026"));
    typeKeys(QStringLiteral("3/1"));
    QCOMPARE(w->TxtDt->text(), QStringLiteral("3/1"));
}

// The window opens with the first row's Amount highlighted: keys typed at once land there (they
// went to the date box, which took them all). The date box takes a date's length and no more.
void TestPortfMult::keysAtOpening()
{
    DbFixture db;
    addPortfolios(db);
    auto w = openWindow();
    QCOMPARE(w->Grid1->Row(), 1);
    QCOMPARE(w->Grid1->Col(), 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Grid1);
    typeKeys(QStringLiteral("6"));
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(QStringLiteral("50"));
    QCOMPARE(w->Text1->text(), QStringLiteral("650"));
    pressKey(Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(1, 3), QStringLiteral("650.00"));
    QCOMPARE(w->TxtDt->text(), QStringLiteral("06/15/2026")); // today, untouched

    w->TxtDt->setFocus();
    w->TxtDt->selectAll();
    QTest::keyClicks(w->TxtDt, QStringLiteral("12/16/20252610002000"));
    QCOMPARE(w->TxtDt->text(), QStringLiteral("12/16/2025"));
}

// Down on the type options only moves the selection; Enter applies it.
void TestPortfMult::typeOptionKeys()
{
    DbFixture db;
    addPortfolios(db);
    auto w = openWindow();
    w->OptType[0]->setFocus();
    QTest::keyClick(w->OptType[0], Qt::Key_Down);
    QVERIFY(w->OptType[1]->isChecked());
    QCOMPARE(w->CurTranType, QStringLiteral("B"));
    QCOMPARE(w->Grid1->Cols(), 6);
    QTest::keyClick(w->OptType[1], Qt::Key_Return);
    QCOMPARE(w->CurTranType, QStringLiteral("D"));
    QCOMPARE(w->Grid1->Cols(), 5);
    QCOMPARE(w->Grid1->TextMatrix(1, 2), QStringLiteral("Deposit"));
}

// The window kept one width whatever the record type (it jumped between 858 and 756 pixels): the
// Fee and Tax box shows its whole caption, left of the Restore Scroll button, for every type.
void TestPortfMult::oneWidthForEveryType()
{
    DbFixture db;
    addPortfolios(db);
    auto w = openWindow();
    const int opened = w->width();
    const char *const names[] = {"Balance", "Deposit", "Withdrawal", "Fee", "Tax"};
    for (int type : {1, 2, 3, 4, 0, 3}) {
        chooseType(*w, type);
        const QString where = QStringLiteral("%1: window %2 px, opened at %3 px")
                                  .arg(QLatin1String(names[type]))
                                  .arg(w->width())
                                  .arg(opened);
        QVERIFY2(w->width() == opened, qPrintable(where));
        QCOMPARE(w->ChkFee->isVisible(), type == 3 || type == 4);
        // The widest caption, the one of an amount not typed yet.
        QVERIFY2(w->ChkFee->width() >= w->ChkFee->sizeHint().width(), qPrintable(where));
        QVERIFY2(w->ChkFee->geometry().right() < w->CmdScroll->geometry().left(),
                 qPrintable(where));
        QVERIFY2(w->CmdScroll->geometry().right() <= w->width(), qPrintable(where));
    }
}

// A Fee whose linked record the database refuses: the message, nothing stored, the typed amount
// kept in the cell and the editor, the row free for another try.
void TestPortfMult::storeFails()
{
    DbFixture db;
    addPortfolios(db);
    TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] "
                                  "WHEN NEW.[Tran Type] = 'W' "
                                  "BEGIN SELECT RAISE(ABORT, 'no withdrawals today'); END"));
    auto w = openWindow();
    chooseType(*w, 3);
    openCell(*w, 1, 3);
    answer(Messages::Ok, QStringLiteral("no withdrawals today"));
    enter(*w, QStringLiteral("25"));
    QCOMPARE(StoredRecords::all(), QStringList());
    QVERIFY(!w->rowLocked(1));
    QCOMPARE(w->Grid1->Col(), 3);
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(w->Text1->text(), QStringLiteral("25.00"));
    TranDb.execute(QStringLiteral("DROP TRIGGER refuse"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(StoredRecords::all().size(), 2);
}

// Typed with keys and clicks only: a date, P2's amount, Down on the last row (the editor stays on
// the tax), the tax, a click on P2's type cell (the editor opens on the amount), a click on the
// amount under the editor, a new amount. The window neither recurses nor appends to the amount:
// one Balance of 5,400.00 with a tax of 5,400.00 (by hand from the keys typed).
void TestPortfMult::typedSequence()
{
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    typeDate(*w, QStringLiteral("12/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    QCOMPARE(w->Grid1->Row(), 1);
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), 2);
    typeKeys(QStringLiteral("5400"));
    pressKey(Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("5,400.00"));
    QCOMPARE(w->Grid1->Col(), 4);
    pressKey(Qt::Key_Down);
    typeKeys(QStringLiteral("5400"));
    pressKey(Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(2, 4), QStringLiteral("5,400.00"));
    clickAt(*w, 2, 2);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Col(), 3);
    clickAt(*w, 2, 3);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text1->selectedText(), QStringLiteral("5,400.00"));
    typeKeys(QStringLiteral("5400"));
    pressKey(Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("5,400.00"));
    QCOMPARE(StoredRecords::all(),
             (QStringList{"'P1' B 2024-11-30 1000 null null", "'P1' D 2024-12-15 100 null null",
                          "'P2 ' B 2024-12-31 5400 5400 others=0 ''"}));
}

// Dates typed one after the other: after each, a click on P2's amount cell puts the editor there
// with the focus, and what is typed next is stored for that date.
void TestPortfMult::clickMovesEditorOnLaterDates()
{
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    const QStringList dates{"12/31/2024", "01/31/2025", "02/28/2025"};
    QStringList expected{"'P1' B 2024-11-30 1000 null null", "'P1' D 2024-12-15 100 null null"};
    int amount = 100;
    for (const QString &date : dates) {
        typeDate(*w, date);
        QTRY_VERIFY(w->Text1->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
        // The window manager's answer to a size the window set itself comes after the editor
        // opened: the editor keeps the focus, the date box does not take it.
        w->resize(w->width(), w->height() + 8);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), w->Text1);
        QVERIFY(w->Text1->isVisible());
        clickAt(*w, 2, 3);
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
        QCOMPARE(w->Grid1->Row(), 2);
        QCOMPARE(w->Grid1->Col(), 3);
        amount += 100;
        typeKeys(QString::number(amount));
        pressKey(Qt::Key_Return);
        const QDate day = QDate::fromString(date, QStringLiteral("MM/dd/yyyy"));
        expected.append(QStringLiteral("'P2 ' B %1 %2 0 others=0 ''")
                            .arg(day.toString(Qt::ISODate))
                            .arg(amount));
        QCOMPARE(StoredRecords::all(), expected);
    }
}

// How the editor opens on a cell that holds 5,400.00, and what the keys then do: a key typed on
// the grid replaces the text; F2, a click on the cell, and a click on the editor lying over it
// select the whole text, so that the first key replaces it.
void TestPortfMult::editorOpening_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cell"); // the amount cell after Enter
    QTest::newRow("typed on the grid") << "type"
                                       << "7"
                                       << "7.00";
    QTest::newRow("typed on the grid, several keys") << "type"
                                                     << "123.5"
                                                     << "123.50";
    QTest::newRow("F2") << "F2"
                        << ""
                        << "5,400.00";
    QTest::newRow("F2 then keys") << "F2"
                                  << "60"
                                  << "60.00";
    QTest::newRow("click on the cell") << "click"
                                       << "60"
                                       << "60.00";
    QTest::newRow("click on the editor over it") << "click editor"
                                                 << "60"
                                                 << "60.00";
}

void TestPortfMult::editorOpening()
{
    QFETCH(QString, how);
    QFETCH(QString, keys);
    QFETCH(QString, cell);
    DbFixture db;
    addTwoPortfolios(db);
    db.addTran("P2", "2024-12-31", "B", "5400");
    auto w = openWindow();
    typeDate(*w, QStringLiteral("12/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("5,400.00"));
    if (how == u"click editor") {
        clickAt(*w, 2, 1); // opens the editor on the amount
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
        clickAt(*w, 2, 3);
    } else if (how == u"click") {
        clickAt(*w, 2, 3);
    } else {
        // The grid has the focus on P2's amount, no editor open.
        w->OptDisplay[0]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!w->Text1->isVisible());
        w->Grid1->setRow(2);
        w->Grid1->setCol(3);
        w->Grid1->setFocus(Qt::BacktabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->Grid1);
        if (how == u"F2") {
            QTest::keyClick(w->Grid1, Qt::Key_F2);
        } else {
            QTest::keyClicks(w->Grid1, keys.left(1));
            typeKeys(keys.mid(1));
        }
    }
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), 3);
    if (how == u"type") {
        QCOMPARE(w->Text1->text(), keys);
    } else {
        QCOMPARE(w->Text1->selectedText(), QStringLiteral("5,400.00"));
        typeKeys(keys);
    }
    pressKey(Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(2, 3), cell);
}

// Each way out of a cell after an amount was typed: Withdrawal, 08/31/2024, 150 typed into one
// portfolio's Amount cell (the steps of a user who lost the amount on Tab). Every way stores a
// Withdrawal of 150 for that portfolio and shows 150.00 in the cell; Tab and Shift+Tab move the
// editor as Enter does (on to the Memo) or back (to the row above). The ways out of the window
// store nothing (closingWithTypedValue).
void TestPortfMult::leavingCell_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("row");       // the row the amount is typed into: P1 1, P2 2
    QTest::addColumn<int>("editorRow"); // where the editor is after it, 0 in the date box
    QTest::addColumn<int>("editorCol");
    QTest::newRow("Tab") << "Tab" << 1 << 1 << 4;
    QTest::newRow("Shift+Tab") << "Shift+Tab" << 2 << 1 << 3;
    QTest::newRow("Down") << "Down" << 1 << 2 << 3;
    QTest::newRow("Up") << "Up" << 2 << 1 << 3;
    // On the first row the editor stays in the row, on the memo: the stored amount is not edited
    // here again.
    QTest::newRow("Up on the first row") << "Up" << 1 << 1 << 4;
    QTest::newRow("Shift+Tab on the first row") << "Shift+Tab" << 1 << 1 << 4;
    QTest::newRow("click on another row") << "click row" << 1 << 2 << 3;
    QTest::newRow("click on the date box") << "click date" << 1 << 0 << 0;
}

void TestPortfMult::leavingCell()
{
    QFETCH(QString, way);
    QFETCH(int, row);
    QFETCH(int, editorRow);
    QFETCH(int, editorCol);
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    chooseType(*w, 2);
    typeDate(*w, QStringLiteral("08/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, row, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), row);
    typeKeys(QStringLiteral("150"));
    if (way == u"Tab")
        pressKey(Qt::Key_Tab);
    else if (way == u"Shift+Tab")
        QTest::keyClick(w->Text1, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (way == u"Down")
        pressKey(Qt::Key_Down);
    else if (way == u"Up")
        pressKey(Qt::Key_Up);
    else if (way == u"click row")
        clickAt(*w, 3 - row, 3);
    else
        QTest::mouseClick(w->TxtDt, Qt::LeftButton);

    const QString id = row == 1 ? QStringLiteral("P1 ") : QStringLiteral("P2 ");
    QStringList expected{"'P1' B 2024-11-30 1000 null null", "'P1' D 2024-12-15 100 null null"};
    expected.prepend(u'\'' + id + QStringLiteral("' W 2024-08-31 150 0 others=0 ''"));
    QCOMPARE(StoredRecords::all(), expected);
    QCOMPARE(w->Grid1->TextMatrix(row, 3), QStringLiteral("150.00"));
    QCOMPARE(w->Grid1->cellForeColor(row, 3), QColor(Qt::red).rgba());
    if (editorRow == 0) {
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtDt);
        QVERIFY(!w->Text1->isVisible());
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
        QCOMPARE(w->Grid1->Row(), editorRow);
        QCOMPARE(w->Grid1->Col(), editorCol);
        QVERIFY(w->Text1->isVisible());
    }
}

// The ways out of the window with a value typed and not yet stored: Balance, 11/30/2024, the
// value typed into the Amount cell of P2 (no record) or of P1 (its stored Balance of 1,000.00).
// Each way asks the window's question once; Yes closes the window and stores nothing, the stored
// Balance as it was; No keeps the window with the typed text, which a commit then stores. A value
// that would store nothing (none typed, the stored one typed again) closes without a question.
// (Esc, the close box, Exit and the main window's commands stored the typed value without a word,
// over a stored Balance too.)
void TestPortfMult::closingWithTypedValue_data()
{
    QTest::addColumn<QString>("way");    // "Esc", "close box", "Exit", "command" (main window)
    QTest::addColumn<int>("row");        // 1: P1 with its stored Balance, 2: P2 with none
    QTest::addColumn<QString>("typed");  // the keys typed into the Amount cell
    QTest::addColumn<int>("answer");     // to the question, -1 when none is asked
    QTest::addColumn<QString>("commit"); // after No: the key or click that stores the value
    QTest::addColumn<QString>("stored"); // the record of that row then ("" none)
    const int yes = Messages::Yes;
    const int no = Messages::No;
    const QString p1 = QStringLiteral("'P1' B 2024-11-30 1000 null null");
    QTest::newRow("Esc, new Balance") << "Esc" << 2 << "21,000" << yes << ""
                                      << "";
    QTest::newRow("Esc, over the stored Balance") << "Esc" << 1 << "5" << yes << "" << p1;
    QTest::newRow("close box, new Balance") << "close box" << 2 << "21,000" << yes << ""
                                            << "";
    QTest::newRow("close box, over the stored Balance")
        << "close box" << 1 << "5" << yes << "" << p1;
    QTest::newRow("Exit, over the stored Balance") << "Exit" << 1 << "5" << yes << "" << p1;
    QTest::newRow("command of the main window, over the stored Balance")
        << "command" << 1 << "5" << yes << "" << p1;
    QTest::newRow("Esc kept, Enter") << "Esc" << 1 << "5" << no << "Enter"
                                     << "'P1' B 2024-11-30 5 0 others=0 ''";
    QTest::newRow("close box kept, Tab") << "close box" << 2 << "21,000" << no << "Tab"
                                         << "'P2 ' B 2024-11-30 21000 0 others=0 ''";
    QTest::newRow("Exit kept, Up") << "Exit" << 2 << "21,000" << no << "Up"
                                   << "'P2 ' B 2024-11-30 21000 0 others=0 ''";
    QTest::newRow("Esc kept, click on another row") << "Esc" << 1 << "5" << no << "click"
                                                    << "'P1' B 2024-11-30 5 0 others=0 ''";
    QTest::newRow("Esc, nothing typed") << "Esc" << 2 << "" << -1 << ""
                                        << "";
    QTest::newRow("close box, the stored value typed again")
        << "close box" << 1 << "1,000.00" << -1 << "" << p1;
}

void TestPortfMult::closingWithTypedValue()
{
    QFETCH(QString, way);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, commit);
    QFETCH(QString, stored);
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    typeDate(*w, QStringLiteral("11/30/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, row, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(typed);
    const QString id = row == 1 ? QStringLiteral("P1") : QStringLiteral("P2");
    const auto rowRecords = [&id] {
        return StoredRecords::all().filter(
            QRegularExpression(QStringLiteral("^'%1 ?' B 2024-11-30").arg(id)));
    };
    const QStringList before = StoredRecords::all();
    if (answer >= 0)
        Messages::Test::answer(Messages::Answer(answer));
    if (way == u"Esc") {
        pressKey(Qt::Key_Escape);
    } else if (way == u"Exit") {
        QTest::mouseClick(w->CmdExit, Qt::LeftButton);
    } else if (way == u"command") {
        // As DAZMain::CloseChildForms closes the windows before a command.
        if (TypedEntries::mayClose(w.get()))
            w->close();
    } else {
        // The window system's close request, then the close it leads to when accepted.
        QCloseEvent request;
        QSpontaneKeyEvent::setSpontaneous(&request);
        qApp->notify(w.get(), &request); // sendEvent would clear the mark
        if (request.isAccepted())
            w->close();
    }
    QCOMPARE(Messages::Test::shownTexts(),
             answer < 0 ? QStringList{}
                        : QStringList{QStringLiteral(
                              "The window \"Transactions - Add\" holds entries that are not "
                              "saved.  Close it and lose them?")});
    QCOMPARE(StoredRecords::all(), before);
    if (answer != Messages::No) {
        QVERIFY(!w->isVisible());
        QCOMPARE(rowRecords(), stored.isEmpty() ? QStringList{} : QStringList{stored});
        return;
    }
    QVERIFY(w->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text1->text(), typed);
    QCOMPARE(w->Grid1->Row(), row);
    QCOMPARE(w->Grid1->Col(), 3);
    if (commit == u"Enter")
        pressKey(Qt::Key_Return);
    else if (commit == u"Tab")
        pressKey(Qt::Key_Tab);
    else if (commit == u"Up")
        pressKey(Qt::Key_Up);
    else
        clickAt(*w, 3 - row, 3);
    QCOMPARE(rowRecords(), QStringList{stored});
}

// A control that shows another grid (the date spinner, the date box's Up key, the record type,
// display and order options) with a value typed into P2's Amount on 11/30/2024 and not yet
// stored: "Accept this Record?" first. OK stores the value under the date and type still shown,
// then the control goes on; Cancel stores nothing, the controls show 11/30/2024, Balance, IDs in
// ID order again and the editor keeps the value, which Enter then stores on 11/30/2024. With
// nothing typed no question comes. (The spinner stored the value without a word and moved on to
// the next date; a click on an option stored it as a Balance and showed another grid.)
void TestPortfMult::reloadWithTypedValue_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to "Accept this Record?", -1 when none is asked
    const int ok = Messages::Ok;
    const int cancel = Messages::Cancel;
    for (const char *control : {"spinner up", "spinner down", "date box Up", "Deposit option",
                                "Account Number option", "Name order", "ID order double click"}) {
        QTest::addRow("%s, OK", control) << control << "4321" << ok;
        QTest::addRow("%s, Cancel", control) << control << "4321" << cancel;
    }
    QTest::newRow("spinner up, nothing typed") << "spinner up"
                                               << "" << -1;
    QTest::newRow("Deposit option, nothing typed") << "Deposit option"
                                                   << "" << -1;
}

void TestPortfMult::reloadWithTypedValue()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    typeDate(*w, QStringLiteral("11/30/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(typed);
    const QStringList before = StoredRecords::all();
    if (answer >= 0)
        Messages::Test::answer(Messages::Answer(answer), QStringLiteral("Accept this Record?"));
    if (control == u"spinner up") {
        QTest::mouseClick(w->UpDownUp, Qt::LeftButton);
    } else if (control == u"spinner down") {
        QTest::mouseClick(w->UpDownDown, Qt::LeftButton);
    } else if (control == u"date box Up") {
        // The value stays in the editor while the Fee box or an option has the keys; the date
        // box is reached from there without a click that would store it.
        w->OptType[0]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->OptType[0]);
        w->TxtDt->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->TxtDt);
        QCOMPARE(StoredRecords::all(), before);
        pressKey(Qt::Key_Up);
    } else if (control == u"Deposit option") {
        QTest::mouseClick(w->OptType[1], Qt::LeftButton);
    } else if (control == u"Account Number option") {
        QTest::mouseClick(w->OptDisplay[1], Qt::LeftButton);
    } else if (control == u"Name order") {
        QTest::mouseClick(w->OptOrder[1], Qt::LeftButton);
    } else {
        QTest::mouseDClick(w->OptOrder[0], Qt::LeftButton);
    }
    QCOMPARE(Messages::Test::shownTexts(),
             answer < 0 ? QStringList{} : QStringList{QStringLiteral("Accept this Record?")});
    const QString stored = QStringLiteral("'P2 ' B 2024-11-30 4321 0 others=0 ''");
    if (answer != Messages::Cancel) {
        QCOMPARE(StoredRecords::all().contains(stored), answer == Messages::Ok);
        // The control went on.
        if (control.startsWith(u"spinner") || control == u"date box Up")
            QCOMPARE(w->TxtDt->text(), control == u"spinner down" ? QStringLiteral("11/29/2024")
                                                                  : QStringLiteral("12/01/2024"));
        else if (control == u"Deposit option")
            QCOMPARE(w->CurTranType, QStringLiteral("D"));
        else if (control == u"Account Number option")
            QCOMPARE(w->Grid1->TextMatrix(0, 0), QStringLiteral("Account Number"));
        else
            QCOMPARE(w->SortCode, control == u"Name order" ? 2 : -1);
        return;
    }
    QCOMPARE(StoredRecords::all(), before);
    QCOMPARE(w->TxtDt->text(), QStringLiteral("11/30/2024"));
    QCOMPARE(w->TxtDOW->text(), QStringLiteral("Saturday"));
    QVERIFY(w->OptType[0]->isChecked());
    QVERIFY(w->OptDisplay[0]->isChecked());
    QVERIFY(w->OptOrder[0]->isChecked());
    QCOMPARE(w->SortCode, 1);
    QCOMPARE(w->CurTranType, QStringLiteral("B"));
    QCOMPARE(w->Grid1->TextMatrix(0, 0), QStringLiteral("ID"));
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text1->text(), typed);
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), 3);
    pressKey(Qt::Key_Return);
    QVERIFY(StoredRecords::all().contains(stored));
}

// The wheel over the grid scrolls it and stores nothing: the editor stays with its cell and the
// value typed, seen only where the grid shows the cell; a key typed brings the cell back into
// sight, Esc asks the window's question, and Enter stores the value on the date shown. (The
// wheel stored the value without a word and hid the editor.)
void TestPortfMult::wheelKeepsTypedValue()
{
    DbFixture db;
    for (int i = 0; i < 80; ++i)
        db.addPortfolio(QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Name"));
    NameInfoTbl.moveFirst();
    auto w = openWindow();
    typeDate(*w, QStringLiteral("11/30/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 1, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(QStringLiteral("4321"));
    QWidget *view = w->Grid1->viewport();
    const auto turn = [view](int notches) {
        const QPointF at = QRectF(view->rect()).center();
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    };
    // The editor lies wholly on its cell, unmasked, inside the grid's rows.
    const auto onItsCell = [&w, view] {
        const QRect rows(view->mapTo(w.get(), QPoint(0, 0)), view->size());
        const QRect cell(w->Grid1->visualRect(w->Grid1->currentIndex()).topLeft() +
                             view->mapTo(w.get(), QPoint(0, 0)),
                         w->Text1->size());
        return w->Text1->mask().isEmpty() && w->Text1->geometry() == cell && rows.contains(cell);
    };
    QVERIFY(onItsCell());
    turn(-1);
    QVERIFY(w->Grid1->TopRow() > 1);
    QCOMPARE(StoredRecords::all(), QStringList{});
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(w->Text1->text(), QStringLiteral("4321"));
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    // Out of sight, none of the editor shows over the grid's headings or another row.
    QVERIFY(!w->Text1->mask().isEmpty());
    QVERIFY(!w->Text1->mask().intersects(w->Text1->rect()));

    turn(1);
    QCOMPARE(w->Grid1->TopRow(), 1);
    QVERIFY(onItsCell());

    turn(-3);
    QVERIFY(!onItsCell());
    typeKeys(QStringLiteral("5"));
    QVERIFY(onItsCell());
    QCOMPARE(w->Text1->text(), QStringLiteral("43215"));

    turn(-3);
    Messages::Test::answer(Messages::No, QStringLiteral("holds entries that are not saved"));
    pressKey(Qt::Key_Escape);
    QVERIFY(w->isVisible());
    // The value asked about was brought into sight.
    QVERIFY(onItsCell());
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    pressKey(Qt::Key_Return);
    QCOMPARE(StoredRecords::all(),
             QStringList{QStringLiteral("'P00' B 2024-11-30 43215 0 others=0 ''")});
}

// The Fee box decides whether a Fee typed gets its linked Withdrawal: cleared after the amount
// was typed, the Fee is stored alone when the value is committed. (The click on the box stored
// the Fee with its Withdrawal, before the box was cleared.)
void TestPortfMult::feeBoxKeepsTypedValue()
{
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    chooseType(*w, 3);
    typeDate(*w, QStringLiteral("11/30/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(QStringLiteral("-12"));
    QVERIFY(w->ChkFee->isChecked());
    const QStringList before = StoredRecords::all();
    QTest::mouseClick(w->ChkFee, Qt::LeftButton);
    QVERIFY(!w->ChkFee->isChecked());
    QCOMPARE(StoredRecords::all(), before);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text1->text(), QStringLiteral("-12"));
    pressKey(Qt::Key_Return);
    QCOMPARE(StoredRecords::all().filter(QStringLiteral("'P2 '")),
             QStringList{QStringLiteral("'P2 ' F 2024-11-30 -12 0 others=0 ''")});
}

// An amount the check refuses ("1.2.", two decimal separators; the editor keeps at most two
// characters after the first) stays in the editor on its cell for correction, however the cell
// was left; nothing is stored until the corrected text is committed.
void TestPortfMult::refusedAmountKept_data()
{
    QTest::addColumn<int>("type"); // the type option: 0 Balance, 1 Deposit
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored"); // after the correction to 1.2, by hand
    QTest::newRow("Deposit amount, Enter")
        << 1 << 3 << int(Qt::Key_Return) << "'P2 ' D 2024-08-31 1.2 0 others=0 ''";
    QTest::newRow("Deposit amount, Tab")
        << 1 << 3 << int(Qt::Key_Tab) << "'P2 ' D 2024-08-31 1.2 0 others=0 ''";
    QTest::newRow("Deposit amount, Up")
        << 1 << 3 << int(Qt::Key_Up) << "'P2 ' D 2024-08-31 1.2 0 others=0 ''";
    QTest::newRow("Balance tax, Enter")
        << 0 << 4 << int(Qt::Key_Return) << "'P2 ' B 2024-08-31 500 1.2 others=0 ''";
}

void TestPortfMult::refusedAmountKept()
{
    QFETCH(int, type);
    QFETCH(int, col);
    QFETCH(int, key);
    QFETCH(QString, stored);
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    chooseType(*w, type);
    typeDate(*w, QStringLiteral("08/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    if (col == 4) {
        typeKeys(QStringLiteral("500"));
        pressKey(Qt::Key_Return);
        QTRY_COMPARE(w->Grid1->Col(), 4);
    }
    const QStringList before = StoredRecords::all();
    typeKeys(QStringLiteral("1.2."));
    answer(Messages::Ok, QStringLiteral("Data field entry is invalid."));
    pressKey(Qt::Key(key));
    QCOMPARE(StoredRecords::all(), before);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), col);
    QCOMPARE(w->Text1->text(), QStringLiteral("1.2."));
    // Corrected where it stands: the cursor to the end, the last character taken back.
    pressKey(Qt::Key_End);
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Return);
    QCOMPARE(StoredRecords::all().filter(QStringLiteral("'P2 '")), QStringList{stored});
}

// An amount typed as the window writes it is taken with its group separators, as in the
// single-portfolio window; a separator that groups no digits is refused with the check's word.
// The limit of every record is this window's too: a Balance over it is refused with the message
// of the single-portfolio window, and the typed text stays in the editor, whether the cell is
// left by Enter or by Tab.
void TestPortfMult::thousandsSeparatorTyped_data()
{
    QTest::addColumn<QChar>("decSep");
    QTest::addColumn<QChar>("thouSep");
    QTest::addColumn<int>("type"); // the type option: 0 Balance, 1 Deposit
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("way"); // "Enter" or "Tab"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored"); // "" nothing
    const QString max = QStringLiteral("Maximum Amount entry is 2,147,483,647.00");
    QTest::newRow("decimal point") << QChar(u'.') << QChar(u',') << 1 << "1,000.5"
                                   << "Enter"
                                   << ""
                                   << "'P2 ' D 2024-08-31 1000.5 0 others=0 ''";
    QTest::newRow("decimal comma") << QChar(u',') << QChar(u'.') << 1 << "1.000,5"
                                   << "Enter"
                                   << ""
                                   << "'P2 ' D 2024-08-31 1000.5 0 others=0 ''";
    QTest::newRow("as the window writes it") << QChar(u'.') << QChar(u',') << 0 << "2,500.00"
                                             << "Enter"
                                             << ""
                                             << "'P2 ' B 2024-08-31 2500 0 others=0 ''";
    QTest::newRow("group of two") << QChar(u'.') << QChar(u',') << 1 << "2,50"
                                  << "Enter"
                                  << "Data field entry is invalid."
                                  << "";
    QTest::newRow("maximum") << QChar(u'.') << QChar(u',') << 0 << "2,147,483,647.00"
                             << "Enter"
                             << ""
                             << "'P2 ' B 2024-08-31 2147483647 0 others=0 ''";
    QTest::newRow("balance over the limit, Enter")
        << QChar(u'.') << QChar(u',') << 0 << "3,000,000,000.00"
        << "Enter" << max << "";
    QTest::newRow("balance over the limit, Tab") << QChar(u'.') << QChar(u',') << 0 << "3000000000"
                                                 << "Tab" << max << "";
    QTest::newRow("past the money range")
        << QChar(u'.') << QChar(u',') << 0 << "12345678901234567890"
        << "Enter" << max << "";
}

void TestPortfMult::thousandsSeparatorTyped()
{
    QFETCH(QChar, decSep);
    QFETCH(QChar, thouSep);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    DecSep = decSep;
    ThouSep = thouSep;
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    chooseType(*w, type);
    typeDate(*w, QStringLiteral("08/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    typeKeys(typed);
    QCOMPARE(w->Text1->text(), typed);
    QVERIFY(Messages::Test::shown().isEmpty());
    if (!message.isEmpty())
        answer(Messages::Ok, message);
    pressKey(way == u"Tab" ? Qt::Key_Tab : Qt::Key_Return);
    QCOMPARE(Messages::Test::shownTexts(),
             message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(StoredRecords::all().filter(QStringLiteral("'P2 '")),
             stored.isEmpty() ? QStringList{} : QStringList{stored});
    if (stored.isEmpty()) {
        QVERIFY(w->isVisible());
        QCOMPARE(w->Text1->text(), typed);
        QCOMPARE(w->Grid1->Row(), 2);
        QCOMPARE(w->Grid1->Col(), 3);
    }
}

// An amount typed or pasted with a group separator where it can group no digits, in either
// convention: typed, the separator is refused at the key with "Numeric entry required" and the
// keys around it kept up to two decimals, as the single-portfolio window keeps them (the cell
// showed "2.50000"); pasted, the whole text is refused. Both were taken without a word.
void TestPortfMult::separatorWithoutDigits_data()
{
    QTest::addColumn<QChar>("decSep");
    QTest::addColumn<QChar>("thouSep");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("messages");
    const QStringList refused{QStringLiteral("Numeric entry required")};
    QTest::newRow("decimal point, typed") << QChar(u'.') << QChar(u',') << false << "2.500,00"
                                          << "2.50" << refused;
    QTest::newRow("decimal point, pasted") << QChar(u'.') << QChar(u',') << true << "2.500,00"
                                           << "" << refused;
    QTest::newRow("decimal comma, typed") << QChar(u',') << QChar(u'.') << false << "1,234.56"
                                          << "1,23" << refused;
    QTest::newRow("decimal comma, pasted") << QChar(u',') << QChar(u'.') << true << "1,234.56"
                                           << "" << refused;
    QTest::newRow("decimal comma, grouped amount pasted")
        << QChar(u',') << QChar(u'.') << true << "2.500,00"
        << "2.500,00" << QStringList{};
}

void TestPortfMult::separatorWithoutDigits()
{
    QFETCH(QChar, decSep);
    QFETCH(QChar, thouSep);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, editor);
    QFETCH(QStringList, messages);
    DecSep = decSep;
    ThouSep = thouSep;
    DbFixture db;
    addTwoPortfolios(db);
    auto w = openWindow();
    chooseType(*w, 1);
    typeDate(*w, QStringLiteral("08/31/2024"));
    QTRY_VERIFY(w->Text1->isVisible());
    clickAt(*w, 2, 3);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    for (const QString &m : messages)
        answer(Messages::Ok, m);
    if (pasted) {
        WindowTest::paste(w->Text1, input);
    } else {
        typeKeys(input);
    }
    QCOMPARE(Messages::Test::shownTexts(), messages);
    QCOMPARE(w->Text1->text(), editor);
    QCOMPARE(StoredRecords::all().filter(QStringLiteral("'P2 '")), QStringList{});
}

// Stored records whose amounts add up past the range of amounts, and below it: the load lists
// them, each cell whose sum is out of range reading "N/A".
void TestPortfMult::storedSumsPastTheRange()
{
    DbFixture db;
    addPortfolios(db);
    const QString third = QStringLiteral("300000000000000");
    const QString minus = QStringLiteral("-300000000000000");
    db.addAmounts("A", "2024-03-31", "B", {third, third, third, minus},
                  {minus, minus, minus, minus});
    db.addAmounts("C", "2024-03-31", "B", {third, third, third, third});
    db.addAmounts("B", "2024-03-31", "D", {third, third, third, third});
    db.addAmounts("B", "2024-03-31", "D", {minus, minus, minus, minus});
    auto w = openWindow();
    setDate(*w, QStringLiteral("03/31/2024"));
    QCOMPARE(column(*w, 3), (QStringList{"600,000,000,000,000.00", "", "N/A"}));
    QCOMPARE(column(*w, 4), (QStringList{"N/A", "", " "}));
    chooseType(*w, 1);
    QCOMPARE(column(*w, 0), (QStringList{"A", "B", "B", "B", "C"}));
    QCOMPARE(column(*w, 3), (QStringList{"", "", "N/A", "N/A", ""}));
}

VARNOLT_WINDOW_TEST_MAIN(TestPortfMult)
#include "tst_portfmult.moc"
