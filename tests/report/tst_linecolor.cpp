// Report line colours: rate-of-return and gain/loss lines, and listing lines.
#include "app/modes.h"
#include "common/regional.h"
#include "reportfixture.h"

#include "report/format.h"

using namespace ReportFixture;

namespace {
// Builds a blank line and overwrites it with each text at its 1-based column: `{30, "-125.00"}`
// fills columns 30 to 36. The line keeps its width as long as the texts end within it.
QString at(std::initializer_list<std::pair<int, const char *>> cells, int width = 80)
{
    QString line = blankLine(width);
    for (auto [col, text] : cells) {
        const QString t = QString::fromLatin1(text);
        line.replace(col - 1, t.size(), t);
    }
    return line;
}
} // namespace

// Checks `Common::RptLineColor`, which either decides a colour from the line's text or hands back
// the previous colour passed in. The rules depend on `FuncMode`, so each test sets the mode before
// the call.
class TestLineColor : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        reset();
        // The rows below write dates as month/day/year and amounts with a decimal point, so the
        // regional settings are fixed before each row; the German test replaces them.
        Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { TestEnv::checkUiScripts(); }

    void returnLines_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("balanceCol");
        QTest::addColumn<QString>("expected");
        const QString prev = QStringLiteral("prev");
        QTest::newRow("withdrawal red")
            << "DAZ" << at({{1, "03/15/26"}, {30, "-125.00"}}) << 20 << "red";
        QTest::newRow("deposit blue")
            << "DAZ" << at({{1, "03/15/26"}, {30, "125.00"}}) << 20 << "blue";
        // With Balance at column 30, an amount that starts as far left as column 15 still counts.
        QTest::newRow("amount from column 15")
            << "DAZ" << at({{1, "03/15/26"}, {15, "1,125.00"}}) << 30 << "blue";
        QTest::newRow("text under Balance")
            << "DAZ" << at({{1, "03/15/26"}, {20, "9,000.00"}, {30, "125.00"}}) << 20 << "black";
        QTest::newRow("not a date")
            << "DAZ" << at({{1, "Totals"}, {30, "-125.00"}}) << 20 << "black";
        // The shape of a date is not enough: month 13 and day 45 make the line black, like a line
        // without a date.
        QTest::newRow("impossible date")
            << "DAZ" << at({{1, "13/45/26"}, {30, "125.00"}}) << 20 << "black";
        // 1900 had no 29 February but 2000 had one, so this line is red only if year 00 passes as
        // 2000.
        QTest::newRow("leap day of a two-digit year")
            << "DAZ" << at({{1, "02/29/00"}, {30, "-5.00"}}) << 20 << "red";
        // Column 0 is what a search for the "Balance" heading gives when it finds nothing (index
        // -1 plus 1).
        QTest::newRow("balance column 0")
            << "DAZ" << at({{1, "03/15/26"}, {30, "-125.00"}}) << 0 << "black";
        QTest::newRow("balance column beyond the line")
            << "DAZ" << at({{1, "03/15/26"}, {30, "-125.00"}}) << 90 << "black";
        QTest::newRow("date and text: undecided")
            << "PfGainLoss" << at({{1, "03/15/26"}, {30, "Transfer"}}) << 20 << prev;
        // 125.00 and 4.00 stand apart under no Balance text; together they do not read as one
        // amount, so the previous colour stays.
        QTest::newRow("two amounts are not one number")
            << "DAZ" << at({{1, "03/15/26"}, {30, "125.00"}, {50, "4.00"}}) << 20 << prev;
    }
    void returnLines()
    {
        QFETCH(QString, mode);
        QFETCH(QString, line);
        QFETCH(int, balanceCol);
        QFETCH(QString, expected);
        FuncMode.setText(mode);
        // A colour unlike the three real ones shows when the previous colour came back. It has to
        // be tested before `colorName`, which calls any colour other than red and blue "black".
        const RptColor prev = RptColor(0xff010203);
        const RptColor color = Common::RptLineColor(line, balanceCol, prev);
        QCOMPARE(color == prev ? QStringLiteral("prev") : colorName(color), expected);
    }

    void listingLines_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deposit, one portfolio")
            << 1 << at({{1, "Deposit"}, {30, "10.00"}}) << "blue";
        QTest::newRow("deposit read at column 7 with three")
            << 3 << at({{1, "ABC"}, {7, "Deposit"}, {30, "10.00"}}) << "blue";
        // With three portfolios the type is read from column 7, where this line has only the final
        // "t" of "Deposit".
        QTest::newRow("deposit at column 1 with three") << 3 << at({{1, "Deposit"}}) << "prev";
        QTest::newRow("withdrawal") << 1 << at({{1, "Withdrawal"}}) << "red";
        QTest::newRow("fee") << 1 << at({{1, "Fee"}}) << "black";
        // The type must match as a whole; beginning with "Deposit" is not enough.
        QTest::newRow("type field longer than the label")
            << 1 << at({{1, "Deposit/Withd"}}) << "prev";
        QTest::newRow("totals label deposits") << 1 << at({{1, "Deposits"}}) << "blue";
        QTest::newRow("net flows negative")
            << 1 << at({{1, "Net Dep/Withdrawals"}, {30, "-300.00"}}) << "red";
        QTest::newRow("total net negative")
            << 2 << at({{1, "Total Net Dep/Withdrawals"}, {30, "-300.00"}}) << "red";
        QTest::newRow("total net zero")
            << 2 << at({{1, "Total Net Dep/Withdrawals"}, {30, "0.00"}}) << "black";
        // Reading stops at the comma, so 1,300.00 counts as 1; the sign, which decides the colour,
        // is still right.
        QTest::newRow("total net: thousands separator ends the number")
            << 2 << at({{1, "Total Net Dep/Withdrawals"}, {30, "1,300.00"}}) << "blue";
        QTest::newRow("total withdrawals") << 2 << at({{1, "Total Withdrawals"}}) << "red";
        QTest::newRow("total deposits after a type") << 1 << at({{1, "Total Deposits"}}) << "blue";
        QTest::newRow("total taxes") << 2 << at({{1, "Total Taxes"}}) << "black";
        // Not padded by `at()`: a line of 4 characters must be accepted as well.
        QTest::newRow("short line") << 1 << QStringLiteral("Memo") << "prev";
        QTest::newRow("no rule") << 1 << at({{1, "Some memo text"}}) << "prev";
    }
    void listingLines()
    {
        QFETCH(int, selected);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        FuncMode = Mode::TranList;
        NumSelPf = selected;
        const RptColor prev = RptColor(0xff010203);
        // Balance column 0 does not turn a listing line black, as it does a rate-of-return line.
        const RptColor color = Common::RptLineColor(line, 0, prev);
        QCOMPARE(color == prev ? QStringLiteral("prev") : colorName(color), expected);
    }

    void dateSeparatorFollowsTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Common::ReadIntlSettings(QLocale(QLocale::German, QLocale::Germany));
        FuncMode = Mode::DAZ;
        QCOMPARE(ReportFormat::dateFmtYY(), QStringLiteral("dd.MM.yy"));
        // The previous colour is black, so red can only come from the line itself: the dotted date
        // and the decimal comma were both understood.
        QCOMPARE(Common::RptLineColor(at({{1, "15.03.26"}, {30, "-125,00"}}), 20, RptBlack),
                 RptRed);
        // The slashed date no longer counts as a date. Blue is passed in to show that black is
        // decided here and not carried over.
        QCOMPARE(Common::RptLineColor(at({{1, "03/15/26"}, {30, "-125,00"}}), 20, RptBlue),
                 RptBlack);
    }
};

QTEST_MAIN(TestLineColor)
#include "tst_linecolor.moc"
