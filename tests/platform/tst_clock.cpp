// The clock: fixed in tests, the system's time otherwise.
#include "platform/clock.h"
#include "platform/daynum.h"
#include "support/testenv.h"

#include <QTest>

// Pins the clock, reads it back, then releases it and restores the test environment's pinned time.
class TestClock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }

    void fixedAndReleased()
    {
        QCOMPARE(Clock::now(), TestEnv::FixedNow);
        Clock::setFixedNow(QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59)));
        QCOMPARE(Clock::today(), QDate(2000, 2, 29));
        // 36585 lies 59 days after 36526, the number of 1 January 2000.
        QCOMPARE(Clock::todayNum(), 36585);
        QCOMPARE(Clock::now().time(), QTime(23, 59, 59));

        Clock::setFixedNow(QDateTime());
        const QDateTime before = QDateTime::currentDateTime();
        // Without a pin, the reading must fall between two readings of the system's time.
        const QDateTime now = Clock::now();
        QVERIFY(now >= before && now <= QDateTime::currentDateTime());
        QCOMPARE(Clock::todayNum(), DayNum::fromDate(Clock::today()));
        Clock::setFixedNow(TestEnv::FixedNow);
    }
};

QTEST_APPLESS_MAIN(TestClock)
#include "tst_clock.moc"
