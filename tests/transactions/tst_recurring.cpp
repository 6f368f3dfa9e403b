// Recurring entries without the window: schedules, the count asked about, the two-decimal rule,
// the records a run writes, skipped Balance dates and a run that fails half-way.
#include "transactions/recurring.h"

#include "common/state.h"
#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

using Messages::Test::answer;
using Recurring::Frequency;

// Lets a Frequency travel in a QVariant, which addColumn and QFETCH need. The macro has to stand
// at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Recurring::Frequency)

namespace {

// Turns an ISO date into the day number that Recurring works with. It takes a C string, so tests
// holding a QString pass toLatin1().constData(); that temporary lives until the whole call has
// ended.
int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// The records of portfolio A as "yyyy-MM-dd type cash tax memo" lines, in date order.
QStringList recordsOfA()
{
    // Sorting by type within a date fixes the order of the lines, so a Balance (B) comes before a
    // Deposit (D) of the same day. Records written with the padded id "A  " are found by 'A' here,
    // which the tests depend on.
    dao::Recordset rs = TranDb.openSnapshot(QStringLiteral(
        "SELECT * FROM [Portf] WHERE [PF ID] = 'A' ORDER BY [Tran Date], [Tran Type]"));
    QStringList lines;
    for (; !rs.eof(); rs.moveNext()) {
        // Fields are read by number: 1 date, 2 type, 6 cash, 14 cash tax, 15 memo. Going through
        // double drops trailing zeros, so 100.00 reads "100". An empty memo still leaves the blank
        // before it, which is why many expected lines end in a space.
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(DayNum::toDate(rs.fieldDay(1)).toString(Qt::ISODate), rs.fieldText(2),
                              QString::number(rs.fieldCurrency(6).toDouble()),
                              QString::number(rs.fieldCurrency(14).toDouble()), rs.fieldText(15)));
    }
    return lines;
}

// Relies on each line of recordsOfA() beginning with an ISO date, which is ten characters long.
QStringList datesOfA()
{
    QStringList dates;
    for (const QString &line : recordsOfA())
        dates.append(line.left(10));
    return dates;
}

// Builds a request for portfolio A with an amount of 100. Tax and memo keep their defaults, and a
// test that needs others sets them on the result before the run.
Recurring::Request request(const char *begin, const char *end, Frequency frequency,
                           const QString &type = QStringLiteral("Deposit"))
{
    Recurring::Request r;
    r.pfId = QStringLiteral("A  ");
    r.begin = day(begin);
    r.end = day(end);
    r.frequency = frequency;
    r.type = type;
    r.amount = Currency::fromUnits(100);
    return r;
}

} // namespace

