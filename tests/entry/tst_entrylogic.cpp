// The widget-free side of the report entry window: list rows under their heading, the ID wild
// card, the Balance dates of a selection and the choice of the two date lists.
#include "app/state.h"
#include "common/listtext.h"
#include "db/state.h"
#include "entry/pflist.h"
#include "entry/seldates.h"
#include "entry/state.h"
#include "platform/messages.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

using Entry::ListOrder;

// Lets a ListOrder travel in a QVariant, which is how QTest hands table values from addColumn to
// QFETCH.
Q_DECLARE_METATYPE(ListOrder)

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// Totals are given in whole units and rows keep their order. A Balance below one unit can't be
// written this way, which is why beginningUnderOneUnit() goes through the database.
Common::BalDtArray array(std::initializer_list<std::pair<const char *, qint64>> rows)
{
    Common::BalDtArray a;
    for (const auto &[date, total] : rows)
        a.push_back({day(date), Currency::fromUnits(total)});
    return a;
}

QList<int> days(std::initializer_list<const char *> isoDates)
{
    QList<int> out;
    for (const char *d : isoDates)
        out.append(day(d));
    return out;
}

} // namespace

// Most tests here call a function of the Entry namespace directly with values from a table. The
// last two groups need a database: BalSQLGrp reads the Balances, and beginningUnderOneUnit()
// passes its array on to cboDtsLists, as a selection in the window needs both steps.
class TestEntryLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // QTest runs this after each table row as well as after each plain test.
    void cleanup() { TestEnv::checkUiScripts(); }

    void rowLayouts_data();
    void rowLayouts();
    void orderSetting_data();
    void orderSetting();
    void wildCards_data();
    void wildCards();
    void dateLists_data();
    void dateLists();
    void balanceDatesOfSelection();
    void beginningUnderOneUnit_data();
    void beginningUnderOneUnit();
};

// The columns follow from the field widths. In Name order the name fills 1 to 30, one blank
// follows and the ID starts at 32. In Account order a 16-wide account puts the name at 17, and an
// 11-wide one puts it at 12 and moves the ID from 53 to 52.
void TestEntryLogic::rowLayouts_data()
{
    QTest::addColumn<ListOrder>("order");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("reorder");
    QTest::addColumn<int>("idCol"); // 1-based columns of ID, name and account
    QTest::addColumn<int>("nameCol");
    QTest::addColumn<int>("acctCol");
    QTest::newRow("fill ID") << ListOrder::ID << 16 << false << 1 << 5 << 51;
    QTest::newRow("fill Name") << ListOrder::Name << 16 << false << 32 << 1 << 51;
    QTest::newRow("fill Account 16") << ListOrder::Account << 16 << false << 53 << 17 << 1;
    QTest::newRow("fill Account 11") << ListOrder::Account << 11 << false << 52 << 12 << 1;
    QTest::newRow("reorder ID") << ListOrder::ID << 11 << true << 1 << 5 << 51;
    QTest::newRow("reorder Name") << ListOrder::Name << 11 << true << 32 << 1 << 51;
    // A width of 11 is passed, yet the name starts at 17: with reorder set the account keeps its
    // 16 columns. The ID also stands at 51 here, not at 53 as in the fill layout.
    QTest::newRow("reorder Account") << ListOrder::Account << 11 << true << 51 << 17 << 1;
}

