// The transaction grid's data without widgets: the three-section number formats, the cells of a
// record's row, the grid orders, the type colours and the Balance net change.
#include "transactions/tranrows.h"

#include "common/assetsum.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"
#include "transactions/cellformat.h"

#include <QTest>

using namespace Transactions;

namespace {

// Net change of every Balance by both routes: one query per Balance and the single pass.
struct BothRoutes
{
    // The two lists run in step: entry k of each belongs to the same Balance.
    QList<CurrencySum> single;
    QList<CurrencySum> pass;
};

// Walks the portfolio's records by date and then in stored order, and asks both routes about every
// Balance it meets. GetDif() queries the database each time, while NetChanges goes over the
// records once in build() and then answers from what it gathered.
BothRoutes netChangesOf(const QString &id)
{
    BothRoutes out;
    NetChanges changes;
    // build() has to come before the first of(), which has no database or id to work from.
    changes.build(TranDb, id);
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ? ORDER BY [Tran Date], _rowid_"),
        {dao::Value(id)});
    for (; !rs.eof(); rs.moveNext()) {
        // Other types get no entry of their own; they show up through the changes of the Balances.
        if (rs.fieldText(2) != u"B")
            continue;
        // The asset sum is rounded to cents once and the same figure goes to both routes, so a
        // difference between them cannot come from the rounding here.
        const CurrencySum shown = roundedCents(Common::SumAssetFlds(3, rs));
        out.single.append(GetDif(TranDb, id, rs.fieldDay(1), shown));
        // Appended in the same pass as the other list, which keeps both at equal length.
        out.pass.append(changes.of(rs.fieldDay(1), shown));
    }
    return out;
}

} // namespace

// Cell texts depend on the global separators and the date format. init() resets that state before
// every data row, and a test then sets the separators its expected texts need. Tests with records
// open a DbFixture of their own, and both net change tests go through netChangesOf().
class TestTranRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    void formats_data();
    void formats();
    void cells_data();
    void cells();
    void orders();
    void netChange_data();
    void netChange();
    void netChangeRoutesAgree();
};

void TestTranRows::formats_data()
{
    QTest::addColumn<QString>("value");
    // The number is an index into the array in formats(), so both must be changed together.
    QTest::addColumn<int>("format"); // 0 amount, 1 tax, 2 net change, 3 leading zero, 4 positive
    QTest::addColumn<bool>("comma"); // "," decimal separator and "." thousands
    QTest::addColumn<QString>("text");
    // The amount format drops the zero before the point, except for an exact zero, which has its
    // own section and reads "0.00" two rows below.
    QTest::newRow("half") << "0.5" << 0 << false << ".50";
    QTest::newRow("negative") << "-12.5" << 0 << false << "-12.50";
    QTest::newRow("zero amount") << "0" << 0 << false << "0.00";
    QTest::newRow("thousands .") << "1234.5" << 0 << false << "1,234.50";
    QTest::newRow("thousands ,") << "1234.5" << 0 << true << "1.234,50";
    QTest::newRow("millions") << "-1234567.891" << 0 << false << "-1,234,567.89";
    // Half a cent rounds away from zero; a negative value that rounds to zero keeps its sign.
    QTest::newRow("half cent up") << "0.005" << 0 << false << ".01";
    QTest::newRow("half cent down") << "-0.005" << 0 << false << "-.01";
    QTest::newRow("negative to zero") << "-0.0049" << 0 << false << "-.00";
    // A zero tax is one blank while a zero net change is an empty string; the cell tests further
    // down rely on the same difference.
    QTest::newRow("zero tax") << "0" << 1 << false << " ";
    QTest::newRow("zero net change") << "0" << 2 << false << "";
    QTest::newRow("net change -.25") << "-0.25" << 2 << false << "-.25";
    QTest::newRow("leading zero") << "0.5" << 3 << false << "0.50";
    // The sign stays although the digits round to zero, just as in "-.00" above.
    QTest::newRow("leading zero, negative to zero") << "-0.001" << 3 << false << "-0.00";
    // The positive-only format shows a single blank in place of a negative value.
    QTest::newRow("negative blank") << "-5" << 4 << false << " ";
    QTest::newRow("positive kept") << "5" << 4 << true << "5,00";
}

void TestTranRows::formats()
{
    QFETCH(QString, value);
    QFETCH(int, format);
    QFETCH(bool, comma);
    QFETCH(QString, text);
    // Both separators are switched together, so point and comma never stand for the same thing in
    // one text. They are set before any formatting is done.
    DecSep = comma ? u',' : u'.';
    ThouSep = comma ? u'.' : u',';
    const SectionFormat formats[] = {amountFormat(), taxFormat(), netChangeFormat(),
                                     leadingZeroFormat(), positiveOnlyFormat()};
    // The value column is written with a point even in rows that expect commas; the separators
    // affect the text, not the reading of the value.
    QCOMPARE(formatCell(Currency::fromDecimalString(value), formats[format]), text);
}

