// The searches over a portfolio's records by date.
#include "engine/state.h"

#include <QTest>

namespace {

// Rows are appended in the order given and nothing here sorts them, so the tables below list their
// days in ascending order.
TranRecords recordsOn(const QList<int> &days)
{
    TranRecords recs;
    for (int day : days) {
        TranRow row;
        row.date = day;
        // Day 0 stands for a row without a date.
        row.dated = day != 0;
        recs.rows.push_back(row);
    }
    return recs;
}

} // namespace

// With no match, the first search gives the row count and the last search gives -1.
class TestTranRecords : public QObject
{
    Q_OBJECT
private slots:
    void searchesByDate_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Indexes by day: 100 at 0 and 1, 105 at 2, 110 at 3 and 4, 120 at 5.
        const QList<int> twoOnFirst{100, 100, 105, 110, 110, 120};
        QTest::newRow("no rows") << QList<int>{} << 100 << 0 << -1;
        QTest::newRow("before the first") << twoOnFirst << 99 << 0 << -1;
        QTest::newRow("on the first, twice") << twoOnFirst << 100 << 0 << 1;
        // Day 101 falls between indexes 1 and 2, so first is 2 and last is 1: first above last
        // means an empty span.
        QTest::newRow("between") << twoOnFirst << 101 << 2 << 1;
        QTest::newRow("on a later pair") << twoOnFirst << 110 << 3 << 4;
        QTest::newRow("on the last") << twoOnFirst << 120 << 5 << 5;
        QTest::newRow("after the last") << twoOnFirst << 121 << 6 << 5;
        QTest::newRow("undated first") << QList<int>{0, 100, 110} << 0 << 0 << 0;
        QTest::newRow("past undated") << QList<int>{0, 100, 110} << 1 << 1 << 0;
    }
    void searchesByDate()
    {
        QFETCH(QList<int>, days);
        QFETCH(int, day);
        QFETCH(int, first);
        QFETCH(int, last);
        const TranRecords recs = recordsOn(days);
        QCOMPARE(recs.firstOnOrAfter(day), first);
        QCOMPARE(recs.lastOnOrBefore(day), last);
    }
};

QTEST_APPLESS_MAIN(TestTranRecords)
#include "tst_tranrecords.moc"
