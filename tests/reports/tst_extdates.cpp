// The extended report's column dates and the Beginning Date moved back for them; the saved Report
// Design choice and the help topics of the report entry window.
#include "db/state.h"
#include "engine/state.h"
#include "entry/designhelp.h"
#include "entry/state.h"
#include "reports/extdates.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// Each number is used directly as an index, so it has to be 0 to 8; a box not listed stays false
// and a repeated one changes nothing.
std::array<bool, 9> boxes(std::initializer_list<int> checked)
{
    std::array<bool, 9> b{};
    for (int i : checked)
        b[i] = true;
    return b;
}

const std::array<bool, 9> AllBoxes = boxes({0, 1, 2, 3, 4, 5, 6, 7, 8});

} // namespace

class TestExtDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Runs before every data row too. The date functions write globals such as ExtCols, MonEndFlag
    // and RptBegDte, so without this a row could pass on values left by the row before.
    void init() { resetAllState(); }
    void cleanup() { TestEnv::checkUiScripts(); }

    // Qt Test pairs a slot with its rows by the _data suffix, so the two names have to change
    // together.
    void columnStarts_data();
    void columnStarts();
    void noCarryOver();
    void beginningMovedBack_data();
    void beginningMovedBack();
    void designSetting_data();
    void designSetting();
    void helpTopics_data();
    void helpTopics();
};

void TestExtDates::columnStarts_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<QList<int>>("starts"); // columns 1 to 7
    // The period starts of the extended report's columns for these Ending Dates.
    const auto row = [](const char *ending, std::initializer_list<const char *> starts) {
        QList<int> s;
        for (const char *d : starts)
            s.append(day(d));
        QTest::newRow(ending) << day(ending) << s;
    };
    // A month end steps to month ends: one month before 31 March is 29 February, three months
    // before is 31 December. Column 3 is the last day of the previous year, which here equals
    // column 2; columns 4 to 7 go back 1, 3, 5 and 10 years.
    row("2004-03-31", {"2004-02-29", "2003-12-31", "2003-12-31", "2003-03-31", "2001-03-31",
                       "1999-03-31", "1994-03-31"});
    row("2004-02-29", {"2004-01-31", "2003-11-30", "2003-12-31", "2003-02-28", "2001-02-28",
                       "1999-02-28", "1994-02-28"});
    row("2005-05-15", {"2005-04-15", "2005-02-15", "2004-12-31", "2004-05-15", "2002-05-15",
                       "2000-05-15", "1995-05-15"});
    // 30 May is not a month end, so the day is kept where the month has it (30 April) and cut to
    // the month's last day where it does not (28 February). The next row shares columns 1 to 3 and
    // differs in the yearly ones.
    row("2005-05-30", {"2005-04-30", "2005-02-28", "2004-12-31", "2004-05-30", "2002-05-30",
                       "2000-05-30", "1995-05-30"});
    row("2005-05-31", {"2005-04-30", "2005-02-28", "2004-12-31", "2004-05-31", "2002-05-31",
                       "2000-05-31", "1995-05-31"});
    row("2005-01-31", {"2004-12-31", "2004-10-31", "2004-12-31", "2004-01-31", "2002-01-31",
                       "2000-01-31", "1995-01-31"});
}

void TestExtDates::columnStarts()
{
    QFETCH(int, ending);
    QFETCH(QList<int>, starts);
    std::array<bool, 9> design = AllBoxes;
    // One box is left off so that the flags are seen to follow the design and not to be set for
    // every column.
    design[8] = false;
    Entry::GetExtDts(design, ending);
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(ExtCols[i][0], starts.at(i - 1));
    for (int i = 0; i <= 7; ++i)
        QCOMPARE(ExtCols[i][1], 1);
    QCOMPARE(ExtCols[8][1], 0); // "&Since Inception" follows its box
}

// A run for 15 May after one for 31 January steps from 15 May: nothing of the earlier stepping
// carries over.
void TestExtDates::noCarryOver()
{
    // The first run ends on a month end, the second does not. Month-end stepping kept from the
    // first would give 30 April and 28 February in place of the 15th.
    Entry::GetExtDts(AllBoxes, day("2005-01-31"));
    Entry::GetExtDts(AllBoxes, day("2005-05-15"));
    QCOMPARE(ExtCols[1][0], day("2005-04-15"));
    QCOMPARE(ExtCols[2][0], day("2005-02-15"));
    QVERIFY(!MonEndFlag);
}