// The heading words stand over the fields, and each field reads back through the heading: a
// 30-character name, a 15-character account (cut to 11 in the narrow layout), a short ID.
void TestEntryLogic::rowLayouts()
{
    QFETCH(ListOrder, order);
    QFETCH(int, width);
    QFETCH(bool, reorder);
    QFETCH(int, idCol);
    QFETCH(int, nameCol);
    QFETCH(int, acctCol);
    const QString heading = Entry::listHeading(order, width, reorder);
    // indexOf counts from 0 and gives -1 for a missing word, so a missing heading word yields 0,
    // which no row expects.
    QCOMPARE(heading.indexOf(QStringLiteral("ID")) + 1, idCol);
    QCOMPARE(heading.indexOf(QStringLiteral("Portfolio")) + 1, nameCol);
    QCOMPARE(heading.indexOf(QStringLiteral("Account#")) + 1, acctCol);

    // The different last letter shows up a name that is cut short or read one column off.
    const QString name = QStringLiteral("N").repeated(29) + QLatin1Char('z'); // 30 characters
    const QString account = QStringLiteral("123456789012345");
    for (const QString &id : {QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("XYZ")}) {
        const QString row = Entry::listRow(order, id, name, account, width, reorder);
        QCOMPARE(row.mid(idCol - 1, id.size()), id);
        QCOMPARE(row.mid(nameCol - 1, 30), name);
        // Two readers take the ID out of a row, this one and readListRow below, and both have to
        // agree with the heading.
        QCOMPARE(Common::listRowPfID(heading, row), id);
        const Entry::ListRowFields f = Entry::readListRow(heading, row);
        QCOMPARE(f.id, id);
        QCOMPARE(f.name, name);
        // The 15-character account fits whole in 16 columns. At width 11 without reorder only
        // 12345678901 is left.
        const int shown = reorder ? 16 : width;
        QCOMPARE(f.account, account.left(shown));
    }
    // Offset 30 is column 31, the blank, and the next one is column 32, where the ID begins.
    if (order == ListOrder::Name) // one blank after a 30-character name
        QCOMPARE(Entry::listRow(order, "XYZ", name, account, width, reorder).mid(30, 2),
                 QStringLiteral(" X"));
    // A missing name and account are blanks; the ID still stands in its column.
    const QString bare = Entry::listRow(order, "Q", QString(), QString(), width, reorder);
    QCOMPARE(Common::listRowPfID(heading, bare), QStringLiteral("Q"));
    // Only the filled Account order can be narrow, so the width read back from any other heading
    // is 16.
    QCOMPARE(Entry::headingAccountWidth(heading),
             order == ListOrder::Account && !reorder ? width : 16);
}

void TestEntryLogic::orderSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ListOrder>("order");
    QTest::newRow("0") << "0" << ListOrder::ID;
    QTest::newRow("1") << "1" << ListOrder::Name;
    QTest::newRow("2") << "2" << ListOrder::Account;
    // Numbers outside 0 to 2, text and an empty setting all fall back to ID order.
    QTest::newRow("3") << "3" << ListOrder::ID;
    QTest::newRow("-1") << "-1" << ListOrder::ID;
    QTest::newRow("not a number") << "two" << ListOrder::ID;
    QTest::newRow("empty") << "" << ListOrder::ID;
}

void TestEntryLogic::orderSetting()
{
    QFETCH(QString, text);
    QFETCH(ListOrder, order);
    QCOMPARE(Entry::orderOfSetting(text), order);
}

void TestEntryLogic::wildCards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("matched"); // of A, AB, ABC, B1, b1, BB, 12, X?Z
    // Splitting an empty string would give a list holding one empty string, so the rows that match
    // nothing use QStringList() instead.
    const auto ids = [](const char *s) { return QString::fromLatin1(s).split(u' '); };
    QTest::newRow("A*") << "A*" << ids("A AB ABC");
    QTest::newRow("??") << "??" << ids("AB B1 b1 BB 12");
    QTest::newRow("*") << "*" << ids("A AB ABC B1 b1 BB 12 X?Z");
    // The # takes one digit: B1 fits, while BB fails on the letter and b1 on the case.
    QTest::newRow("#") << "B#" << ids("B1");
    QTest::newRow("##") << "##" << ids("12");
    QTest::newRow("case counts") << "b?" << ids("b1");
    QTest::newRow("list") << "[AB]B" << ids("AB BB");
    // The range follows character codes, so b1 stays out although B1 is in.
    QTest::newRow("range") << "[A-B]*" << ids("A AB ABC B1 BB");
    // Two characters are needed and the first may not be A: AB is refused by the bracket, A by its
    // length.
    QTest::newRow("negated") << "[!A]?" << ids("B1 b1 BB 12");
    QTest::newRow("literal ? in brackets") << "X[?]Z" << ids("X?Z");
    QTest::newRow("star in the middle") << "A*C" << ids("ABC");
    QTest::newRow("unclosed [") << "[AB" << QStringList();
    // The star alone would accept A, AB and ABC, but the open bracket after it makes the whole
    // pattern match nothing.
    QTest::newRow("unclosed [ after *") << "A*[" << QStringList();
    QTest::newRow("whole ID") << "A" << ids("A");
}