void TestTranRows::cells_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amount"); // "" leaves the asset fields Null
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QStringList>("cells"); // the five cells
    QTest::addColumn<unsigned>("color");
    // The blanks around the memo are trimmed for display, and the type letter is replaced by its
    // name.
    QTest::newRow("balance") << "B"
                             << "1234.5"
                             << "12"
                             << " memo "
                             << QStringList{"Balance", "01/31/2024", "1,234.50", "12.00", "memo"}
                             << 0u;
    // Null amounts add up to zero and show as "0.00", but the missing tax of a deposit shows as
    // nothing.
    QTest::newRow("all-Null amounts")
        << "D"
        << ""
        << ""
        << "" << QStringList{"Deposit", "01/31/2024", "0.00", "", ""} << 0x0000FFu;
    // A Balance shows a zero tax as the tax format's single blank, where the other types here have
    // an empty cell. The next row expects the same for a Null tax.
    QTest::newRow("zero tax on a Balance")
        << "B"
        << "5"
        << "0"
        << "   " << QStringList{"Balance", "01/31/2024", "5.00", " ", ""} << 0u;
    QTest::newRow("Null tax on a Balance")
        << "B"
        << "5"
        << ""
        << "" << QStringList{"Balance", "01/31/2024", "5.00", " ", ""} << 0u;
    // The record holds a tax of 3, yet the cell is empty because the type is not a Balance.
    QTest::newRow("withdrawal") << "W"
                                << "-0.5"
                                << "3"
                                << "x" << QStringList{"Withdrawal", "01/31/2024", "-.50", "", "x"}
                                << 0xFF0000u;
    // A letter without a name gives an empty type cell and colour 0; date and amount are still
    // shown.
    QTest::newRow("unknown type") << "X"
                                  << "1"
                                  << ""
                                  << "" << QStringList{"", "01/31/2024", "1.00", "", ""} << 0u;
    // The letter is compared with its case, so "w" gets neither the name nor the colour of a
    // withdrawal.
    QTest::newRow("lower-case w stays black")
        << "w"
        << "1"
        << ""
        << "" << QStringList{"", "01/31/2024", "1.00", "", ""} << 0u;
}

void TestTranRows::cells()
{
    QFETCH(QString, type);
    QFETCH(QString, amount);
    QFETCH(QString, tax);
    QFETCH(QString, memo);
    QFETCH(QStringList, cells);
    QFETCH(unsigned, color);
    // The thousands separator is set for texts such as "1,234.50"; the decimal separator stays as
    // the reset left it.
    ThouSep = u',';
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    db.addTran("A", "2024-01-31", type, amount, tax, memo);
    dao::Recordset rs = TranDb.openDynaset(QStringLiteral("SELECT * FROM Portf"));
    std::vector<TranRow> rows;
    readRows(rs, rows);
    // Stops the test here if the count is wrong, since rows[0] is read below.
    QCOMPARE(rows.size(), size_t(1));
    const QString pattern = Common::qtDateFormat(DateFmt);
    QStringList got;
    // The five cells are 0 type, 1 date, 2 amount, 3 tax and 4 memo; the second 5 is the column
    // count.
    for (int c = 0; c < 5; ++c)
        got.append(cellText(rows[0], c, 5, pattern));
    QCOMPARE(got, cells);
    QCOMPARE(TypeColor(rows[0].type), color);
    // With the net change column the tax and memo move one to the right.
    QCOMPARE(cellText(rows[0], 4, 6, pattern), cells.at(3));
    QCOMPARE(cellText(rows[0], 5, 6, pattern), cells.at(4));
}

void TestTranRows::orders()
{
    // The size of the number names the sort column, 1 type or 2 date, and its sign the direction,
    // with plus for ascending.
    QCOMPARE(gridOrderText(1), QStringLiteral("[Tran Type] ASC,[Tran Date] DESC"));
    // Just the first key turns round; the date stays descending as the second key.
    QCOMPARE(gridOrderText(-1), QStringLiteral("[Tran Type] DESC,[Tran Date] DESC"));
    QCOMPARE(gridOrderText(-2), QStringLiteral("[Tran Date] DESC,[Tran Type] ASC"));
    QCOMPARE(gridOrderText(2), QStringLiteral("[Tran Date] ASC,[Tran Type] ASC"));
    QCOMPARE(reversedOrder(reversedOrder(1)), 1);
    // Reversing flips the sign and keeps the column.
    QCOMPARE(reversedOrder(-2), 2);
}

