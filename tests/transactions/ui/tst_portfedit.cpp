// Cell editing in the single-portfolio transaction window: the entry of a record cell by cell,
// clicks on the grid, Up and Down, the question on leaving a changed record, Undo and the linked
// record box.
#include "transactions/ui/portf.h"

#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "platform/messages.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transactions/storedrecords.h"
#include "transactions/ui/multent.h"
#include "transactions/ui/portfwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

using PortfWindow::clickCell;
using PortfWindow::commit;
using PortfWindow::rowTexts;

void expect(const QString &text)
{
    Messages::Test::answer(Messages::Ok, text);
}

// The ways out of a cell, as a user takes them; "click row" clicks the amount of otherRow, which
// the test window's short grid shows (the entry row and the first stored row).
void leaveCell(Portf &w, const QString &way, int otherRow)
{
    if (way == u"Tab")
        QTest::keyClick(w.Text1, Qt::Key_Tab);
    else if (way == u"Shift+Tab")
        QTest::keyClick(w.Text1, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (way == u"Down")
        QTest::keyClick(w.Text1, Qt::Key_Down);
    else if (way == u"Up")
        QTest::keyClick(w.Text1, Qt::Key_Up);
    else if (way == u"click row") {
        const QRect cell =
            w.Grid1->visualRect(w.Grid1->model()->index(otherRow - w.Grid1->FixedRows(), 2));
        QVERIFY(w.Grid1->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (way == u"click ID box") {
        QVERIFY(w.TxtID->isVisible());
        QTest::mouseClick(w.TxtID, Qt::LeftButton);
    } else if (way == u"close")
        w.close();
    else if (way == u"Esc")
        QTest::keyClick(w.Text1, Qt::Key_Escape);
    else if (way == u"wheel") {
        QWidget *view = w.Grid1->viewport();
        const QPointF at = QRectF(view->rect()).center();
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    } else
        QFAIL("unknown way");
}

// A click on a grid cell with the mouse, as the user makes it (the editor's text written into
// its cell at the press); the cell must be in sight.
void mouseClickCell(Portf &w, int row, int col)
{
    const QRect cell =
        w.Grid1->visualRect(w.Grid1->model()->index(row - w.Grid1->FixedRows(), col));
    QVERIFY(w.Grid1->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, cell.center());
}

Currency storedCash(const char *date, const QString &type)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [Cash] FROM [Portf] WHERE [Tran Date] = ? AND [Tran Type] = ?"),
        {dao::Value::fromDay(DbFixture::day(date)), dao::Value(type)});
    return rs.eof() ? Currency() : rs.field(0).toCurrency();
}

// A new Withdrawal begun on the entry row: its type chosen, its date 08/31/2024 typed and
// entered, the editor moved on to the amount.
void startWithdrawal(Portf &w)
{
    w.OptType[2]->click();
    QTest::keyClicks(w.Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w.Text1, Qt::Key_Return);
}

} // namespace

class TestPortfEdit : public QObject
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

    void entryRoad_data();
    void entryRoad();
    void typedDeposit();
    void altKeyTypedAhead_data();
    void altKeyTypedAhead();
    void clicks();
    void memoBeforeDate();
    void leavingChangedRow_data();
    void leavingChangedRow();
    void pressKeepsEntry();
    void cancelKeepsEntry_data();
    void cancelKeepsEntry();
    void upDown();
    void upDownCancelled_data();
    void upDownCancelled();
    void badDateKeepsEditor();
    void undo();
    void chkFee_data();
    void chkFee();
    void cancelNegativeTax();
    void leavingCell_data();
    void leavingCell();
    void saveWhileNoticeOpen();
    void saveWhileTyping_data();
    void saveWhileTyping();
    void thousandsSeparatorTyped_data();
    void thousandsSeparatorTyped();
    void separatorWithoutDigits_data();
    void separatorWithoutDigits();
    void deleteKey_data();
    void deleteKey();
    void undoAfterLimit_data();
    void undoAfterLimit();
    void commandAfterCellMoved_data();
    void commandAfterCellMoved();
    void controlsSettleRecord_data();
    void controlsSettleRecord();
    void everyRouteAsks_data();
    void everyRouteAsks();
};

void TestPortfEdit::entryRoad_data()
{
    QTest::addColumn<int>("type");           // record-type option
    QTest::addColumn<QStringList>("before"); // texts committed first, cell by cell from the date
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("cell"); // the committed cell's text
    QTest::addColumn<int>("nextCol");  // current column afterwards
    QTest::addColumn<bool>("editorShown");

    const QStringList none;
    const QString max = QStringLiteral("Maximum Amount entry is 2,147,483,647.00");
    // Dates (today is 06/15/2026).
    QTest::newRow("date with year") << 1 << none << "3/5/2025" << none << "03/05/2025" << 2 << true;
    QTest::newRow("date without year") << 1 << none << "3/5" << none << "03/05/2026" << 2 << true;
    QTest::newRow("date without year after today")
        << 1 << none << "12/24" << none << "12/24/2025" << 2 << true;
    QTest::newRow("date after today")
        << 1 << none << "1/2/2027"
        << QStringList{"Exercise Date entry is later than current system date."} << "01/02/2027"
        << 2 << true;
    QTest::newRow("no date") << 1 << none << "13/45/2025" << QStringList{"Invalid Date Entry"} << ""
                             << 1 << true;
    // Amounts.
    const QStringList date{"3/5/2025"};
    QTest::newRow("amount blank") << 1 << date << "" << none << "" << 2 << true;
    QTest::newRow("deposit 0") << 1 << date << "0" << QStringList{"Positive Amount Required"} << ""
                               << 2 << false;
    QTest::newRow("balance 0") << 0 << date << "0" << none << "0.00" << 3 << true;
    QTest::newRow("deposit -25") << 1 << date << "-25" << none << "25.00" << 4 << true;
    QTest::newRow("fee -25") << 3 << date << "-25" << none << "-25.00" << 4 << true;
    QTest::newRow("deposit below 1") << 1 << date << ".5" << none << "0.50" << 4 << true;
    QTest::newRow("maximum") << 1 << date << "2147483647.00" << none << "2,147,483,647.00" << 4
                             << true;
    QTest::newRow("maximum and a cent, deposit")
        << 1 << date << "2147483647.01" << QStringList{max, "Positive Amount Required"} << "" << 2
        << false;
    QTest::newRow("maximum and a cent, balance")
        << 0 << date << "2,147,483,647.01" << QStringList{max} << "0.00" << 3 << true;
    QTest::newRow("twenty digits")
        << 1 << date << "12345678901234567890" << QStringList{max} << "" << 2 << true;
    // Tax (a Balance: date, amount, tax).
    const QStringList dateAmount{"3/5/2025", "100"};
    QTest::newRow("tax blank") << 0 << dateAmount << "" << none << " " << 4 << true;
    QTest::newRow("tax negative") << 0 << dateAmount << "-12.5" << none << "-12.50" << 4 << true;
    QTest::newRow("tax thousands") << 0 << dateAmount << "1234" << none << "1,234.00" << 4 << true;
}

