// The cell rules of the transaction grid's editor: key filter modes, the two-decimal rule and the
// next cell.
#include "transactions/cellcommit.h"

#include "common/state.h"

#include <QTest>

// Qt Test pairs the slots by name: a slot ending in _data fills a table and its partner runs once
// per row. Renaming one means renaming the other. The class has no fields, and each row hands all
// its input to the function under test as arguments.
class TestCellCommit : public QObject
{
    Q_OBJECT
private slots:
    void keyModes_data();
    void keyModes();
    void decimals_data();
    void decimals();
    void nextColumn_data();
    void nextColumn();
    void previousColumn_data();
    void previousColumn();
    void leaving_data();
    void leaving();
};

void TestCellCommit::keyModes_data()
{
    // QFETCH looks a column up by this name and type at run time, so a change here that is not
    // repeated in keyModes() fails the test rather than the build.
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("feeOrTax");
    QTest::addColumn<int>("mode");
    QTest::newRow("date") << 1 << 5 << false << 2;
    QTest::newRow("amount") << 2 << 5 << false << 1;
    // The same cell as the row above; the flag alone moves the amount from mode 1 to mode 6.
    QTest::newRow("fee amount") << 2 << 5 << true << 6;
    // The tax gets mode 6 with the flag off, so here the column decides.
    QTest::newRow("tax") << 3 << 5 << false << 6;
    // Column 4 is the tax among six columns but the memo among five (next row), so a column number
    // means nothing without the column count.
    QTest::newRow("tax, net change shown") << 4 << 6 << false << 6;
    QTest::newRow("memo") << 4 << 5 << true << 0;
    QTest::newRow("memo, net change shown") << 5 << 6 << false << 0;
}

void TestCellCommit::keyModes()
{
    QFETCH(int, col);
    QFETCH(int, cols);
    QFETCH(bool, feeOrTax);
    QFETCH(int, mode);
    QCOMPARE(Transactions::editorKeyMode(col, cols, feeOrTax), mode);
}

void TestCellCommit::decimals_data()
{
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("two") << "."
                         << "12.34"
                         << "12.34";
    // The extra digit is cut, not rounded: 12.345 becomes 12.34, not 12.35.
    QTest::newRow("three") << "."
                           << "12.345"
                           << "12.34";
    QTest::newRow("pasted five") << "."
                                 << "12.34567"
                                 << "12.34";
    // The text has more than two characters after the point, yet it must stay whole: cutting it to
    // 1.23 would lose the exponent and change the value.
    QTest::newRow("exponent") << "."
                              << "1.2345E+12"
                              << "1.2345E+12";
    // With a comma as separator the point is an ordinary character, so the digits are counted from
    // the comma.
    QTest::newRow("comma") << ","
                           << "1.234,567"
                           << "1.234,56";
    QTest::newRow("no separator") << "."
                                  << "12345"
                                  << "12345";
}

void TestCellCommit::decimals()
{
    QFETCH(QString, sep);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    // limitDecimals() changes its argument in place, so it works on a copy and the fetched text
    // stays available for the comparison.
    QString t = text;
    // The return value tells whether anything was cut. The expected answer follows from the two
    // texts, which saves a column in the table.
    QCOMPARE(Transactions::limitDecimals(t, sep.at(0)), kept != text);
    QCOMPARE(t, kept);
}

void TestCellCommit::nextColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<int>("next");
    QTest::newRow("date") << 1 << 5 << false << 2;
    // A deposit has no use for the tax in column 3, so the amount leads straight to the memo in
    // column 4.
    QTest::newRow("deposit amount") << 2 << 5 << false << 4;
    QTest::newRow("balance amount") << 2 << 5 << true << 3;
    QTest::newRow("balance amount, net change shown") << 2 << 6 << true << 4;
    // Both the net change (3) and the tax (4) are passed over.
    QTest::newRow("deposit amount, net change shown") << 2 << 6 << false << 5;
    QTest::newRow("balance tax") << 3 << 5 << true << 4;
}

void TestCellCommit::nextColumn()
{
    QFETCH(int, col);
    QFETCH(int, cols);
    QFETCH(bool, balance);
    QFETCH(int, next);
    QCOMPARE(Transactions::nextEditColumn(col, cols, balance), next);
}

// Shift+Tab's column: columns 1 date, 2 amount, then (with six columns) 3 net change, then the
// tax and the memo last.
void TestCellCommit::previousColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<int>("previous");
    // Column 1 is the lower end: going back from it returns 1 again, not column 0.
    QTest::newRow("date stays") << 1 << 5 << false << 1;
    QTest::newRow("amount") << 2 << 5 << false << 1;
    QTest::newRow("deposit memo") << 4 << 5 << false << 2;
    QTest::newRow("balance memo") << 4 << 5 << true << 3;
    QTest::newRow("balance tax") << 3 << 5 << true << 2;
    // From the tax in 4 the way back passes over the net change in 3 and lands on the amount in 2.
    QTest::newRow("balance tax, net change shown") << 4 << 6 << true << 2;
    QTest::newRow("deposit memo, net change shown") << 5 << 6 << false << 2;
    QTest::newRow("balance memo, net change shown") << 5 << 6 << true << 4;
}

void TestCellCommit::previousColumn()
{
    QFETCH(int, col);
    QFETCH(int, cols);
    QFETCH(bool, balance);
    QFETCH(int, previous);
    QCOMPARE(Transactions::previousEditColumn(col, cols, balance), previous);
}

// Leaving the editor any way but Enter: what is committed, and what Tab gives back (an erased
// cell).
void TestCellCommit::leaving_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("editor");
    // No row expects both flags to be true; unchanged text and two empty texts give neither.
    QTest::addColumn<bool>("commits");
    QTest::addColumn<bool>("erased");
    QTest::newRow("typed into an empty cell") << ""
                                              << "150" << true << false;
    QTest::newRow("typed over a text") << "250.50"
                                       << "300" << true << false;
    QTest::newRow("unchanged") << "250.50"
                               << "250.50" << false << false;
    QTest::newRow("erased") << "250.50"
                            << "" << false << true;
    // Blanks count as empty: the editor's text differs from the cell, but it is an erasure and
    // must not be committed.
    QTest::newRow("erased to blanks") << "memo"
                                      << "  " << false << true;
    QTest::newRow("nothing in either") << ""
                                       << "" << false << false;
}

void TestCellCommit::leaving()
{
    QFETCH(QString, cell);
    QFETCH(QString, editor);
    QFETCH(bool, commits);
    QFETCH(bool, erased);
    QCOMPARE(Transactions::commitsOnLeaving(cell, editor), commits);
    QCOMPARE(Transactions::erasedCell(cell, editor), erased);
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestCellCommit)
#include "tst_cellcommit.moc"
