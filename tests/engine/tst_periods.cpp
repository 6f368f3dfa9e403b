// Date steps and period layouts: anchor day, month ends, 29 February, calendar periods.
#include "engine/periods.h"
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "platform/messages.h"

#include <QTest>

namespace {
int dn(int y, int m, int d)
{
    return DayNum::fromYmd(y, m, d);
}
// Results are turned back into QDate before comparison, so a failed QCOMPARE prints a readable
// date instead of a day number.
QDate dt(int dayNumber)
{
    return DayNum::toDate(dayNumber);
}
} // namespace

// The functions under test take part of their input from globals (MonAnchor, MonEndFlag, PerFreq,
// PerBegDte and others) and leave results there too. A test therefore sets the globals it depends
// on, makes the call, and then checks the return value, the globals, or both.
class TestPeriods : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so no anchor day
    // or period setting leaks from one row into the next.
    void init()
    {
        resetEngineState();
        resetRequestState();
    }

    // A day that the target month lacks is cut to that month's last day: 30 January 2011 plus 1
    // gives 28 February. With monthEnds set, the starting day no longer matters, and 15 January
    // plus 1 gives 28 February as well.
    void addMonths_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<bool>("monthEnds");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("quarter") << QDate(2010, 11, 15) << 3 << false << QDate(2011, 2, 15);
        QTest::newRow("year") << QDate(2010, 3, 15) << 12 << false << QDate(2011, 3, 15);
        QTest::newRow("back into December")
            << QDate(2011, 1, 10) << -1 << false << QDate(2010, 12, 10);
        QTest::newRow("30 January") << QDate(2011, 1, 30) << 1 << false << QDate(2011, 2, 28);
        QTest::newRow("31 January, leap year")
            << QDate(2012, 1, 31) << 1 << false << QDate(2012, 2, 29);
        QTest::newRow("29 February a year on")
            << QDate(2012, 2, 29) << 12 << false << QDate(2013, 2, 28);
        QTest::newRow("month ends kept") << QDate(2011, 1, 15) << 1 << true << QDate(2011, 2, 28);
        // March less five months passes the turn of the year to October 2010, which has 31 days,
        // so the day is not cut.
        QTest::newRow("back several months")
            << QDate(2011, 3, 31) << -5 << false << QDate(2010, 10, 31);
    }
    void addMonths()
    {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QFETCH(bool, monthEnds);
        QFETCH(QDate, expected);
        // Zero stands for no anchor yet, so the call has to take the anchor from the starting
        // date.
        MonAnchor = 0;
        MonEndFlag = monthEnds;
        QCOMPARE(dt(VNCOM::AddMonths(DayNum::fromDate(from), months)), expected);
        // The anchor is the starting day, not the resulting one: 31 January 2012 plus 1 gives 29
        // February but leaves 31 here.
        QCOMPARE(MonAnchor, from.day());
    }

    // The anchor day of a sequence outlives a short month.
    void anchorDay()
    {
        MonAnchor = 0;
        MonEndFlag = false;
        const int feb = VNCOM::AddMonths(dn(2011, 1, 30), 1);
        QCOMPARE(dt(feb), QDate(2011, 2, 28));
        QCOMPARE(MonAnchor, 30);
        // MonAnchor is deliberately not cleared between the two steps. The second starts on 28
        // February but aims at day 30; without the anchor the sequence would stay on the 28th.
        QCOMPARE(dt(VNCOM::AddMonths(feb, 1)), QDate(2011, 3, 30));
    }

    // Unlike a step of 12 months in addMonths, a year from 29 February rolls over to 1 March
    // unless month ends are kept. With them kept, 28 February 2011 counts as a month end and moves
    // to 29 February 2012.
    void addYears_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("years");
        QTest::addColumn<bool>("monthEnds");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("29 February carries")
            << QDate(2012, 2, 29) << 1 << false << QDate(2013, 3, 1);
        QTest::newRow("29 February month end")
            << QDate(2012, 2, 29) << 1 << true << QDate(2013, 2, 28);
        QTest::newRow("into a leap year's end")
            << QDate(2011, 2, 28) << 1 << true << QDate(2012, 2, 29);
        QTest::newRow("back") << QDate(2012, 6, 15) << -2 << false << QDate(2010, 6, 15);
    }
    void addYears()
    {
        QFETCH(QDate, from);
        QFETCH(int, years);
        QFETCH(bool, monthEnds);
        QFETCH(QDate, expected);
        MonEndFlag = monthEnds;
        QCOMPARE(dt(VNCOM::AddYears(DayNum::fromDate(from), years)), expected);
        // A step in years sets no anchor day. The test relies on init() for the value before the
        // call.
        QCOMPARE(MonAnchor, 0);
    }

    // The result is the last day before the calendar period that holds the date. For 15 May and 3
    // months that period is April to June, which gives 31 March.
    void perStartDte()
    {
        const int may15 = dn(2011, 5, 15);
        QCOMPARE(dt(VNCOM::PerStartDte(may15, 1)), QDate(2011, 4, 30));
        QCOMPARE(dt(VNCOM::PerStartDte(may15, 3)), QDate(2011, 3, 31));
        QCOMPARE(dt(VNCOM::PerStartDte(may15, 12)), QDate(2010, 12, 31));
        QCOMPARE(dt(VNCOM::PerStartDte(dn(2012, 3, 1), 1)), QDate(2012, 2, 29));
        // A length of 6 months is not supported and gives 0 instead of a date.
        QCOMPARE(VNCOM::PerStartDte(may15, 6), 0);
    }

    // Frequencies 1, 2 and 3 step by month, quarter and year; 0 and 4 leave the end date alone. A
    // calendar end must lie after the beginning, so 31 March leads to 30 April and not to itself.
    void nextPerEnd_data()
    {
        QTest::addColumn<int>("perFreq");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("single period unchanged")
            << 0 << false << QDate(2011, 1, 15) << QDate(2011, 6, 30);
        QTest::newRow("every balance unchanged")
            << 4 << true << QDate(2011, 1, 15) << QDate(2011, 6, 30);
        QTest::newRow("monthly") << 1 << false << QDate(2011, 1, 15) << QDate(2011, 2, 15);
        QTest::newRow("calendar month") << 1 << true << QDate(2011, 1, 15) << QDate(2011, 1, 31);
        QTest::newRow("calendar month from a month end")
            << 1 << true << QDate(2011, 3, 31) << QDate(2011, 4, 30);
        QTest::newRow("calendar quarter") << 2 << true << QDate(2011, 2, 15) << QDate(2011, 3, 31);
        QTest::newRow("calendar year") << 3 << true << QDate(2011, 2, 15) << QDate(2011, 12, 31);
    }
    void nextPerEnd()
    {
        QFETCH(int, perFreq);
        QFETCH(bool, calendar);
        QFETCH(QDate, begin);
        QFETCH(QDate, expected);
        PerFreq = perFreq;
        EntryCtl.ChkCal = calendar;
        PerBegDte = DayNum::fromDate(begin);
        // No stepping row expects 30 June, so a call that wrongly left the date alone would show
        // up there.
        PerEndDte = dn(2011, 6, 30);
        VNCOM::NextPerEnd();
        QCOMPARE(dt(PerEndDte), expected);
        // The flag follows the calendar option even for frequency 4, where the end date does not
        // move.
        QCOMPARE(MonEndFlag, calendar);
    }

    // A month end stays a month end, while any other day keeps its number and rolls over: 30
    // January 2011 plus 1 is two days past 28 February, hence 2 March.
    void addMonthsEnd_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month end") << QDate(2011, 4, 30) << 1 << QDate(2011, 5, 31);
        QTest::newRow("a year back") << QDate(2011, 1, 15) << -12 << QDate(2010, 1, 15);
        QTest::newRow("one month back") << QDate(2011, 1, 15) << -1 << QDate(2010, 12, 15);
        QTest::newRow("30 January carries") << QDate(2011, 1, 30) << 1 << QDate(2011, 3, 2);
        QTest::newRow("30 January, leap year") << QDate(2012, 1, 30) << 1 << QDate(2012, 3, 1);
        QTest::newRow("31 January is a month end") << QDate(2011, 1, 31) << 1 << QDate(2011, 2, 28);
        QTest::newRow("29 February back a year") << QDate(2012, 2, 29) << -12 << QDate(2011, 2, 28);
    }
    void addMonthsEnd()
    {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QFETCH(QDate, expected);
        // Both globals get values that would disturb AddMonths. The expected dates show that
        // neither steers this function, and the last check that the anchor survives it.
        MonAnchor = 17;
        MonEndFlag = true;
        QCOMPARE(dt(VNROI::AddMonthsEnd(DayNum::fromDate(from), months)), expected);
        QCOMPARE(MonAnchor, 17);
    }

    // True means the dates were refused. Equal dates pass without a message.
    void chkDteOrder()
    {
        Messages::Test::begin();
        QVERIFY(!VNCOM::ChkDteOrder(dn(2011, 1, 1), dn(2011, 1, 1)));
        QVERIFY(Messages::Test::shown().isEmpty());
        // The reply is set up before the call that shows the message.
        Messages::Test::answer(Messages::Ok,
                               QStringLiteral("Ending Date must be later than Beginning Date"));
        QVERIFY(VNCOM::ChkDteOrder(dn(2011, 1, 2), dn(2011, 1, 1)));
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Exclamation);
        QCOMPARE(Messages::Test::finish(), QStringList());
        Messages::Test::end();
    }

    void setProgStep()
    {
        PerFreq = 3;
        SpanDays = 730;
        GaugeInc = 100;
        // The gauge increment is shared among the periods in the span: 730 days are about 1.9986
        // years, so each yearly step is about 50.03. Comparing as float absorbs rounding in the
        // last digits.
        QCOMPARE(float(VNCOM::SetProgStep()), float(100 / (730 / 365.25)));
        // A span of no days has no periods to divide by, so the step is the whole increment.
        SpanDays = 0;
        GaugeInc = 100;
        QCOMPARE(VNCOM::SetProgStep(), 100.0);
    }

    // Each list holds the period starts followed by the report's ending date, so it is one longer
    // than the number of periods. The last period is cut at that date, as with 20 March in the
    // mid-month row.
    void layOutPeriods_data()
    {
        QTest::addColumn<int>("perFreq");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QList<QDate>>("starts"); // PerDts(1..PerCnt + 1)
        QTest::newRow("end on a period end adds a period of no days")
            << 1 << false << QDate(2011, 1, 31) << QDate(2011, 3, 31)
            << QList<QDate>{{2011, 1, 31}, {2011, 2, 28}, {2011, 3, 31}, {2011, 3, 31}};
        QTest::newRow("calendar months from mid-month")
            << 1 << true << QDate(2011, 1, 15) << QDate(2011, 3, 20)
            << QList<QDate>{{2011, 1, 15}, {2011, 1, 31}, {2011, 2, 28}, {2011, 3, 20}};
        QTest::newRow("anchor 29 across months")
            << 1 << false << QDate(2012, 2, 29) << QDate(2012, 5, 31)
            << QList<QDate>{
                   {2012, 2, 29}, {2012, 3, 29}, {2012, 4, 29}, {2012, 5, 29}, {2012, 5, 31}};
        // Yearly periods settle on 28 February here, not on the 1 March that AddYears gives
        // without month ends.
        QTest::newRow("years from 29 February")
            << 3 << false << QDate(2012, 2, 29) << QDate(2015, 3, 1)
            << QList<QDate>{
                   {2012, 2, 29}, {2013, 2, 28}, {2014, 2, 28}, {2015, 2, 28}, {2015, 3, 1}};
        QTest::newRow("calendar quarters")
            << 2 << true << QDate(2011, 2, 15) << QDate(2011, 9, 30)
            << QList<QDate>{
                   {2011, 2, 15}, {2011, 3, 31}, {2011, 6, 30}, {2011, 9, 30}, {2011, 9, 30}};
        QTest::newRow("span of no days") << 1 << false << QDate(2011, 3, 15) << QDate(2011, 3, 15)
                                         << QList<QDate>{{2011, 3, 15}, {2011, 3, 15}};
        // Only the beginning date is stored, which makes the period count 0.
        QTest::newRow("frequency that does not step")
            << 4 << false << QDate(2011, 3, 15) << QDate(2011, 6, 15)
            << QList<QDate>{{2011, 3, 15}};
    }
    void layOutPeriods()
    {
        QFETCH(int, perFreq);
        QFETCH(bool, calendar);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QList<QDate>, starts);
        PerFreq = perFreq;
        EntryCtl.ChkCal = calendar;
        RptBegDte = DayNum::fromDate(begin);
        RptEndDte = DayNum::fromDate(end);
        VNROI::layOutPeriods();
        QCOMPARE(PerCnt, starts.size() - 1);
        // PerDts is used from index 1, so it needs one slot more than the dates it holds: three
        // periods have four dates and five elements.
        QCOMPARE(int(PerDts.size()), PerCnt + 2);
        QList<QDate> actual;
        for (int k = 1; k <= PerCnt + 1; ++k)
            actual << dt(PerDts[k]);
        QCOMPARE(actual, starts);
    }

    // Frequency 0 gives one period and overrides the calendar option, so MonEndFlag stays off
    // although ChkCal is set. The leftover anchor 12 must be cleared, or a later AddMonths could
    // aim at that day.
    void singlePeriodLayout()
    {
        PerFreq = 0;
        EntryCtl.ChkCal = true;
        MonAnchor = 12;
        VNROI::layOutPeriods();
        QCOMPARE(PerCnt, 1);
        QCOMPARE(MonAnchor, 0);
        QVERIFY(!MonEndFlag);
    }
};

QTEST_GUILESS_MAIN(TestPeriods)
#include "tst_periods.moc"