void TestPortfEdit::entryRoad()
{
    QFETCH(int, type);
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, cell);
    QFETCH(int, nextCol);
    QFETCH(bool, editorShown);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[type]->click();
    QCOMPARE(w->Grid1->Row(), 1);
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
    for (const QString &t : before)
        commit(*w, t);
    const int col = w->Grid1->Col();
    for (const QString &m : messages)
        expect(m);
    commit(*w, text);
    QCOMPARE(w->Grid1->TextMatrix(1, col), cell);
    QCOMPARE(w->Grid1->Col(), nextCol);
    QCOMPARE(w->Text1->isVisible(), editorShown);
    QVERIFY(w->RecChanged);
    if (text.isEmpty() && col == 2)
        QVERIFY(!w->CmdOK->isEnabled());
}

// A Deposit from the keyboard alone: the option, the date, the amount, the memo, OK.
void TestPortfEdit::typedDeposit()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    // The arrow selects the option without starting an entry; Enter starts it.
    w->OptType[0]->setFocus();
    QTest::keyClick(w->OptType[0], Qt::Key_Right);
    QVERIFY(w->OptType[1]->isChecked());
    QCOMPARE(w->Grid1->TextMatrix(1, 0), QStringLiteral("Balance"));
    QVERIFY(!InSetup);
    QTest::keyClick(w->OptType[1], Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(1, 0), QStringLiteral("Deposit"));
    QCOMPARE(w->Grid1->cellForeColor(1, 0), QColor(Qt::blue).rgba());
    QCOMPARE(w->helpContext(), Portf::HelpAddRecords);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, QStringLiteral("3/5"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 2);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QVERIFY(w->Text1->toolTip().endsWith(QStringLiteral(" Negative Amount values not allowed.")));
    // A third decimal is dropped as it is typed.
    QTest::keyClicks(w->Text1, QStringLiteral("1234.567"));
    QCOMPARE(w->Text1->text(), QStringLiteral("1234.56"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 4);
    QTest::keyClicks(w->Text1, QStringLiteral("first"));
    Messages::Test::answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    // Stored: the grid shows it among the records, and the entry row starts again.
    QCOMPARE(rowTexts(*w, 2), (QStringList{"Deposit", "03/05/2026", "1,234.56", "", "first"}));
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "", "", "", ""}));
    QVERIFY(!w->RecChanged);
    const Messages::Box box = Messages::Test::shown().last();
    QCOMPARE(box.buttons, Messages::OkCancel);
    QCOMPARE(box.icon, Messages::NoIcon);
    QCOMPARE(box.defaultButton, Messages::DefaultFirst);
}

// Alt+B or Alt+D and the date typed at once after it, before any event could run: the keys reach
// the new record's date cell (they went to the option while its click waited a tenth of a second,
// and what came after gave "Invalid Date Entry").
void TestPortfEdit::altKeyTypedAhead_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("type");
    QTest::newRow("Alt+B") << int(Qt::Key_B) << "Balance";
    QTest::newRow("Alt+D") << int(Qt::Key_D) << "Deposit";
}

void TestPortfEdit::altKeyTypedAhead()
{
    QFETCH(int, key);
    QFETCH(QString, type);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    QTest::keyClick(w.get(), Qt::Key(key), Qt::AltModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("08/31/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(1, 0), type);
    QCOMPARE(w->Grid1->TextMatrix(1, 1), QStringLiteral("08/31/2024"));
    QCOMPARE(w->Grid1->Col(), 2);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
}

void TestPortfEdit::clicks()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    // The heading row does nothing.
    w->Text1->hide();
    w->Grid1_MouseDown(true);
    w->Grid1_Click();
    QVERIFY(!w->Text1->isVisible());

    // The entry row's type cell: the type option takes the focus, no editor.
    clickCell(*w, 1, 0);
    QVERIFY(!w->Text1->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->OptType[0]);

    // With the type set and no date, a cell the type takes opens where it was clicked; one it
    // does not take (a Deposit's tax) opens the date.
    clickCell(*w, 1, 4);
    QCOMPARE(w->Grid1->Col(), 4);
    QVERIFY(w->Text1->isVisible());
    w->OptType[1]->click();
    clickCell(*w, 1, 3);
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
    w->OptType[0]->click();

    // A Deposit's tax cell opens nothing; its amount cell opens the editor there.
    w->Text1->hide();
    clickCell(*w, 4, 3);
    QVERIFY(!w->Text1->isVisible());
    clickCell(*w, 4, 2);
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(w->Text1->text(), QStringLiteral("250.50"));
    QCOMPARE(w->helpContext(), Portf::HelpEditRecord);
    QCOMPARE(w->EditRow, 4);
    QVERIFY(w->CmdDelete->isEnabled());

    // A Balance's type cell opens its date.
    clickCell(*w, 5, 0);
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(w->Text1->text(), QStringLiteral("06/30/2024"));

    // With the net change shown its column opens nothing.
    w->ChkDif->show();
    w->ChkDif->click();
    QCOMPARE(w->Grid1->Cols(), 6);
    w->Text1->hide();
    clickCell(*w, 5, 3);
    QVERIFY(!w->Text1->isVisible());
    // A Balance's amount moves on to its tax past the net change.
    clickCell(*w, 5, 2);
    commit(*w, QStringLiteral("1300"));
    QCOMPARE(w->Grid1->Col(), 4);
}

// A click on the entry row's Memo before a date is typed: the editor opens there, in sight, and
// takes the memo typed (it opened on the Date cell, which gave "Numeric entry required" on the
// first letter). Enter then asks for the date and opens it; the memo stays.
void TestPortfEdit::memoBeforeDate()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[1]->click();
    const auto memoCell = [&w] {
        return w->Grid1->visualRect(w->Grid1->model()->index(1 - w->Grid1->FixedRows(), 4));
    };
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, memoCell().center());
    QCOMPARE(w->Grid1->Col(), 4);
    QVERIFY(w->Text1->isVisible());
    QTRY_COMPARE(w->Text1->geometry().topLeft(),
                 w->Grid1->viewport()->mapTo(w.get(), memoCell().topLeft()));
    // The grid scrolled sideways (as a click on a Memo wider than the grid scrolls it): the
    // editor stays over its cell (it stood beside it, the cell's mark showing at its left).
    QScrollBar *sideways = w->Grid1->horizontalScrollBar();
    sideways->setValue(sideways->value() == sideways->maximum() ? 0 : sideways->maximum());
    QCOMPARE(w->Text1->geometry().topLeft(),
             w->Grid1->viewport()->mapTo(w.get(), memoCell().topLeft()));
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gift"));
    QVERIFY(Messages::Test::shown().isEmpty());
    QCOMPARE(w->Text1->text(), QStringLiteral("gift"));
    expect(QStringLiteral("Date Entry is required"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->TextMatrix(1, 4), QStringLiteral("gift"));
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
}

