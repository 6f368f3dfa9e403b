// Day numbers: the serial-number table and the calendar parts.
#include "platform/daynum.h"

#include <QTest>

// Checks DayNum's conversions between dates and integer day numbers, with QDate as the reference.
// Two table-driven tests pin hand-picked dates and out-of-range months and days, with Qt Test
// running each `_data` slot first and then its partner once per row. The last test sweeps the
// calendar in loops and stops at the first mismatch, since QFAIL returns from the function.
class TestDayNum : public QObject
{
    Q_OBJECT
private slots:
    void serials_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("weekday");
        // Weekdays count from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek(), where
        // Monday is 1; this Saturday is therefore 7.
        QTest::newRow("epoch") << QDate(1899, 12, 30) << 0 << 7;
        QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << 2 << 2;
        QTest::newRow("before epoch") << QDate(1899, 12, 29) << -1 << 6;
        QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << 36526 << 7;
        // 36526 for 1 January, plus 31 days of January and 28 more, gives 36585.
        QTest::newRow("leap day 2000") << QDate(2000, 2, 29) << 36585 << 3;
        QTest::newRow("2024-12-31") << QDate(2024, 12, 31) << 45657 << 3;
        QTest::newRow("2026-12-14") << QDate(2026, 12, 14) << 46370 << 2;
    }
    void serials()
    {
        QFETCH(QDate, date);
        QFETCH(int, serial);
        QFETCH(int, weekday);
        QCOMPARE(DayNum::fromDate(date), serial);
        QCOMPARE(DayNum::toDate(serial), date);
        QCOMPARE(DayNum::year(serial), date.year());
        QCOMPARE(DayNum::month(serial), date.month());
        QCOMPARE(DayNum::day(serial), date.day());
        QCOMPARE(DayNum::weekday(serial), weekday);
    }

    void rollOver_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month 13") << 2000 << 13 << 1 << QDate(2001, 1, 1);
        QTest::newRow("month 0") << 2000 << 0 << 15 << QDate(1999, 12, 15);
        QTest::newRow("day 0 is last of previous") << 2000 << 3 << 0 << QDate(2000, 2, 29);
        // February 2001 has 28 days, so day 31 runs 3 days into March.
        QTest::newRow("day 31 of February") << 2001 << 2 << 31 << QDate(2001, 3, 3);
        // Month 0 is December of the year before, so -11 is that year's January.
        QTest::newRow("month -11") << 2000 << -11 << 1 << QDate(1999, 1, 1);
    }
    void rollOver()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(QDate, expected);
        QCOMPARE(DayNum::toDate(DayNum::fromYmd(y, m, d)), expected);
    }

    // The calendar's arithmetic against QDate's over the whole range where it is used and past
    // both its ends: every day number's parts, each month's length, and the day number of each
    // month's first and of days rolled over from it.
    void agreesWithQDate()
    {
        const QDate epoch(1899, 12, 30);
        // Day -693593 is 1 January of year 1 and 2958465 is 31 December 9999, so the loop starts 7
        // days before the one and ends 5 after the other.
        for (int n = -693600; n <= 2958470; ++n) {
            const QDate date = epoch.addDays(n);
            const DayNum::Ymd parts = DayNum::ymd(n);
            if (DayNum::year(n) != date.year() || DayNum::month(n) != date.month() ||
                DayNum::day(n) != date.day() || parts.year != date.year() ||
                parts.month != date.month() || parts.day != date.day())
                QFAIL(qPrintable(QStringLiteral("day %1: %2-%3-%4, QDate %5")
                                     .arg(n)
                                     .arg(DayNum::year(n))
                                     .arg(DayNum::month(n))
                                     .arg(DayNum::day(n))
                                     .arg(date.toString(Qt::ISODate))));
        }
        for (int y = -3; y <= 10002; ++y) {
            for (int m = -13; m <= 26; ++m) {
                // Division in C++ truncates toward zero, so months below 1 need their own branch
                // to round down: m = 0 gives -1, m = -12 gives -2.
                const int yy = y + (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
                const int mm = ((m - 1) % 12 + 12) % 12 + 1;
                const QDate first(yy, mm, 1);
                // The month's length from the calendar where QDate has it, and as the day before
                // the next month's first everywhere.
                const int lastDay = DayNum::lastDayOfMonth(y, m);
                // QDate has no year 0, so its lengths aren't compared outside 1 to 9999. December
                // of year -1 shows why: the next month's day 0 is expected to be -1, which is
                // 1899-12-29, making lastDay 29 against QDate's 31.
                if ((yy >= 1 && yy <= 9999 && lastDay != first.daysInMonth()) ||
                    lastDay != DayNum::day(DayNum::fromYmd(y, m + 1, 0)))
                    QFAIL(qPrintable(QStringLiteral("last day of %1-%2: %3, QDate %4")
                                         .arg(y)
                                         .arg(m)
                                         .arg(lastDay)
                                         .arg(first.daysInMonth())));
                for (int d : {-400, -31, 0, 1, 15, 29, 31, 62, 400}) {
                    // An invalid first means year 0, whose months all count as starting at day
                    // number 0. Otherwise March 2000 with d = 0 gives 36586 + 0 - 1 = 36585, the
                    // leap day.
                    const int expected = first.isValid() ? int(epoch.daysTo(first)) + d - 1 : d - 1;
                    if (DayNum::fromYmd(y, m, d) != expected)
                        QFAIL(qPrintable(QStringLiteral("%1-%2-%3: %4, QDate %5")
                                             .arg(y)
                                             .arg(m)
                                             .arg(d)
                                             .arg(DayNum::fromYmd(y, m, d))
                                             .arg(expected)));
                }
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestDayNum)
#include "tst_daynum.moc"