void TestEntryLogic::wildCards()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, matched);
    QStringList got;
    // The matches are collected in this order and compared as a list, so the table must name them
    // in the same order.
    for (const char *id : {"A", "AB", "ABC", "B1", "b1", "BB", "12", "X?Z"})
        if (Entry::wildMatch(pattern, QString::fromLatin1(id)))
            got.append(QString::fromLatin1(id));
    QCOMPARE(got, matched);
}

void TestEntryLogic::dateLists_data()
{
    QTest::addColumn<Common::BalDtArray>("dt");
    QTest::addColumn<bool>("yearEnds");
    QTest::addColumn<bool>("newArray");
    QTest::addColumn<int>("begText"); // 0: no date
    QTest::addColumn<int>("endText");
    QTest::addColumn<int>("lastBeg");
    QTest::addColumn<int>("lastEnd");
    QTest::addColumn<QList<int>>("beg");
    QTest::addColumn<QList<int>>("end");
    QTest::addColumn<int>("begSel");
    QTest::addColumn<int>("endSel");
    // The zero total on 31 January and the last date, 31 March, are the two dates a new array does
    // not offer as a beginning.
    const Common::BalDtArray four =
        array({{"2020-12-31", 100}, {"2021-01-31", 0}, {"2021-02-28", 120}, {"2021-03-31", 130}});
    // The default choice is the whole span: the first beginning and the last ending, index 2 of
    // three.
    QTest::newRow("new array") << four << false << true << 0 << 0 << 0 << 0
                               << days({"2020-12-31", "2021-02-28"})
                               << days({"2021-01-31", "2021-02-28", "2021-03-31"}) << 0 << 2;
    // With both texts given, the beginnings are the dates before the kept ending, 28 February.
    // That includes 31 January, although its total is 0.
    QTest::newRow("ending 28 Feb kept")
        << four << false << false << day("2020-12-31") << day("2021-02-28") << 0 << 0
        << days({"2020-12-31", "2021-01-31"}) << days({"2021-01-31", "2021-02-28", "2021-03-31"})
        << 0 << 1;
    // 15 February is not a Balance date. The choice falls to the last one before it, 31 January,
    // at index 0.
    QTest::newRow("typed 15 Feb") << four << false << false << day("2020-12-31")
                                  << day("2021-02-15") << 0 << 0
                                  << days({"2020-12-31", "2021-01-31"})
                                  << days({"2021-01-31", "2021-02-28", "2021-03-31"}) << 0 << 0;
    QTest::newRow("texts no dates")
        << four << false << false << 0 << 0 << 0 << 0 << days({"2020-12-31", "2021-02-28"})
        << days({"2021-01-31", "2021-02-28", "2021-03-31"}) << 0 << 2;
    // 28 February is index 1 in both lists, so the same date can be chosen on both sides.
    QTest::newRow("last report's dates")
        << four << false << true << 0 << 0 << day("2021-02-28") << day("2021-02-28")
        << days({"2020-12-31", "2021-02-28"}) << days({"2021-01-31", "2021-02-28", "2021-03-31"})
        << 1 << 1;
    // A remembered date the lists lack keeps the whole span's choice in that list.
    QTest::newRow("last dates missing")
        << four << false << true << 0 << 0 << day("2019-12-31") << day("2021-01-31")
        << days({"2020-12-31", "2021-02-28"}) << days({"2021-01-31", "2021-02-28", "2021-03-31"})
        << 0 << 0;
    // The remembered dates count only as a pair. 28 February would be index 1 among the
    // beginnings, but with no ending date both lists keep the default 0 and 2.
    QTest::newRow("only one last date set")
        << four << false << true << 0 << 0 << day("2021-02-28") << 0
        << days({"2020-12-31", "2021-02-28"}) << days({"2021-01-31", "2021-02-28", "2021-03-31"})
        << 0 << 2;
    const Common::BalDtArray years =
        array({{"2019-12-31", 10}, {"2020-06-30", 10}, {"2020-12-31", 10}, {"2021-12-31", 10}});
    // 30 June drops out. Of the three year ends left, the first can't be an ending and the last
    // can't be a beginning, which leaves two in each list.
    QTest::newRow("year ends") << years << true << true << 0 << 0 << 0 << 0
                               << days({"2019-12-31", "2020-12-31"})
                               << days({"2020-12-31", "2021-12-31"}) << 0 << 1;
    // One year end makes no pair, so both lists are empty and nothing is selected, shown as -1.
    // The result itself still exists, unlike the one for a single-date array.
    QTest::newRow("one year end")
        << array({{"2020-06-30", 10}, {"2020-12-31", 10}, {"2021-03-31", 10}}) << true << true << 0
        << 0 << 0 << 0 << QList<int>() << QList<int>() << -1 << -1;
    QTest::newRow("no year end") << array({{"2020-06-30", 10}, {"2020-09-30", 10}}) << true << true
                                 << 0 << 0 << 0 << 0 << QList<int>() << QList<int>() << -1 << -1;
}