void TestPortfEdit::leavingChangedRow_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestPortfEdit::leavingChangedRow()
{
    QFETCH(bool, accept);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    clickCell(*w, 5, 2);
    commit(*w, QStringLiteral("1300"));
    QCOMPARE(w->Grid1->TextMatrix(5, 2), QStringLiteral("1,300.00"));
    Messages::Test::answer(accept ? Messages::Ok : Messages::Cancel,
                           QStringLiteral("Accept this Record?"));
    clickCell(*w, 8, 2);
    dao::Recordset stored =
        TranDb.openSnapshot(QStringLiteral("SELECT [Cash] FROM [Portf] WHERE [Tran Date] = ?"),
                            {dao::Value::fromDay(DbFixture::day("2024-06-30"))});
    QCOMPARE(stored.field(0).toCurrency(), Currency::fromUnits(accept ? 1300 : 1200));
    if (accept) {
        QCOMPARE(w->Grid1->TextMatrix(5, 2), QStringLiteral("1,300.00"));
    } else {
        QCOMPARE(w->Grid1->TextMatrix(5, 2), QStringLiteral("1,200.00"));
        QCOMPARE(w->EditRow, 8);
        QCOMPARE(w->Grid1->Row(), 8);
        QCOMPARE(w->Grid1->Col(), 2);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("1,000.00"));
    }
    QVERIFY(!w->RecChanged);
}

// A started entry and a click on a stored row: Cancel keeps the editor on the entry row (it
// opened nothing and the next press on a stored row emptied the typed cells without a word).
// Every later click asks again; after Undo the click opens the stored row without asking.
void TestPortfEdit::pressKeepsEntry()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[1]->click();
    commit(*w, QStringLiteral("3/5/2025"));
    for (int press = 0; press < 2; ++press) {
        Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
        clickCell(*w, 3, 1);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Grid1->Row(), 1);
        QCOMPARE(w->Grid1->Col(), 2);
        QVERIFY(w->RecChanged);
        QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "03/05/2025", "", "", ""}));
    }
    QCOMPARE(Messages::Test::shownTexts(), QStringList(2, QStringLiteral("Accept this Record?")));
    w->CmdUnDo->click();
    clickCell(*w, 3, 1);
    QCOMPARE(w->Grid1->Row(), 3);
    QCOMPARE(w->Text1->text(), QStringLiteral("08/15/2024"));
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "", "", "", ""}));
}

// A whole Deposit typed in the entry row (date and amount entered, the memo typed), then each
// way out that asks "Accept this Record?", and Cancel: the window stays with every typed cell,
// the editor back on the Memo with the keyboard, nothing stored. The record still counts as
// not saved: Esc asks again, and OK stores it and closes the window. (Esc and the close box
// closed the window at Cancel and the record was gone.)
void TestPortfEdit::cancelKeepsEntry_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
    QTest::newRow("Enter on the Memo") << "Enter";
    QTest::newRow("Tab on the Memo") << "Tab";
    QTest::newRow("Down") << "Down";
    QTest::newRow("click on a stored row") << "click row";
}

void TestPortfEdit::cancelKeepsEntry()
{
    QFETCH(QString, way);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[1]->click();
    QTest::keyClicks(w->Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QTest::keyClicks(w->Text1, QStringLiteral("150"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 4);
    QTest::keyClicks(w->Text1, QStringLiteral("gift"));
    Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
    if (way == u"Enter")
        QTest::keyClick(w->Text1, Qt::Key_Return);
    else
        leaveCell(*w, way, 2);
    QCOMPARE(Messages::Test::shownTexts(), QStringList{QStringLiteral("Accept this Record?")});
    QVERIFY(w->isVisible());
    const QStringList typed{"Deposit", "08/31/2024", "150.00", "", "gift"};
    QCOMPARE(rowTexts(*w, 1), typed);
    QVERIFY(w->RecChanged);
    QCOMPARE(storedCash("2024-08-31", QStringLiteral("D")), Currency());
    QVERIFY(w->Text1->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), 1);
    QCOMPARE(w->Grid1->Col(), 4);
    QCOMPARE(w->Text1->text(), QStringLiteral("gift"));

    Messages::Test::answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    QCOMPARE(storedCash("2024-08-31", QStringLiteral("D")), Currency::fromUnits(150));
    QVERIFY(!w->isVisible());
}

void TestPortfEdit::upDown()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    // A date steps by a day.
    clickCell(*w, 2, 1);
    w->Text1->setText(QStringLiteral("12/31/2023"));
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Text1->text(), QStringLiteral("01/01/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QCOMPARE(w->Text1->text(), QStringLiteral("12/30/2023"));
    QCOMPARE(w->Grid1->Row(), 2);
    // A text that is no date stays for mending.
    w->Text1->setText(QStringLiteral("12/"));
    expect(QStringLiteral("Invalid Date Entry"));
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Text1->text(), QStringLiteral("12/"));

    // Up on the entry row and Down on the last row do nothing.
    w->OptType[1]->click();
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 1);
    clickCell(*w, 9, 2);
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QCOMPARE(w->Grid1->Row(), 9);

    // From a Deposit's amount up to a Balance row: the amount column stays.
    clickCell(*w, 4, 2);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 3);
    QTest::keyClick(w->Text1, Qt::Key_Up);
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), 2);
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(w->Text1->text(), QStringLiteral("1,500.00"));
    // From a Balance's tax down to a Withdrawal: refused, no editor.
    clickCell(*w, 2, 3);
    QVERIFY(w->Text1->isVisible());
    expect(QStringLiteral("Unrealized Tax field applies to only Balance Records"));
    QTest::keyClick(w->Text1, Qt::Key_Down);
    QCOMPARE(w->Grid1->Row(), 3);
    QVERIFY(!w->Text1->isVisible());
    // Moving rows asks nothing about the record left.
    QCOMPARE(w->EditRow, 2);
}

// Up or Down from a record with a changed cell, and Cancel in the real "Accept this Record?" box:
// the record left shows its stored values again (the entry row keeps what was typed), and the
// editor is back in the cell the user left, with the keyboard: the next key lands there.
void TestPortfEdit::upDownCancelled_data()
{
    QTest::addColumn<int>("row"); // 1: a new Withdrawal dated 08/31/2024 in the entry row
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("cellAfter"); // the cell's text after Cancel
    QTest::newRow("stored amount, Up to the entry row")
        << 2 << 2 << "1600" << int(Qt::Key_Up) << "1,500.00";
    QTest::newRow("stored amount, Down") << 3 << 2 << "90" << int(Qt::Key_Down) << "100.00";
    QTest::newRow("stored memo, Up") << 4 << 4 << "june" << int(Qt::Key_Up) << "july";
    QTest::newRow("entry amount, Down") << 1 << 2 << "150" << int(Qt::Key_Down) << "150.00";
}

void TestPortfEdit::upDownCancelled()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, cellAfter);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    if (row == 1) {
        startWithdrawal(*w);
    } else {
        clickCell(*w, row, col);
    }
    QCOMPARE(w->Grid1->Col(), col);
    QTest::keyClicks(w->Text1, typed);
    Messages::Test::end();
    QString shown;
    ModalWait::whenShown<QMessageBox>([&](QMessageBox *box) {
        if (!box)
            return;
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(w->Text1, Qt::Key(key));
    Messages::Test::begin();
    QCOMPARE(shown, QStringLiteral("Accept this Record?"));
    // The entry row's record is still one to save; a stored row's changes are gone.
    QCOMPARE(w->RecChanged, row == 1);
    QCOMPARE(w->Grid1->TextMatrix(row, col), cellAfter);
    QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), row);
    QCOMPARE(w->Grid1->Col(), col);
    QCOMPARE(w->EditRow, row);
    QCOMPARE(w->Text1->text(), cellAfter);
    QCOMPARE(w->Text1->geometry().topLeft(),
             w->Grid1->viewport()->mapTo(
                 w.get(),
                 w->Grid1->visualRect(w->Grid1->model()->index(row - w->Grid1->FixedRows(), col))
                     .topLeft()));
    // The next digit replaces the selected text, without a message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QCOMPARE(w->Text1->text(), QStringLiteral("7"));
    QVERIFY(Messages::Test::shown().isEmpty());
}