// The tests share global state: the open database TranDb, the separator DecSep, the flag
// DataChanged and the write probe. Qt Test calls init() and cleanup() around every data row, so
// each row begins from a reset state, and each test that writes records makes its own DbFixture.
class TestRecurring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    void cleanup()
    {
        // The check comes before the reset, while the state left by the test still stands.
        TestEnv::checkUiScripts();
        resetAllState();
    }

    // Each date of the schedule gets one record; expected dates worked out on the calendar.
    void schedules_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("daily 1-10 January")
            << "2023-01-01"
            << "2023-01-10" << Frequency::Daily
            << QStringList{"2023-01-01", "2023-01-02", "2023-01-03", "2023-01-04", "2023-01-05",
                           "2023-01-06", "2023-01-07", "2023-01-08", "2023-01-09", "2023-01-10"};
        QTest::newRow("monthly from 15 January to 15 June")
            << "2023-01-15"
            << "2023-06-15" << Frequency::Monthly
            << QStringList{"2023-01-15", "2023-02-15", "2023-03-15",
                           "2023-04-15", "2023-05-15", "2023-06-15"};
        // February shortens the day to 28, but March goes back to 31, so a step must not simply
        // start from the day last used. The next date would be 30 June, after the end, so there
        // are five dates.
        QTest::newRow("monthly from 31 January, month ends")
            << "2023-01-31"
            << "2023-06-15" << Frequency::Monthly
            << QStringList{"2023-01-31", "2023-02-28", "2023-03-31", "2023-04-30", "2023-05-31"};
        // The 30th does not exist in February, and from its month end on the series keeps to month
        // ends: March gives 31, not 30.
        QTest::newRow("monthly from 30 January, month ends after February")
            << "2023-01-30"
            << "2023-05-31" << Frequency::Monthly
            << QStringList{"2023-01-30", "2023-02-28", "2023-03-31", "2023-04-30", "2023-05-31"};
        // 30 November is itself a month end, so the later dates are month ends too: 29 February in
        // the leap year 2024, then 31 May and 31 August. The ending date falls on the schedule and
        // is included.
        QTest::newRow("quarterly from 30 November")
            << "2023-11-30"
            << "2024-11-30" << Frequency::Quarterly
            << QStringList{"2023-11-30", "2024-02-29", "2024-05-31", "2024-08-31", "2024-11-30"};
        // Common years give 28 February, and the leap year 2004 returns to the 29th instead of
        // staying on the 28th.
        QTest::newRow("yearly from 29 February 2000")
            << "2000-02-29"
            << "2004-03-01" << Frequency::Yearly
            << QStringList{"2000-02-29", "2001-02-28", "2002-02-28", "2003-02-28", "2004-02-29"};
        QTest::newRow("weekly") << "2024-01-29"
                                << "2024-02-19" << Frequency::Weekly
                                << QStringList{"2024-01-29", "2024-02-05", "2024-02-12",
                                               "2024-02-19"};
        // Fourteen days each time whatever the month: 22 February plus 14 is 7 March, since
        // February 2024 has 29 days. The next date, 4 April, lies past the end.
        QTest::newRow("biweekly over month ends")
            << "2024-01-25"
            << "2024-03-31" << Frequency::BiWeekly
            << QStringList{"2024-01-25", "2024-02-08", "2024-02-22", "2024-03-07", "2024-03-21"};
        // Equal beginning and ending dates still make one record.
        QTest::newRow("one day") << "2024-01-25"
                                 << "2024-01-25" << Frequency::Monthly << QStringList{"2024-01-25"};
        QTest::newRow("monthly 31 January to 31 March 2024")
            << "2024-01-31"
            << "2024-03-31" << Frequency::Monthly
            << QStringList{"2024-01-31", "2024-02-29", "2024-03-31"};
    }
    void schedules()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Frequency, frequency);
        QFETCH(QStringList, dates);
        // A new fixture for each row, so datesOfA() sees just the records of this run.
        DbFixture db;
        db.addPortfolio("A");
        // A month step earlier in the session leaves its anchor day; the run starts afresh.
        Recurring::NextDtStep(day("2023-01-17"), Frequency::Monthly);
        // The question before the run names the number of records the run then writes.
        QCOMPARE(Recurring::recordCount(day(begin.toLatin1().constData()),
                                        day(end.toLatin1().constData()), frequency),
                 qint64(dates.size()));
        // AddRecurRecs() returns an optional message, and an empty one means success, hence the
        // negation.
        QVERIFY(!Recurring::AddRecurRecs(
            request(begin.toLatin1().constData(), end.toLatin1().constData(), frequency)));
        QCOMPARE(datesOfA(), dates);
        // A run that wrote records leaves the flag set; failureHalfWay() checks that a failed run
        // does not.
        QVERIFY(DataChanged);
    }

    // The step shown in the count question: days to the next date from the beginning date.
    void steps_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<int>("step");
        QTest::newRow("daily") << "2023-01-31" << Frequency::Daily << 1;
        QTest::newRow("weekly") << "2023-01-31" << Frequency::Weekly << 7;
        QTest::newRow("biweekly") << "2023-01-31" << Frequency::BiWeekly << 14;
        // 31 January plus 28 days is 28 February; the 31st is cut to the month's last day.
        QTest::newRow("monthly from 31 January: 28 February")
            << "2023-01-31" << Frequency::Monthly << 28;
        // 31 days to 15 February, 28 to 15 March and 31 to 15 April make 90.
        QTest::newRow("quarterly from 15 January: 15 April")
            << "2023-01-15" << Frequency::Quarterly << 90;
        // The year counted runs over 29 February 2024, so it has 366 days although it begins in
        // 2023.
        QTest::newRow("yearly from 1 March 2023: 366 days")
            << "2023-03-01" << Frequency::Yearly << 366;
    }
    void steps()
    {
        QFETCH(QString, date);
        QFETCH(Frequency, frequency);
        QFETCH(int, step);
        QCOMPARE(Recurring::NextDtStep(DbFixture::day(date), frequency), step);
    }

    // Counts without a run, by the calendar: an ending date before the beginning makes nothing;
    // a century of days counts both ends.
    void recordCount_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Frequency>("frequency");
        QTest::addColumn<qint64>("count");
        // The answer is 0, not a negative number and not 1 for the beginning date.
        QTest::newRow("end before begin") << "2024-03-31"
                                          << "2024-01-31" << Frequency::Monthly << qint64(0);
        // 100 times 365 is 36500, plus 24 leap days from 1904 to 1996; 1900 was not a leap year.
        QTest::newRow("1900-01-01 to 1999-12-31 daily: 36524 days")
            << "1900-01-01"
            << "1999-12-31" << Frequency::Daily << qint64(36524);
        // Both ends count, 31 January and 31 December, with one month end in each month between
        // them.
        QTest::newRow("a year of month ends: 12")
            << "2023-01-31"
            << "2023-12-31" << Frequency::Monthly << qint64(12);
    }
    void recordCount()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Frequency, frequency);
        QFETCH(qint64, count);
        QCOMPARE(Recurring::recordCount(day(begin.toLatin1().constData()),
                                        day(end.toLatin1().constData()), frequency),
                 count);
    }

    void thirdDecimal_data()
    {
        QTest::addColumn<QString>("decSep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("12.345") << "."
                                << "12.345" << true;
        // A zero in third place adds nothing to the value, so it does not count as a third
        // decimal.
        QTest::newRow("12.340 keeps its 0") << "."
                                            << "12.340" << false;
        // The third decimal is 0 but the fourth is not, so looking at the third digit alone would
        // miss this one.
        QTest::newRow("12.3405") << "."
                                 << "12.3405" << true;
        QTest::newRow("12.34") << "."
                               << "12.34" << false;
        QTest::newRow("no separator") << "."
                                      << "12345" << false;
        QTest::newRow("comma separator") << ","
                                         << "12,345" << true;
        // Under a comma separator the point does not start the decimals, so the text has none.
        QTest::newRow("a point under a comma separator") << ","
                                                         << "12.345" << false;
    }
    void thirdDecimal()
    {
        QFETCH(QString, decSep);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        // hasThirdDecimal() takes just the text and gets the separator from this global, so it
        // must be set before the call.
        DecSep = decSep.at(0);
        QCOMPARE(Recurring::hasThirdDecimal(text), cut);
    }

    // The fields of the records: the amount in Cash, the tax in Cash Tax, the other amounts 0,
    // the type's letter, the memo or "".
    void recordFields()
    {
        DbFixture db;
        db.addPortfolio("A");
        // Monthly from 31 January to 29 February gives two records, which shows that each one
        // carries the same fields.
        Recurring::Request r =
            request("2024-01-31", "2024-02-29", Frequency::Monthly, QStringLiteral("Tax"));
        r.amount = Currency::fromUnits(-50);
        r.memo = QStringLiteral("estimated tax");
        QVERIFY(!Recurring::AddRecurRecs(r));
        QCOMPARE(recordsOfA(), (QStringList{"2024-01-31 T -50 0 estimated tax",
                                            "2024-02-29 T -50 0 estimated tax"}));
        dao::Recordset rs = TranDb.openSnapshot(QStringLiteral("SELECT * FROM [Portf]"));
        // Fields 3 to 14 hold the amounts. Field 6 is Cash and was checked above; field 14, the
        // cash tax, must be zero too, because the type Tax puts its amount in Cash. The recordset
        // stays on its first record.
        for (int field = 3; field <= 14; ++field) {
            if (field != 6)
                QCOMPARE(rs.fieldCurrency(field), Currency());
        }
        // The id is stored with its padding blanks, as the request gave it.
        QCOMPARE(rs.fieldText(0), QStringLiteral("A  "));

        // Starts from a fresh request, so the memo and amount of the Tax run do not carry over.
        r = request("2024-03-31", "2024-03-31", Frequency::Monthly, QStringLiteral("Balance"));
        r.amount = Currency();
        // The tax goes to field 14 on its own: a Balance with a zero amount is still written, and
        // its line reads "0 12.5".
        r.tax = Currency::fromDouble(12.5);
        // A memo of blanks is stored as "", so the expected line ends right after the separating
        // blank.
        r.memo = QStringLiteral("   ");
        QVERIFY(!Recurring::AddRecurRecs(r));
        QCOMPARE(recordsOfA().last(), QStringLiteral("2024-03-31 B 0 12.5 "));
    }

    // A Balance series over dates of which some have a Balance: each such date is reported and
    // skipped, the others written; records of other types on those dates do not count.
    void balanceDatesTaken()
    {
        DbFixture db;
        db.addPortfolio("A");
        db.addPortfolio("B");
        // These two Balances of portfolio A block their dates. The deposit on 31 March has another
        // type and the Balance on 31 May belongs to portfolio B, so neither blocks anything.
        db.addTran("A", "2024-02-29", "B", "7");
        db.addTran("A", "2024-04-30", "B", "8");
        db.addTran("A", "2024-03-31", "D", "9");
        db.addTran("B", "2024-05-31", "B", "9");
        // One answer for each taken date, in schedule order. There is none for 31 March or 31 May,
        // as those dates must not be reported.
        answer(Messages::Ok, "Multiple Balance records for 02/29/2024 not permitted.");
        answer(Messages::Ok, "Multiple Balance records for 04/30/2024 not permitted.");
        // Skipped dates are no failure: the run still returns no message.
        QVERIFY(!Recurring::AddRecurRecs(
            request("2024-01-31", "2024-05-31", Frequency::Monthly, QStringLiteral("Balance"))));
        // The old Balances keep their 7 and 8, while the three free dates get the run's 100.
        QCOMPARE(recordsOfA(),
                 (QStringList{"2024-01-31 B 100 0 ", "2024-02-29 B 7 0 ", "2024-03-31 B 100 0 ",
                              "2024-03-31 D 9 0 ", "2024-04-30 B 8 0 ", "2024-05-31 B 100 0 "}));
    }

    // A run that fails half-way writes nothing and says why: a full disk in its own words,
    // anything else in the engine's.
    void failureHalfWay_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        // Two error codes lead to the same disk space message; the last row's code lets the text
        // of the exception through.
        QTest::newRow("disk full")
            << int(dao::Err::DiskFull) << "Insufficient disk space to add new record.";
        QTest::newRow("disk full while writing")
            << int(dao::Err::DiskFullIo) << "Insufficient disk space to add new record.";
        QTest::newRow("other") << int(dao::Err::DiskIo) << "write failed";
    }
    void failureHalfWay()
    {
        QFETCH(int, error);
        QFETCH(QString, message);
        DbFixture db;
        db.addPortfolio("A");
        // A record from before the run has to survive, which tells undoing the run apart from
        // emptying the table.
        db.addTran("A", "2023-12-31", "B", "5");
        // Cleared here, after the fixture's own writes, so that the last check speaks of the run
        // alone.
        DataChanged = false;
        // The probe throws when the count it is given reaches 3, out of the twelve records this
        // schedule asks for. The lambda is stored in a global, so it captures the error by value.
        MODULE1::recordWriteProbe() = [error](qint64 written) {
            if (written == 3)
                throw dao::DaoError(error, QStringLiteral("write failed"));
        };
        const std::optional<QString> failure =
            Recurring::AddRecurRecs(request("2024-01-01", "2024-12-31", Frequency::Monthly));
        // An unexpected success would give an empty string here, which matches none of the
        // expected messages.
        QCOMPARE(failure.value_or(QString()), message);
        QCOMPARE(recordsOfA(), QStringList{"2023-12-31 B 5 0 "});
        QVERIFY(!DataChanged);
    }

    // The database itself refusing a record half-way rolls the run back as well.
    void refusedByDatabase()
    {
        DbFixture db;
        db.addPortfolio("A");
        // The trigger counts the records before each insert: the first two pass and the third is
        // refused. ABORT undoes just the failing statement, so the two earlier records disappear
        // only if the run rolls back its own transaction.
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [Portf] WHEN "
                                      "(SELECT COUNT(*) FROM [Portf]) >= 2 BEGIN "
                                      "SELECT RAISE(ABORT, 'no room'); END"));
        const std::optional<QString> failure =
            Recurring::AddRecurRecs(request("2024-01-01", "2024-12-31", Frequency::Monthly));
        // The first half guards the dereference. The trigger's text is searched for inside the
        // message, so the engine may put words around it.
        QVERIFY(failure && failure->contains(QStringLiteral("no room")));
        QVERIFY(recordsOfA().isEmpty());
    }
};

// These tests need no window, so a plain core application is enough to run them.
QTEST_GUILESS_MAIN(TestRecurring)
#include "tst_recurring.moc"