void TestEntryLogic::dateLists()
{
    QFETCH(Common::BalDtArray, dt);
    QFETCH(bool, yearEnds);
    QFETCH(bool, newArray);
    QFETCH(int, begText);
    QFETCH(int, endText);
    QFETCH(int, lastBeg);
    QFETCH(int, lastEnd);
    // The table writes 0 for a text that holds no date, and the function takes that as an empty
    // optional.
    const auto text = [](int d) { return d ? std::optional<int>(d) : std::nullopt; };
    const std::optional<Entry::DateLists> lists =
        Entry::cboDtsLists(dt, yearEnds, newArray, text(begText), text(endText), lastBeg, lastEnd);
    // Stops the test before the optional is dereferenced below.
    QVERIFY(lists);
    QTEST(lists->beg, "beg");
    QTEST(lists->end, "end");
    QTEST(lists->begSelected, "begSel");
    QTEST(lists->endSelected, "endSel");
    // Report may run only when both lists show a date.
    QCOMPARE(lists->datesComplete(), !lists->beg.isEmpty() && !lists->end.isEmpty());
    // A single date changes nothing.
    QVERIFY(!Entry::cboDtsLists(array({{"2021-03-31", 5}}), false, true, {}, {}, 0, 0));
}

// The selection's Balance records: distinct dates over several portfolios, one record in all,
// IDs not found, and an ID that would change SQL if it were pasted into it.
void TestEntryLogic::balanceDatesOfSelection()
{
    // BalSQLGrp returns the dates and totals through dt but reports the rest in globals such as
    // NumSelPf, PfNotFound and OpCancelled, so the test starts from reset request state.
    resetRequestState();
    DbFixture db;
    db.addPortfolio("P1", "First");
    db.addPortfolio("P2", "Second");
    db.addPortfolio("ONE", "Single Balance");
    db.addPortfolio("'X", "Quote");
    db.addPortfolio("NOB", "No Balance");
    // A Deposit only: this portfolio exists but adds no Balance date.
    db.addTran("NOB", "2004-03-31", "D", "10");
    db.addTran("P1", "2003-12-31", "B", "100");
    db.addTran("P1", "2004-03-31", "B", "110");
    db.addTran("P2", "2004-03-31", "B", "50");
    db.addTran("ONE", "2004-03-31", "B", "70");
    db.addTran("'X", "2004-03-31", "B", "70");
    db.addTran("'X", "2004-06-30", "B", "75");

    Common::BalDtArray dt;
    Entry::BalSQLGrp({"P1", "P2"}, dt);
    QCOMPARE(NumSelPf, 2);
    QVERIFY(!PfNotFound);
    // Totals are summed by date: on 31 March 110 and 50 make 160, while 31 December has only the
    // 100 of P1.
    QCOMPARE(dt, array({{"2003-12-31", 100}, {"2004-03-31", 160}}));
    QCOMPARE(CurPfName, QStringLiteral("Second"));

    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Selected Portfolio(s) have only one balance record"));
    // Cleared before the call, so that the check after it proves this call set the flag.
    OpCancelled = false;
    Entry::BalSQLGrp({"ONE"}, dt);
    QVERIFY(PfNotFound);
    QVERIFY(OpCancelled);
    OpCancelled = false;

    // One record over two portfolios: no message. An ID that is not found does not count.
    Entry::BalSQLGrp({"ONE", "NOB"}, dt);
    // Both IDs were found, as the count of 2 shows. The flag is set because their Balances give
    // only one date, too few for a period.
    QVERIFY(PfNotFound);
    QCOMPARE(NumSelPf, 2);
    QVERIFY(!OpCancelled);
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("Selected Portfolio(s) have only one balance record"));
    Entry::BalSQLGrp({"ONE", "ZZZ"}, dt);
    // ZZZ is not in the database, so one portfolio is counted and the message for a single one
    // appears again.
    QCOMPARE(NumSelPf, 1);
    QVERIFY(OpCancelled);
    OpCancelled = false;

    // Blank and null IDs select nothing: the count is 0 and no message is expected.
    Entry::BalSQLGrp({"   ", QString()}, dt);
    QVERIFY(PfNotFound);
    QCOMPARE(NumSelPf, 0);

    Entry::BalSQLGrp({"'X"}, dt);
    QVERIFY(!PfNotFound);
    // Both Balances of the quoted ID come back, 31 March and 30 June.
    QCOMPARE(dt.size(), size_t(2));
}