// "Invalid Date Entry" as a real box closed with Enter while the keyboard went to another window
// (a window manager that focuses the window under the pointer hands it on so): the editor stays
// open on the date cell with the cell's text selected, the window takes the keyboard back, and
// the next key lands in the editor.
void TestPortfEdit::badDateKeepsEditor()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    clickCell(*w, 2, 1);
    QCOMPARE(w->Text1->text(), QStringLiteral("09/30/2024"));
    QWidget underPointer;
    underPointer.setGeometry(0, 0, 80, 60);
    underPointer.show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    Messages::Test::end();
    QString shown;
    ModalWait::whenShown<QMessageBox>([&](QMessageBox *box) {
        if (!box)
            return;
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
        underPointer.activateWindow();
    });
    QTest::keyClicks(w->Text1, QStringLiteral("13/45/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    Messages::Test::begin();
    QCOMPARE(shown, QStringLiteral("Invalid Date Entry"));
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(w->Text1->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Grid1->Row(), 2);
    QCOMPARE(w->Grid1->Col(), 1);
    QCOMPARE(w->Text1->text(), QStringLiteral("09/30/2024"));
    QCOMPARE(w->Text1->selectedText(), w->Text1->text());
    // The next key goes to the editor and replaces the selected text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(w->Text1->text(), QStringLiteral("1"));
}

void TestPortfEdit::undo()
{
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->ChkDif->show();
    w->ChkDif->click();
    const QString netChange = w->Grid1->TextMatrix(5, 3);
    clickCell(*w, 5, 1);
    commit(*w, QStringLiteral("7/1/2024"));
    commit(*w, QStringLiteral("99"));
    commit(*w, QStringLiteral("5"));
    QCOMPARE(rowTexts(*w, 5).mid(1, 4), (QStringList{"07/01/2024", "99.00", netChange, "5.00"}));
    QVERIFY(w->CmdUnDo->isEnabled());
    w->CmdUnDo->click();
    QCOMPARE(rowTexts(*w, 5),
             (QStringList{"Balance", "06/30/2024", "1,200.00", netChange, "30.00", ""}));
    QVERIFY(!w->RecChanged);
    QVERIFY(!w->CmdOK->isEnabled());

    // The entry row: emptied and a fresh record of the selected type.
    w->OptType[2]->click();
    commit(*w, QStringLiteral("3/5/2025"));
    commit(*w, QStringLiteral("40"));
    w->Grid1->setRow(1);
    w->CmdUnDo->click();
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Withdrawal", "", "", "", "", ""}));
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
}

void TestPortfEdit::chkFee_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("fee -40") << 3 << "-40"
                             << "&Create Deposit record in amount of Fee record also"
                             << QRgb(0xFF0000FF);
    QTest::newRow("fee 0") << 3 << "0"
                           << "&Create Deposit/Withdrawal record in amount of Fee record also"
                           << QRgb(0xFF000000);
    QTest::newRow("fee 40") << 3 << "40"
                            << "&Create Withdrawal record in amount of Fee record also"
                            << QRgb(0xFFFF0000);
    QTest::newRow("tax -40") << 4 << "-40"
                             << "&Create Deposit record in amount of Tax record also"
                             << QRgb(0xFF0000FF);
    QTest::newRow("tax 0") << 4 << ""
                           << "&Create Deposit/Withdrawal record in amount of Tax record also"
                           << QRgb(0xFF000000);
    QTest::newRow("tax 40") << 4 << "40"
                            << "&Create Withdrawal record in amount of Tax record also"
                            << QRgb(0xFFFF0000);
}

void TestPortfEdit::chkFee()
{
    QFETCH(int, type);
    QFETCH(QString, amount);
    QFETCH(QString, caption);
    QFETCH(QRgb, color);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[type]->click();
    QVERIFY(w->ChkFee->isVisible());
    QVERIFY(w->ChkFee->isChecked());
    w->SetChkFee(amount);
    QCOMPARE(w->ChkFee->text(), caption);
    QCOMPARE(w->ChkFee->palette().color(QPalette::WindowText).rgba(), color);
    // The whole caption in sight, in the window (its design width cut it after "...of Fee rec").
    QVERIFY2(w->ChkFee->width() >= w->ChkFee->sizeHint().width() &&
                 w->ChkFee->geometry().right() < w->width(),
             qPrintable(QStringLiteral("box %1 px wide at %2, its caption needs %3, window %4")
                            .arg(w->ChkFee->width())
                            .arg(w->ChkFee->x())
                            .arg(w->ChkFee->sizeHint().width())
                            .arg(w->width())));
    // Another type hides the box and leaves its caption.
    w->OptType[1]->click();
    QVERIFY(!w->ChkFee->isVisible());
    QCOMPARE(w->ChkFee->text(), caption);
}

// Cancel on a stored row shows its record again; a negative tax keeps its minus sign, so that
// a later save of the row does not store 0.
void TestPortfEdit::cancelNegativeTax()
{
    DbFixture db;
    PortfWindow::addSampleRecords(db);
    db.addTran("A", "2024-10-31", "B", "0.25", "-20");
    auto w = PortfWindow::open();
    QCOMPARE(w->Grid1->TextMatrix(2, 3), QStringLiteral("-20.00"));
    clickCell(*w, 2, 4);
    Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
    commit(*w, QStringLiteral("typed"));
    QCOMPARE(rowTexts(*w, 2), (QStringList{"Balance", "10/31/2024", ".25", "-20.00", ""}));
    QCOMPARE(w->Grid1->Col(), 4);
    QVERIFY(w->Text1->isVisible());
    QVERIFY(!w->RecChanged);

    // Memo with control characters; the entry row keeps its cells after Cancel.
    w->OptType[1]->click();
    commit(*w, QStringLiteral("3/5/2025"));
    commit(*w, QStringLiteral("10"));
    Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
    commit(*w, QStringLiteral("a\tb\x01"));
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "03/05/2025", "10.00", "", "ab"}));
    QCOMPARE(w->Grid1->Col(), 4);

    // A memo committed while the date is empty asks for the date.
    w->CmdUnDo->click();
    w->Grid1->setCol(4);
    expect(QStringLiteral("Date Entry is required"));
    commit(*w, QStringLiteral("memo"));
    QCOMPARE(w->Grid1->Col(), 1);
    QVERIFY(w->Text1->isVisible());
}