void TestExtDates::beginningMovedBack_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("expected");
    // Ending Date 31 Dec 2004: the 10-year start is 31 Dec 1994, the 3-year start 31 Dec 2001.
    QTest::newRow("all boxes: the earlier first Balance")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << day("1990-12-31");
    QTest::newRow("10 years without inception") << QList<int>{1, 7} << day("1994-12-31");
    QTest::newRow("3 Year and Last Month") << QList<int>{1, 5} << day("2001-12-31");
    // Last Month starts on 30 November 2004, later than the date already set, so the Beginning
    // Date stays: it moves back, never forward.
    QTest::newRow("Last Month only: the list's date") << QList<int>{1} << day("2003-06-30");
    QTest::newRow("inception only") << QList<int>{8} << day("1990-12-31");
}

// The Beginning Date moves back to the longest column chosen and, with "&Since Inception", to the
// earliest first Balance of the selection (31 Dec 1995 and 31 Dec 1990 give 31 Dec 1990).
void TestExtDates::beginningMovedBack()
{
    QFETCH(QList<int>, checked);
    DbFixture db;
    db.addPortfolio("AB", "First");
    db.addTran("AB", "1995-12-31", "B", "100");
    db.addTran("AB", "2004-12-31", "B", "200");
    db.addPortfolio("CD", "Second");
    db.addTran("CD", "1990-12-31", "B", "100");
    // A Deposit older than the first Balance. It must not count as the inception, or the expected
    // date would be 30 June 1989.
    db.addTran("CD", "1989-06-30", "D", "50");
    db.addTran("CD", "2004-12-31", "B", "300");
    std::array<bool, 9> design{};
    for (int i : checked)
        design[i] = true;
    // The date to be moved back has to be in place before GetYTDFDte runs.
    RptBegDte = day("2003-06-30");
    Entry::GetExtDts(design, day("2004-12-31"));
    // ZZ is not in the database; an ID without records must leave the earliest date as it is.
    Entry::GetYTDFDte(design, {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("ZZ")});
    QTEST(RptBegDte, "expected");
}

void TestExtDates::designSetting_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("saved");
    QTest::newRow("138") << "138" << QList<int>{1, 3, 8} << "138";
    QTest::newRow("order does not matter") << "81" << QList<int>{1, 8} << "18";
    QTest::newRow("none") << "" << QList<int>{} << "";
    QTest::newRow("default") << Entry::DefaultDesign << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                             << "12345678";
    // Only the digits 1 to 8 tick a box. The 0 is dropped although the array has a slot 0, and
    // saving writes back just the 5.
    QTest::newRow("other characters ignored") << "x09 5" << QList<int>{5} << "5";
}

void TestExtDates::designSetting()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, checked);
    const std::array<bool, 9> b = Entry::designBoxes(stored);
    // Starts at 0 to prove that no stored text ticks box 0.
    for (int i = 0; i <= 8; ++i)
        QCOMPARE(b[i], checked.contains(i));
    QTEST(Entry::designSetting(b), "saved");
}

void TestExtDates::helpTopics_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("topic");
    QTest::newRow("3") << 3 << "Calendar_Periods";
    QTest::newRow("3025") << 3025 << "Rate_of_Return_Report_-_Composite_Report";
    QTest::newRow("3205") << 3205 << "Portfolio_ID_Listing_-_Portfolio_Selection";
    QTest::newRow("2902 and 3310 share") << 3310 << "Beginning_&_Ending_Dates";
    QTest::newRow("4025") << 4025 << "Export_Transaction_Data_-_Portfolio_Selection";
    QTest::newRow("3003 has none") << 3003 << "";
    QTest::newRow("3090 has none") << 3090 << "";
    QTest::newRow("0") << 0 << "";
}

void TestExtDates::helpTopics()
{
    QFETCH(int, id);
    QTEST(Entry::helpTopic(id), "topic");
}

QTEST_MAIN(TestExtDates)
#include "tst_extdates.moc"
