// A selected portfolio's Balance on an exact date.
#include "reports/extendnolnk.h"

#include "db/state.h"
#include "engine/state.h"
#include "entry/state.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

class TestExtendNoLnk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void balOnDate_data();
    void balOnDate();
};

void TestExtendNoLnk::balOnDate_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("balTot");
    QTest::addColumn<QString>("balTotAT");

    QTest::newRow("exact day") << "AAA"
                               << "2025-03-31" << true << "1500.0000"
                               << "1450.0000";
    // A Balance a day earlier or later is not taken in its place.
    QTest::newRow("day before a Balance") << "AAA"
                                          << "2025-03-30" << false << "0.0000"
                                          << "0.0000";
    QTest::newRow("day after a Balance") << "AAA"
                                         << "2025-04-01" << false << "0.0000"
                                         << "0.0000";
    // Deposits and other records of the day do not count as a Balance.
    QTest::newRow("only a deposit that day") << "AAA"
                                             << "2025-02-14" << false << "0.0000"
                                             << "0.0000";
    // Found and worth nothing: Null amounts count as 0.
    QTest::newRow("Null amounts") << "AAA"
                                  << "2025-05-31" << true << "0.0000"
                                  << "0.0000";
    // A tax credit raises the after-tax value; no limit applies.
    QTest::newRow("tax credit") << "AAA"
                                << "2025-06-30" << true << "800.0000"
                                << "820.0000";
    // Two Balances on one day are not added together.
    QTest::newRow("two Balances that day") << "AAA"
                                           << "2025-07-31" << true << "300.0000"
                                           << "300.0000";
    // The ID compares without letter case and trailing blanks, as the database compares it.
    QTest::newRow("trailing blank") << "AB "
                                    << "2025-03-31" << true << "700.0000"
                                    << "700.0000";
    QTest::newRow("letter case") << "ab"
                                 << "2025-03-31" << true << "700.0000"
                                 << "700.0000";
    // An ID that reaches the query as a value, never as SQL text.
    QTest::newRow("quote in ID") << "A'B"
                                 << "2025-03-31" << false << "0.0000"
                                 << "0.0000";
}

void TestExtendNoLnk::balOnDate()
{
    QFETCH(QString, id);
    QFETCH(QString, date);
    QFETCH(bool, found);
    QFETCH(QString, balTot);
    QFETCH(QString, balTotAT);

    DbFixture db;
    db.addPortfolio(QStringLiteral("AAA"));
    db.addPortfolio(QStringLiteral("AB"));
    db.addTran("AAA", "2025-01-31", "B", "1000");
    db.addTran("AAA", "2025-02-14", "D", "400");
    db.addTran("AAA", "2025-03-31", "B", "1500", "50");
    db.addTran("AAA", "2025-03-31", "W", "100");
    db.addTran("AAA", "2025-05-31", "B");
    db.addTran("AAA", "2025-06-30", "B", "800", "-20");
    db.addTran("AAA", "2025-07-31", "B", "300");
    db.addTran("AAA", "2025-07-31", "B", "500");
    db.addTran("AB", "2025-03-31", "B", "700");

    SelPfIDs = {QString(), QStringLiteral("XYZ"), id};
    NumSelPf = 2;
    BalTot = Currency::fromUnits(99);
    BalTotAT = Currency::fromUnits(99);
    ExtendNoLnk::BalOnDate(DbFixture::day(date), 2);
    QCOMPARE(PfNotFound, !found);
    QCOMPARE(BalTot.toDecimalString(), balTot);
    QCOMPARE(BalTotAT.toDecimalString(), balTotAT);
}

QTEST_MAIN(TestExtendNoLnk)
#include "tst_extendnolnk.moc"