// Each way out of the entry row's Amount cell after 150 was typed into a new Withdrawal dated
// 08/31/2024: the amount is written into the cell (150.00), and leaving the record (another row,
// closing the window) asks "Accept this Record?", whose OK stores it. Where nothing asks, Save
// stores it afterwards. Tab moves on to the Memo as Enter does; Shift+Tab back to the date.
void TestPortfEdit::leavingCell_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("editorCol"); // the entry row's cell the editor is on, -1 for none
    QTest::newRow("Tab") << "Tab" << false << 4;
    QTest::newRow("Shift+Tab") << "Shift+Tab" << false << 1;
    QTest::newRow("Up") << "Up" << false << 2;
    QTest::newRow("Down") << "Down" << true << -1;
    QTest::newRow("click on a stored row") << "click row" << true << -1;
    QTest::newRow("click on the ID box") << "click ID box" << false << -1;
    QTest::newRow("the wheel over the grid, then Tab") << "wheel" << false << 4;
    QTest::newRow("close") << "close" << true << -1;
    QTest::newRow("Esc") << "Esc" << true << -1;
}

void TestPortfEdit::leavingCell()
{
    QFETCH(QString, way);
    QFETCH(bool, asks);
    QFETCH(int, editorCol);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[2]->click();
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 2);
    QTest::keyClicks(w->Text1, QStringLiteral("150"));
    if (asks)
        Messages::Test::answer(Messages::Ok, QStringLiteral("Accept this Record?"));
    leaveCell(*w, way, 2);
    if (way == u"wheel") {
        // The wheel scrolls the entry row out of sight and keeps the editor on its cell with
        // what was typed (it was hidden and the amount was gone); a key brings the row back.
        QVERIFY(w->Grid1->TopRow() > 1);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Text1);
        QCOMPARE(w->Text1->text(), QStringLiteral("150"));
        QTest::keyClick(w->Text1, Qt::Key_Tab);
        QCOMPARE(w->Grid1->TopRow(), 1);
    }
    if (!asks) {
        QCOMPARE(w->Grid1->TextMatrix(1, 2), QStringLiteral("150.00"));
        if (editorCol >= 0) {
            QCOMPARE(QApplication::focusWidget(), w->Text1);
            QCOMPARE(w->Grid1->Row(), 1);
            QCOMPARE(w->Grid1->Col(), editorCol);
        }
        QCOMPARE(storedCash("2024-08-31", QStringLiteral("W")), Currency());
        w->Grid1->setRow(1);
        w->CmdOK_Click();
    }
    QCOMPARE(storedCash("2024-08-31", QStringLiteral("W")), Currency::fromUnits(150));
    QCOMPARE(w->isVisible(), way != u"close" && way != u"Esc");
}

// The first record of a database: the notice on recording transactions stands beside the window
// and has the keyboard. A memo typed into the editor and Save clicked: the memo is stored with the
// record.
void TestPortfEdit::saveWhileNoticeOpen()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("P1"), QStringLiteral("First"));
    auto w = PortfWindow::open();
    w->OptType[2]->click();
    QTest::keyClicks(w->Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QTest::keyClicks(w->Text1, QStringLiteral("150"));
    QTest::keyClick(w->Text1, Qt::Key_Tab);
    QTest::keyClicks(w->Text1, QStringLiteral("note"));
    QVERIFY(QApplication::focusWidget() != w->Text1);
    QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    QCOMPARE(StoredRecords::all(), QStringList{"'P1 ' W 2024-08-31 150 0 others=0 'note'"});
}

// Save is usable as soon as what is typed makes the record saveable, before the cell is
// committed; a click on it commits the typed text and stores the record. Erasing the text of a
// new record's amount greys it again.
void TestPortfEdit::saveWhileTyping_data()
{
    QTest::addColumn<int>("row"); // 1: a new Withdrawal dated 08/31/2024 in the entry row
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("clickedAgain"); // a click on the open editor at its left edge
    QTest::newRow("new record's first amount") << 1 << 2 << "150"
                                               << "2024-08-31"
                                               << "W"
                                               << "150"
                                               << "" << false;
    QTest::newRow("stored record's memo") << 4 << 4 << "rent"
                                          << "2024-07-01"
                                          << "D"
                                          << "250.5"
                                          << "rent" << false;
    // The click selects the old 100.00 as the click on the cell did: 650 replaces it (the
    // cursor placed before it stored 650,100.00).
    QTest::newRow("stored amount, its editor clicked again") << 3 << 2 << "650"
                                                             << "2024-08-15"
                                                             << "W"
                                                             << "650"
                                                             << "" << true;
}

void TestPortfEdit::saveWhileTyping()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, date);
    QFETCH(QString, type);
    QFETCH(QString, cash);
    QFETCH(QString, memo);
    QFETCH(bool, clickedAgain);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    if (row == 1) {
        startWithdrawal(*w);
        QVERIFY(!w->CmdOK->isEnabled());
    } else {
        clickCell(*w, row, col);
    }
    QCOMPARE(w->Grid1->Col(), col);
    if (clickedAgain) {
        QTRY_COMPARE(QApplication::focusWidget(), w->Text1);
        QTest::mouseClick(w->Text1, Qt::LeftButton, {}, QPoint(2, w->Text1->height() / 2));
        QCOMPARE(w->Text1->selectedText(), QStringLiteral("100.00"));
    }
    QTest::keyClicks(w->Text1, typed.left(1));
    QVERIFY(w->CmdOK->isEnabled());
    if (row == 1) {
        QTest::keyClick(w->Text1, Qt::Key_Backspace);
        QVERIFY(!w->CmdOK->isEnabled());
        QTest::keyClicks(w->Text1, typed.left(1));
        QVERIFY(w->CmdOK->isEnabled());
    }
    QTest::keyClicks(w->Text1, typed.mid(1));
    QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [Cash], [Memo] FROM [Portf] WHERE [Tran Date] = ? AND "
                       "[Tran Type] = ?"),
        {dao::Value::fromDay(DbFixture::day(date)), dao::Value(type)});
    QVERIFY(!rs.eof());
    QCOMPARE(rs.field(0).toCurrency(), Currency::fromDecimalString(cash));
    QCOMPARE(rs.field(1).toString().trimmed(), memo);
}

// The thousands separator typed into an amount is refused with the key filter's message at the
// key, as in the multi-portfolio window; the digits typed around it make the amount.
// An amount typed as the window writes it ("2,500.00") is taken with its group separators and
// stored as that amount; a separator that groups no digits is refused with a word, never read
// as another number nor left for the next Enter to store a prefix of.
void TestPortfEdit::thousandsSeparatorTyped_data()
{
    QTest::addColumn<QChar>("decSep");
    QTest::addColumn<QChar>("thouSep");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("cell");
    const QStringList none;
    QTest::newRow("decimal point") << QChar(u'.') << QChar(u',') << "1,000.5" << none << "1,000.50";
    QTest::newRow("as the window writes it")
        << QChar(u'.') << QChar(u',') << "2,500.00" << none << "2,500.00";
    QTest::newRow("two groups") << QChar(u'.') << QChar(u',') << "1,234,567" << none
                                << "1,234,567.00";
    QTest::newRow("decimal comma") << QChar(u',') << QChar(u'.') << "1.000,5" << none << "1.000,50";
    QTest::newRow("group of two") << QChar(u'.') << QChar(u',') << "2,50"
                                  << QStringList{"Invalid Entry"} << "";
    QTest::newRow("decimal comma, point as decimals")
        << QChar(u',') << QChar(u'.') << "12.5" << QStringList{"Invalid Entry"} << "";
    QTest::newRow("over the limit, grouped")
        << QChar(u'.') << QChar(u',') << "3,000,000,000.00"
        << QStringList{"Maximum Amount entry is 2,147,483,647.00", "Positive Amount Required"}
        << "";
}