void TestTranRows::netChange_data()
{
    QTest::addColumn<QStringList>("rows");    // date type amount, in the order stored
    QTest::addColumn<QStringList>("changes"); // per Balance by date, as the grid shows it
    // 1,250 - 1,000 - 100 + 30 = 180.
    QTest::newRow("180") << QStringList{"2024-01-01 B 1000", "2024-01-15 D 100", "2024-02-01 W 30",
                                        "2024-02-01 B 1250"}
                         << QStringList{"1,000.00", "180.00"};
    // The deposit on the earlier Balance's date belongs to the earlier period: 1,250 - 1,000.
    QTest::newRow("deposit on the earlier date")
        << QStringList{"2024-01-01 B 1000", "2024-01-01 D 100", "2024-02-01 B 1250"}
        << QStringList{"900.00", "250.00"};
    // The deposit on the later Balance's date counts: 1,250 - 1,000 - 100.
    QTest::newRow("deposit on the later date")
        << QStringList{"2024-01-01 B 1000", "2024-02-01 D 100", "2024-02-01 B 1250"}
        << QStringList{"1,000.00", "150.00"};
    // 1,000 - 1,000 is 0, which the net change format shows as an empty string. Counting the fee
    // or the tax would give a figure here.
    QTest::newRow("fees and taxes do not count")
        << QStringList{"2024-01-01 B 1000", "2024-01-10 F 7", "2024-01-11 T 3", "2024-02-01 B 1000"}
        << QStringList{"1,000.00", ""};
    // With no earlier Balance the period starts from nothing: 520 - 500 = 20.
    QTest::newRow("first Balance after a deposit")
        << QStringList{"2024-01-01 D 500", "2024-02-01 B 520"} << QStringList{"20.00"};
    QTest::newRow("first Balance alone")
        << QStringList{"2024-02-01 B 520"} << QStringList{"520.00"};
    // 999.75 - 1,000 = -.25, shown without a zero before the point.
    QTest::newRow("-.25") << QStringList{"2024-01-01 B 1000", "2024-02-01 B 999.75"}
                          << QStringList{"1,000.00", "-.25"};
    // Two Balances on one date: the later stored one shows 300 - 100, the earlier one nothing.
    QTest::newRow("two Balances on one date")
        << QStringList{"2023-12-01 B 50", "2024-01-01 B 100", "2024-01-01 B 300"}
        << QStringList{"50.00", "", "200.00"};
}

void TestTranRows::netChange()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, changes);
    ThouSep = u',';
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    for (const QString &row : rows) {
        // Each row has exactly three parts separated by single blanks: date, type and amount.
        const QStringList f = row.split(u' ');
        db.addTran("A", f.at(0), f.at(1), f.at(2));
    }
    const BothRoutes got = netChangesOf(QStringLiteral("A"));
    QStringList single;
    QStringList pass;
    // Compares the texts as the grid shows them, so a zero change appears as "" in both lists.
    for (int k = 0; k < got.single.size(); ++k) {
        single.append(formatCell(got.single.at(k), netChangeFormat()));
        pass.append(formatCell(got.pass.at(k), netChangeFormat()));
    }
    QCOMPARE(single, changes);
    QCOMPARE(pass, changes);
}

// The single pass gives what one query per Balance gives, on a history with every type, several
// records per date and amounts with four decimals.
void TestTranRows::netChangeRoutesAgree()
{
    DbFixture db;
    db.addPortfolio(QStringLiteral("A"));
    db.addPortfolio(QStringLiteral("B"));
    // B stands twice among the seven, so roughly two records in seven are Balances, about 43 of
    // 150.
    const char *types[] = {"B", "D", "W", "F", "T", "B", "A"};
    // A fixed seed gives the same history on every run, so a failure can be repeated.
    quint32 seed = 12345;
    // A small generator: the unsigned product wraps by definition, and the upper bits are used,
    // giving 0 to 32767.
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int k = 0; k < 150; ++k) {
        // 150 records share 40 possible dates, so several must fall on the same date.
        const QString date = QDate(2020, 1, 1).addDays(int(next() % 40)).toString(Qt::ISODate);
        const QString amount = QString::number(int(next() % 200000) - 20000) + QStringLiteral(".") +
                               QString::number(1000 + next() % 9000).right(4);
        db.addTran("A", date, QString::fromLatin1(types[next() % 7]), amount);
        // Portfolio B gets a Balance of 1 on each of the same dates. A route that ignored the id
        // would take these for Balances of A.
        db.addTran("B", date, QStringLiteral("B"), QStringLiteral("1"));
    }
    const BothRoutes got = netChangesOf(QStringLiteral("A"));
    // Without this check the loop below would pass on an empty or very short list.
    QVERIFY(got.single.size() > 20);
    // Here the unformatted sums are compared, so even a difference too small for the grid to show
    // counts.
    for (int k = 0; k < got.single.size(); ++k)
        QVERIFY2(got.single.at(k) == got.pass.at(k),
                 qPrintable(QStringLiteral("Balance %1: query %2, pass %3")
                                .arg(k)
                                .arg(formatCell(got.single.at(k), netChangeFormat()),
                                     formatCell(got.pass.at(k), netChangeFormat()))));
}

QTEST_GUILESS_MAIN(TestTranRows)
#include "tst_tranrows.moc"