// A portfolio opened with a Balance under one unit, a Deposit of 10,000.00 the next day and a
// Balance of 10,500.00 a year later: the opening Balance is positive, so it is a Beginning Date
// and Report can run (the total rounded to whole units read 0 and the list stayed empty).
void TestEntryLogic::beginningUnderOneUnit_data()
{
    // The opening amount stays text, so its decimals reach the database as written.
    QTest::addColumn<QString>("opening");
    QTest::newRow("0.01") << "0.01";
    QTest::newRow("0.50") << "0.50";
    QTest::newRow("0.0001") << "0.0001";
}

void TestEntryLogic::beginningUnderOneUnit()
{
    QFETCH(QString, opening);
    resetRequestState();
    DbFixture db;
    db.addPortfolio("A", "Opened small");
    db.addTran("A", "2024-01-02", "B", opening);
    // The Deposit's date must not appear in either list, as only Balances supply dates.
    db.addTran("A", "2024-01-03", "D", "10000");
    db.addTran("A", "2025-01-02", "B", "10500");
    Common::BalDtArray dt;
    Entry::BalSQLGrp({"A"}, dt);
    QVERIFY(!PfNotFound);
    // A new array with no texts and no remembered dates: the lists depend on the Balances alone.
    const std::optional<Entry::DateLists> lists = Entry::cboDtsLists(dt, false, true, {}, {}, 0, 0);
    QVERIFY(lists);
    // Two Balances make one pair, the earlier date as the only beginning and the later as the only
    // ending.
    QCOMPARE(lists->beg, days({"2024-01-02"}));
    QCOMPARE(lists->end, days({"2025-01-02"}));
    QVERIFY(lists->datesComplete());
}

// Runs with a QCoreApplication and no GUI, so no widget can be created in these tests.
QTEST_GUILESS_MAIN(TestEntryLogic)
#include "tst_entrylogic.moc"