void TestPortfEdit::thousandsSeparatorTyped()
{
    QFETCH(QChar, decSep);
    QFETCH(QChar, thouSep);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, cell);
    DecSep = decSep;
    ThouSep = thouSep;
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[1]->click();
    QTest::keyClicks(w->Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 2);
    QTest::keyClicks(w->Text1, typed);
    QCOMPARE(w->Text1->text(), typed);
    QVERIFY(Messages::Test::shown().isEmpty());
    for (const QString &m : messages)
        expect(m);
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(Messages::Test::shownTexts(), messages);
    QCOMPARE(w->Grid1->TextMatrix(1, 2), cell);
    if (messages == QStringList{"Invalid Entry"}) {
        // Refused, the typed text stays in the editor on its cell for the user to correct.
        QCOMPARE(w->Grid1->Col(), 2);
        QCOMPARE(w->Text1->text(), typed);
    }
}

// An amount typed or pasted into a new record's Amount with a group separator where it can
// group no digits, in either convention. Typed, the separator is refused at the key with
// "Numeric entry required" (the third decimals before and after it dropped as any third decimal
// is, which changes nothing typed so far); pasted, the whole text is refused. Both were taken
// without a word and "2.500,00" left "2.50" in the editor, one Enter from being stored.
void TestPortfEdit::separatorWithoutDigits_data()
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
    QTest::newRow("decimal point, group of two pasted")
        << QChar(u'.') << QChar(u',') << true << "2,50"
        << "" << refused;
    QTest::newRow("decimal comma, typed") << QChar(u',') << QChar(u'.') << false << "1,234.56"
                                          << "1,23" << refused;
    QTest::newRow("decimal comma, pasted") << QChar(u',') << QChar(u'.') << true << "1,234.56"
                                           << "" << refused;
    QTest::newRow("decimal point, grouped amount pasted")
        << QChar(u'.') << QChar(u',') << true << "2,500.00"
        << "2,500.00" << QStringList{};
    QTest::newRow("decimal comma, grouped amount pasted")
        << QChar(u',') << QChar(u'.') << true << "2.500,00"
        << "2.500,00" << QStringList{};
}

void TestPortfEdit::separatorWithoutDigits()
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
    auto w = PortfWindow::openOnSamples(db);
    w->OptType[1]->click();
    QTest::keyClicks(w->Text1, QStringLiteral("08/31/2024"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(w->Grid1->Col(), 2);
    for (const QString &m : messages)
        expect(m);
    if (pasted) {
        WindowTest::paste(w->Text1, input);
    } else {
        QTest::keyClicks(w->Text1, input);
    }
    QCOMPARE(Messages::Test::shownTexts(), messages);
    QCOMPARE(w->Text1->text(), editor);
    QCOMPARE(w->Grid1->TextMatrix(1, 2), QString());
    QVERIFY(w->Text1->isVisible());
}

// The Delete key in a clicked cell is the editor's own: it erases the selected text and asks
// nothing (the Delete button deletes records). Leaving the cell any way but Enter brings the text
// back: the cell and the stored record keep it.
void TestPortfEdit::deleteKey_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("editorCol"); // the cell of row 4 the editor is on after, -1 not checked
    // Tab on the Memo ends the record as Enter does (asked below, -2).
    QTest::newRow("amount, Tab") << "Tab" << 2 << "250.50" << 4;
    QTest::newRow("amount, Shift+Tab") << "Shift+Tab" << 2 << "250.50" << 1;
    QTest::newRow("amount, Down") << "Down" << 2 << "250.50" << -1;
    QTest::newRow("memo, Tab") << "Tab" << 4 << "july" << -2;
    QTest::newRow("memo, Shift+Tab") << "Shift+Tab" << 4 << "july" << 2;
    QTest::newRow("memo, Up") << "Up" << 4 << "july" << -1;
    QTest::newRow("memo, click on a row") << "click row" << 4 << "july" << -1;
    QTest::newRow("memo, click on the ID box") << "click ID box" << 4 << "july" << -1;
    QTest::newRow("memo, close") << "close" << 4 << "july" << -1;
}

void TestPortfEdit::deleteKey()
{
    QFETCH(QString, way);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(int, editorCol);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    clickCell(*w, 4, col);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(w->Text1->selectedText(), text);
    QTest::keyClick(w->Text1, Qt::Key_Delete);
    QCOMPARE(w->Text1->text(), QString());
    QVERIFY(Messages::Test::shown().isEmpty());
    if (editorCol == -2)
        Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
    leaveCell(*w, way, 2);
    // A closed window has emptied its grid.
    if (way != u"close")
        QCOMPARE(w->Grid1->TextMatrix(4, col), text);
    if (editorCol >= 0) {
        QCOMPARE(w->Grid1->Row(), 4);
        QCOMPARE(w->Grid1->Col(), editorCol);
    }
    QCOMPARE(storedCash("2024-07-01", QStringLiteral("D")), Currency::fromDecimalString(u"250.5"));
    dao::Recordset memo = TranDb.openSnapshot(
        QStringLiteral("SELECT [Memo] FROM [Portf] WHERE [Tran Type] = 'D' AND [Cash] > 100"));
    QCOMPARE(memo.field(0).toString(), QStringLiteral("july"));
}

// Undo right after the limit's notice drops the entry row with one press: no question, no
// second Undo, nothing stored.
void TestPortfEdit::undoAfterLimit_data()
{
    QTest::addColumn<int>("type"); // record-type option: 0 Balance, 1 Deposit
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    const QString max = QStringLiteral("Maximum Amount entry is 2,147,483,647.00");
    QTest::newRow("deposit over the limit")
        << 1 << "3000000000" << QStringList{max, "Positive Amount Required"};
    QTest::newRow("balance over the limit") << 0 << "3000000000" << QStringList{max};
    QTest::newRow("deposit past the money range")
        << 1 << "12345678901234567890" << QStringList{max};
}

void TestPortfEdit::undoAfterLimit()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    const QStringList before = StoredRecords::all();
    w->OptType[type]->click();
    commit(*w, QStringLiteral("3/5/2025"));
    QCOMPARE(w->Grid1->Col(), 2);
    for (const QString &m : messages)
        expect(m);
    QTest::keyClicks(w->Text1, typed);
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QCOMPARE(Messages::Test::shownTexts(), messages);
    QVERIFY(w->CmdUnDo->isEnabled());
    QTest::mouseClick(w->CmdUnDo, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(Messages::Test::shownTexts(), messages);
    QCOMPARE(w->Grid1->TextMatrix(1, 1), QString());
    QCOMPARE(w->Grid1->TextMatrix(1, 2), QString());
    QVERIFY(!w->RecChanged);
    QCOMPARE(StoredRecords::all(), before);
}

