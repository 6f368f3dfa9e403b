// A report window's composite graph data: the members kept, the dates the composite is valued at.
#include "engine/state.h"
#include "entry/state.h"
#include "platform/daynum.h"
#include "reports/rptgraphdata.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

namespace {

// A date listed twice makes two records on that day.
struct Member
{
    QString id;
    QStringList dates; // ISO dates of its Balance records
};

int day(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return DayNum::fromYmd(d.year(), d.month(), d.day());
}

} // namespace

// Stays outside the unnamed namespace because the macro specialises a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(QList<Member>)

class TestRptGraphData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }

    void dates_data()
    {
        QTest::addColumn<QList<Member>>("members");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("dates");
        const QString d1 = "2023-01-31", d2 = "2023-02-28", d3 = "2023-03-31";
        // B has records on both sides of d2 but none on it, so d2 is dropped for the whole
        // composite.
        QTest::newRow("a member without a Balance on a date leaves it out")
            << QList<Member>{{"A", {d1, d2, d3}}, {"B", {d1, d3}}} << QStringList{"A", "B"}
            << QStringList{d1, d3};
        // C begins at d2, yet d1 stays: a member is not required on dates before its first
        // Balance.
        QTest::newRow("a later member") << QList<Member>{{"A", {d1, d2, d3}}, {"C", {d2, d3}}}
                                        << QStringList{"A", "C"} << QStringList{d1, d2, d3};
        QTest::newRow("a single Balance drops the member")
            << QList<Member>{{"A", {d1, d2, d3}}, {"S", {d2}}, {"B", {d1, d3}}}
            << QStringList{"A", "B"} << QStringList{d1, d3};
        // A's two records on d2 equal the number of members, so counting records instead of
        // distinct members would wrongly keep that date.
        QTest::newRow("two Balances on a date for one of two")
            << QList<Member>{{"A", {d1, d2, d2, d3}}, {"B", {d1, d3}}} << QStringList{"A", "B"}
            << QStringList{d1, d3};
        QTest::newRow("dates before May 1927 in date order")
            << QList<Member>{{"A", {"1920-01-31", "1927-06-30", "1931-12-31"}},
                             {"B", {"1920-01-31", "1927-06-30", "1931-12-31"}}}
            << QStringList{"A", "B"} << QStringList{"1920-01-31", "1927-06-30", "1931-12-31"};
        // Each member has a single Balance, so none is kept and the result must report not ok.
        QTest::newRow("no composite date")
            << QList<Member>{{"A", {d1}}, {"B", {d2}}} << QStringList{} << QStringList{};
    }
    void dates()
    {
        QFETCH(QList<Member>, members);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, dates);
        DbFixture db;
        // Slot 0 is a placeholder and real members start at index 1, which is why the loop over
        // c.members below also starts at 1.
        GrfIdList ids{QString()};
        int value = 10000;
        for (const Member &m : members) {
            db.addPortfolio(m.id, m.id + QStringLiteral(" name"));
            // The value rises across all members, giving 10100, 10200 and so on, so no two records
            // hold the same amount.
            for (const QString &d : m.dates)
                db.addTran(m.id, d, QStringLiteral("B"), QString::number(value += 100));
            ids.push_back(m.id);
        }
        // The list ends with an entry that has no portfolio in the database; it must not turn up
        // among the kept members.
        ids.push_back(QStringLiteral("cmp"));
        const GrfIdList handed = ids;
        RptGraphData::Options opt;
        opt.wgt = QStringLiteral("A");
        CmpdDays = 365.25;
        const RptGraphData::Composite c =
            RptGraphData::GrfSelPfs(ids, day("1920-01-01"), day("2023-12-31"), opt, false);
        QCOMPARE(ids, handed); // the window's list stays whole
        QStringList keptIds;
        for (size_t i = 1; i < c.members.size(); ++i)
            keptIds << c.members[i].trimmed();
        QCOMPARE(keptIds, kept);
        QCOMPARE(c.ok, !dates.isEmpty());
        QStringList got;
        // The first date list is read only on success, so a failed composite compares as an empty
        // list.
        if (c.ok)
            for (int d : c.dates[0])
                got << DayNum::toDate(d).toString(Qt::ISODate);
        QCOMPARE(got, dates);
        // Each composite date needs exactly one entry in the matching percentage list.
        if (c.ok)
            QCOMPARE(c.pcts[0].size(), c.dates[0].size());
    }
};

QTEST_GUILESS_MAIN(TestRptGraphData)
#include "tst_rptgraphdata.moc"