// A record with committed cells not saved, then a click on another row's Bal Net Change cell or
// an arrow key in the grid, which ask "Accept this Record?" first (Cancel; OK for a stored row
// to be saved), then Undo or Save: they work on that record, and a stored row's record left at
// Cancel shows as stored. (Undo restored the row the current cell had moved to: a Deposit
// typed with the memo "gift" and cancelled at "Accept this Record?" stayed in the entry row, and
// the next record started there came with its date, amount and memo; a changed stored row kept
// its unsaved values on screen. Save stored the other row and left the typed record unsaved.)
void TestPortfEdit::commandAfterCellMoved_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    for (const char *way : {"net change click", "arrow key in the grid"}) {
        QTest::addRow("entry row, %s, Undo", way) << way << 1 << "Undo";
        QTest::addRow("entry row, %s, Save", way) << way << 1 << "Save";
        QTest::addRow("stored row, %s, Undo", way) << way << 5 << "Undo";
        QTest::addRow("stored row, %s, Save", way) << way << 5 << "Save";
    }
}

void TestPortfEdit::commandAfterCellMoved()
{
    QFETCH(QString, way);
    QFETCH(int, row);
    QFETCH(QString, command);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    w->ChkDif->show();
    w->ChkDif->click();
    const QStringList before = StoredRecords::all();
    const QStringList storedRow = rowTexts(*w, row);
    if (row == 1) {
        w->OptType[1]->click();
        commit(*w, QStringLiteral("8/31/2024"));
        commit(*w, QStringLiteral("150"));
        QTest::keyClicks(w->Text1, QStringLiteral("gift"));
        Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "08/31/2024", "150.00", "", "", "gift"}));
    } else {
        clickCell(*w, row, 1);
        commit(*w, QStringLiteral("7/1/2024"));
        commit(*w, QStringLiteral("99"));
    }
    QVERIFY(w->RecChanged);
    const int elsewhere = row + 1;
    const bool storedSave = row != 1 && command == u"Save";
    Messages::Test::answer(storedSave ? Messages::Ok : Messages::Cancel,
                           QStringLiteral("Accept this Record?"));
    if (way == u"net change click") {
        clickCell(*w, elsewhere, 3);
    } else {
        w->Grid1->setFocus();
        QTest::keyClick(w->Grid1, Qt::Key_Down);
    }
    QCOMPARE(Messages::Test::shownTexts().last(), QStringLiteral("Accept this Record?"));
    // Cancel keeps the entry row's record, with the current cell on it; a stored row's record
    // shows as stored and the current cell goes on.
    if (!storedSave)
        QCOMPARE(w->Grid1->Row(), row == 1 ? 1 : elsewhere);

    if (command == u"Undo") {
        QVERIFY(w->CmdUnDo->isEnabled());
        QTest::mouseClick(w->CmdUnDo, Qt::LeftButton);
        QVERIFY(!w->RecChanged);
        QCOMPARE(StoredRecords::all(), before);
        if (row == 1) {
            // The next record starts empty, and the memo is stored nowhere.
            QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "", "", "", "", ""}));
            w->OptType[2]->click();
            QCOMPARE(rowTexts(*w, 1), (QStringList{"Withdrawal", "", "", "", "", ""}));
            commit(*w, QStringLiteral("9/2/2024"));
            commit(*w, QStringLiteral("7"));
            QCOMPARE(w->Text1->text(), QString());
            expect(QStringLiteral("Accept this Record?"));
            QTest::keyClick(w->Text1, Qt::Key_Return);
            const QStringList after = StoredRecords::all();
            QCOMPARE(after.size(), before.size() + 1);
            QVERIFY(!after.join(u'\n').contains(QStringLiteral("gift")));
        } else {
            QCOMPARE(rowTexts(*w, row), storedRow);
        }
        return;
    }
    if (!storedSave) {
        QVERIFY(w->CmdOK->isEnabled());
        QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    }
    QVERIFY(!w->RecChanged);
    // Only the record typed is stored: the row the current cell had moved to stays as it was.
    const QStringList after = StoredRecords::all();
    const QSet<QString> added =
        QSet<QString>(after.begin(), after.end()) - QSet<QString>(before.begin(), before.end());
    const QSet<QString> gone =
        QSet<QString>(before.begin(), before.end()) - QSet<QString>(after.begin(), after.end());
    if (row == 1) {
        QCOMPARE(added, QSet<QString>{"'A  ' D 2024-08-31 150 0 others=0 'gift'"});
        QVERIFY(gone.isEmpty());
    } else {
        QCOMPARE(added, QSet<QString>{"'A' B 2024-07-01 99 30 others=0 ''"});
        QCOMPARE(gone, QSet<QString>{"'A' B 2024-06-30 1200 30 null"});
    }
}

// A Deposit typed in the entry row (date and amount entered, the memo typed and not entered),
// then a control that reloads the grid or takes the current cell off the record: the net change
// box, the Type order, a click on another row's Bal Net Change cell and then on another row's
// Date, an arrow key in the grid. "Accept this Record?" comes first, over the record as typed:
// Cancel keeps every cell and the control as it was, OK stores the record and the control goes
// on. Over a row where nothing was typed (a type chosen only) nothing asks. (The box and the
// order reloaded the grid and the record was gone without a word; the net change cell took the
// current cell off the record, and the next click emptied the entry row and then asked about
// the empty row.)
void TestPortfEdit::controlsSettleRecord_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer"); // at "Accept this Record?"
    for (const char *route : {"net change box", "order Type", "net change cell, then a date",
                              "arrow key in the grid"}) {
        QTest::addRow("%s, Cancel", route) << route << true << int(Messages::Cancel);
        QTest::addRow("%s, OK", route) << route << true << int(Messages::Ok);
        QTest::addRow("%s, nothing typed", route) << route << false << -1;
    }
}

void TestPortfEdit::controlsSettleRecord()
{
    QFETCH(QString, route);
    QFETCH(bool, typed);
    QFETCH(int, answer);
    DbFixture db;
    auto w = PortfWindow::openOnSamples(db);
    const bool boxRoute = route == u"net change box";
    w->ChkDif->show();
    if (!boxRoute)
        w->ChkDif->click();
    const int cols = w->Grid1->Cols();
    const QStringList before = StoredRecords::all();
    w->OptType[1]->click();
    if (typed) {
        commit(*w, QStringLiteral("8/31/2024"));
        commit(*w, QStringLiteral("150"));
        QTest::keyClicks(w->Text1, QStringLiteral("gift"));
    }
    QStringList entry{"Deposit", "08/31/2024", "150.00", "", "gift"};
    if (cols == 6)
        entry.insert(3, QString());
    if (typed)
        Messages::Test::answer(Messages::Answer(answer), QStringLiteral("Accept this Record?"));
    if (route == u"net change box") {
        QTest::mouseClick(w->ChkDif, Qt::LeftButton);
    } else if (route == u"order Type") {
        QTest::mouseClick(w->OptOrder[0], Qt::LeftButton);
    } else if (route == u"net change cell, then a date") {
        // The test window's grid shows the entry row and the first stored row.
        mouseClickCell(*w, 2, 3);
        if (typed && answer == Messages::Cancel)
            Messages::Test::answer(Messages::Cancel, QStringLiteral("Accept this Record?"));
        mouseClickCell(*w, 2, 1);
    } else {
        // The entry row's own Bal Net Change cell: the grid has the keyboard.
        mouseClickCell(*w, 1, 3);
        QCOMPARE(QApplication::focusWidget(), w->Grid1);
        QTest::keyClick(w->Grid1, Qt::Key_Down);
    }
    const bool twice = typed && answer == Messages::Cancel && route.startsWith(u"net change cell");
    QCOMPARE(Messages::Test::shownTexts(),
             QStringList(typed ? (twice ? 2 : 1) : 0, QStringLiteral("Accept this Record?")));

    if (typed && answer == Messages::Cancel) {
        // Every cell as typed, the control as it was, nothing stored.
        QCOMPARE(rowTexts(*w, 1), entry);
        QVERIFY(w->RecChanged);
        QCOMPARE(w->Grid1->Row(), 1);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Grid1->Cols(), cols);
        QCOMPARE(w->ChkDif->isChecked(), cols == 6);
        QVERIFY(w->OptOrder[1]->isChecked());
        QCOMPARE(StoredRecords::all(), before);
        // Still a record to settle: Save stores it as typed.
        QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    }
    const QStringList after = StoredRecords::all();
    const QSet<QString> added =
        QSet<QString>(after.begin(), after.end()) - QSet<QString>(before.begin(), before.end());
    if (typed)
        QCOMPARE(added, QSet<QString>{"'A  ' D 2024-08-31 150 0 others=0 'gift'"});
    else
        QCOMPARE(after, before);
    QVERIFY(!w->RecChanged);
    if (typed && answer == Messages::Cancel)
        return;
    // The control went on.
    if (boxRoute)
        QCOMPARE(w->Grid1->Cols(), 6);
    else if (route == u"order Type")
        QCOMPARE(w->GridOrder, 1);
    else if (!typed)
        QCOMPARE(w->Grid1->Row(), 2);
}

// Every route by which the current cell or the grid leaves a typed record asks "Accept this
// Record?" first, each by its own way there: keys in the grid itself (Tab and Shift+Tab past the
// row's end, Page Up and Down, Ctrl+Home and Ctrl+End), a click on another row's Date, another
// portfolio (picked in the list or by its arrow key, typed into the ID box or the account box)
// and Recurring Entries. A Deposit typed in the entry row (the memo typed, not entered) is kept
// at Cancel with every cell, nothing stored, and Save stores it; a stored row's amount changed
// is stored at OK. (With the question skipped for Tab the Deposit went without a word at the
// next click: no test held that route.)
void TestPortfEdit::everyRouteAsks_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("row"); // the record's row: 1 the entry row, 2 a stored Balance
    for (const char *route :
         {"Tab", "Shift+Tab", "Page Down", "Ctrl+End", "click on another row's Date",
          "portfolio picked in the list", "portfolio list's arrow key", "ID box", "account box",
          "Recurring Entries"})
        QTest::addRow("entry row, %s", route) << route << 1;
    for (const char *route : {"Tab", "Shift+Tab", "Page Up", "Ctrl+Home"})
        QTest::addRow("stored row, %s", route) << route << 2;
}

void TestPortfEdit::everyRouteAsks()
{
    QFETCH(QString, route);
    QFETCH(int, row);
    DbFixture db;
    db.addPortfolio(QStringLiteral("B"), QStringLiteral("Bravo"), QStringLiteral("77"));
    auto w = PortfWindow::openOnSamples(db);
    w->ChkDif->show();
    w->ChkDif->click();
    const QStringList before = StoredRecords::all();
    if (row == 1) {
        w->OptType[1]->click();
        commit(*w, QStringLiteral("8/31/2024"));
        commit(*w, QStringLiteral("150"));
        QTest::keyClicks(w->Text1, QStringLiteral("gift"));
    } else {
        clickCell(*w, 2, 2);
        commit(*w, QStringLiteral("1600"));
    }
    const QMap<QString, Qt::Key> gridKeys{
        {"Tab", Qt::Key_Tab},        {"Shift+Tab", Qt::Key_Backtab},
        {"Page Up", Qt::Key_PageUp}, {"Page Down", Qt::Key_PageDown},
        {"Ctrl+Home", Qt::Key_Home}, {"Ctrl+End", Qt::Key_End}};
    Messages::Test::answer(row == 1 ? Messages::Cancel : Messages::Ok,
                           QStringLiteral("Accept this Record?"));
    if (gridKeys.contains(route)) {
        // The record's Bal Net Change cell: the grid has the keyboard, the editor closed.
        mouseClickCell(*w, row, 3);
        QCOMPARE(QApplication::focusWidget(), w->Grid1);
        const Qt::KeyboardModifiers ctrl =
            route.startsWith(u"Ctrl") ? Qt::ControlModifier : Qt::NoModifier;
        // Tab and Shift+Tab go along the row first; the key that leaves it asks.
        for (int k = 0; k < w->Grid1->Cols() && Messages::Test::shown().isEmpty() &&
                        w->Grid1->Row() == row && QApplication::focusWidget() == w->Grid1;
             ++k)
            QTest::keyClick(w->Grid1, gridKeys.value(route), ctrl);
    } else if (route == u"click on another row's Date") {
        mouseClickCell(*w, 2, 1);
    } else if (route == u"portfolio picked in the list") {
        w->CboID->setCurrentIndex(w->CboID->findText(QStringLiteral("Bravo"), Qt::MatchContains));
    } else if (route == u"portfolio list's arrow key") {
        w->CboID->setFocus();
        QTest::keyClick(w->CboID, w->CboID->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    } else if (route == u"ID box" || route == u"account box") {
        QLineEdit *box = route == u"ID box" ? w->TxtID : w->TxtAcct;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, route == u"ID box" ? QStringLiteral("B") : QStringLiteral("77"));
        QTest::keyClick(box, Qt::Key_Tab);
    } else {
        QTest::mouseClick(w->CmdMult, Qt::LeftButton);
    }
    QCOMPARE(Messages::Test::shownTexts(), QStringList{QStringLiteral("Accept this Record?")});
    QCOMPARE(CurPfID.trimmed(), QStringLiteral("A"));
    if (row == 2) {
        QCOMPARE(storedCash("2024-09-30", QStringLiteral("B")), Currency::fromUnits(1600));
        QVERIFY(!w->RecChanged);
        return;
    }
    // Cancel: every cell as typed, the current cell on the record, nothing stored.
    QVERIFY(!w->findChild<MultEnt *>());
    QCOMPARE(rowTexts(*w, 1), (QStringList{"Deposit", "08/31/2024", "150.00", "", "", "gift"}));
    QVERIFY(w->RecChanged);
    QCOMPARE(w->Grid1->Row(), 1);
    QCOMPARE(StoredRecords::all(), before);
    QTest::mouseClick(w->CmdOK, Qt::LeftButton);
    const QStringList after = StoredRecords::all();
    QCOMPARE(QSet<QString>(after.begin(), after.end()) -
                 QSet<QString>(before.begin(), before.end()),
             QSet<QString>{"'A  ' D 2024-08-31 150 0 others=0 'gift'"});
}

VARNOLT_WINDOW_TEST_MAIN(TestPortfEdit)
#include "tst_portfedit.moc"
