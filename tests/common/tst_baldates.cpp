// The balance-date array, the calendar period-end tests and the period-end rows.
#include "common/baldates.h"

#include "app/state.h"
#include "common/periodends.h"
#include "db/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/sumtext.h"
#include "support/testenv.h"

#include <QTest>

using Common::BalDtArray;
using Common::BalDtRow;

// QTest::addColumn and QFETCH look a column's type up by its meta type, so the array type is
// declared here, at global scope, ahead of the data functions that use it.
Q_DECLARE_METATYPE(Common::BalDtArray)

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// A total of whole units, or of cents.
CurrencySum units(qint64 n)
{
    return Currency::fromUnits(n);
}
CurrencySum cents(qint64 n)
{
    // Scale / 100 is divided first and gives the raw units of one cent, which is exact only while
    // Scale is a multiple of 100. cents(112375) is 1123.75.
    return CurrencySum::fromRaw(n * (Currency::Scale / 100));
}

// One Balance record with its four asset amounts as decimal texts ("" leaves Null).
void addBalance(const QString &id, const char *date, const QStringList &amounts)
{
    PortfTbl.addNew();
    PortfTbl.setField(0, id);
    PortfTbl.setField(1, dao::Value::fromDay(day(date)));
    // openBalances selects on this "B", so a record with another type here would not reach BalRs.
    PortfTbl.setField(2, QStringLiteral("B"));
    // The position in the list picks the field: {"", "1000", "", "0.25"} fills fields 4 and 6 and
    // leaves 3 and 5 unset. A list shorter than four leaves the last fields unset as well.
    for (int k = 0; k < amounts.size(); ++k)
        if (!amounts.at(k).isEmpty())
            PortfTbl.setField(3 + k, Currency::fromDecimalString(amounts.at(k)));
    PortfTbl.update();
}

void openBalances()
{
    // The records have to be added before this call, since a snapshot holds what the table had
    // when it was opened. The order by date puts the records of one date side by side, which a
    // total per date needs.
    BalRs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM Portf WHERE [Tran Type] = 'B' ORDER BY [Tran Date]"));
}

} // namespace

// Checks how Balance records become dated totals, which days close a month, quarter or year, and
// which rows a period kind picks from a balance-date array. The database tests write records
// through PortfTbl while a DbFixture is in scope, open them by date into the shared BalRs, and
// then call the code that reads it. OpCancelled is shared too, so a test that checks it gives it a
// known value first.
class TestBalDates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    // Qt Test runs init and cleanup around every data row, so no row sees the shared record sets
    // or flags of the row before.
    void init() { resetAllState(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    void calendar_data()
    {
        QTest::addColumn<int>("date");
        QTest::addColumn<bool>("month");
        QTest::addColumn<bool>("quarter");
        QTest::addColumn<bool>("year");
        // 2000 divides by 400 and is a leap year, so February ends on the 29th and the 28th is an
        // ordinary day. In 2001 the 28th closes the month.
        QTest::newRow("29 Feb 2000, leap") << day("2000-02-29") << true << false << false;
        QTest::newRow("28 Feb 2000") << day("2000-02-28") << false << false << false;
        QTest::newRow("28 Feb 2001") << day("2001-02-28") << true << false << false;
        QTest::newRow("30 Apr") << day("2001-04-30") << true << false << false;
        QTest::newRow("30 May") << day("2001-05-30") << false << false << false;
        QTest::newRow("31 May") << day("2001-05-31") << true << false << false;
        // June closes a quarter but not the year; 31 December below is the one row where the three
        // tests agree on true.
        QTest::newRow("30 Jun") << day("2001-06-30") << true << true << false;
        QTest::newRow("30 Dec") << day("2001-12-30") << false << false << false;
        QTest::newRow("31 Dec") << day("2001-12-31") << true << true << true;
    }
    void calendar()
    {
        QFETCH(int, date);
        QFETCH(bool, month);
        QFETCH(bool, quarter);
        QFETCH(bool, year);
        QCOMPARE(Common::IsMonthEnd(date), month);
        QCOMPARE(Common::IsQuarterEnd(date), quarter);
        QCOMPARE(Common::IsYearEnd(date), year);
    }

    // Each record: portfolio, date, the four amounts.
    void dateArray_data()
    {
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<BalDtArray>("expected");
        // Packs a record as one flat list, id and date first and the amounts after them.
        // dateArray() takes it apart again with at(0), at(1) and mid(2).
        const auto rec = [](const char *id, const char *date, QStringList amounts) {
            return QStringList{QString::fromLatin1(id), QString::fromLatin1(date)} + amounts;
        };
        // January and February total 0 before the first amount and get no row. April's 0 comes
        // after March's 1000, so it stays.
        QTest::newRow("leading zeros left out, later zero kept")
            << QList<QStringList>{rec("A", "2001-01-31", {"0"}), rec("A", "2001-02-28", {"0"}),
                                  rec("A", "2001-03-31", {"1000"}), rec("A", "2001-04-30", {"0"}),
                                  rec("A", "2001-05-31", {"500"})}
            << BalDtArray{{day("2001-03-31"), units(1000)},
                          {day("2001-04-30"), units(0)},
                          {day("2001-05-31"), units(500)}};
        // 100 + 20 + 3 + 0.5 (A) and 1000 + 0.25 (B) = 1123.75.
        QTest::newRow("two portfolios on one date")
            << QList<QStringList>{rec("A", "2001-03-31", {"100", "20", "3", "0.5"}),
                                  rec("B", "2001-03-31", {"", "1000", "", "0.25"})}
            << BalDtArray{{day("2001-03-31"), cents(112375)}};
        // Totals under one unit are kept as they are: 0.30 is a positive Balance.
        QTest::newRow("exact totals, 0.30 kept")
            << QList<QStringList>{rec("A", "2001-01-31", {"0.30"}),
                                  rec("A", "2001-02-28", {"12.50"}),
                                  rec("A", "2001-03-31", {"13.50"})}
            << BalDtArray{{day("2001-01-31"), cents(30)},
                          {day("2001-02-28"), cents(1250)},
                          {day("2001-03-31"), cents(1350)}};
        // With no total other than 0 the array is not left empty: it holds a single row with date
        // 0 and a zero amount. The next row expects the same when there are no records.
        QTest::newRow("all zero") << QList<QStringList>{rec("A", "2001-01-31", {"0"}),
                                                        rec("A", "2001-02-28", {"", "0"})}
                                  << BalDtArray{{0, {}}};
        QTest::newRow("no record") << QList<QStringList>{} << BalDtArray{{0, {}}};
        // 2,000,000,000 + 1,500,000,000 does not fit 32 bits and is kept.
        QTest::newRow("total above 2^31")
            << QList<QStringList>{rec("A", "2001-01-31", {"2000000000", "1500000000"})}
            << BalDtArray{{day("2001-01-31"), units(3500000000LL)}};
    }
    void dateArray()
    {
        QFETCH(QList<QStringList>, records);
        QFETCH(BalDtArray, expected);
        // The fixture comes before the first addBalance and has to stay in scope until
        // MakeBalDtArray has read the records.
        DbFixture db;
        for (const QStringList &r : records)
            addBalance(r.at(0), r.at(1).toLatin1().constData(), r.mid(2));
        openBalances();
        // Starts as true, so the check at the end shows that MakeBalDtArray clears the flag
        // itself.
        OpCancelled = true;
        // A leftover row shows that the result replaces the contents of the array and is not
        // appended to them.
        BalDtArray array{{1, units(1)}};
        Common::MakeBalDtArray(array);
        QCOMPARE(array, expected);
        QVERIFY(!OpCancelled);
    }

    void dateTotal()
    {
        DbFixture db;
        // A brings 1 + 2 and B brings 4 in its fourth amount, so January totals 7 over two
        // portfolios.
        addBalance(QStringLiteral("A"), "2001-01-31", {"1", "2"});
        addBalance(QStringLiteral("B"), "2001-01-31", {"", "", "", "4"});
        addBalance(QStringLiteral("A"), "2001-02-28", {"8"});
        openBalances();
        QCOMPARE(sumText(Common::BalDtTotal()), QStringLiteral("7.0000"));
        // Left on the last record of the date.
        QCOMPARE(BalRs.fieldDay(1), day("2001-01-31"));
        // As the call stopped on January's last record, one step leads to the first record of
        // February.
        BalRs.moveNext();
        QCOMPARE(sumText(Common::BalDtTotal()), QStringLiteral("8.0000"));
        // The last date's total also stops on its last record and does not run past the end.
        QVERIFY(!BalRs.eof());
    }

    void periodEnds_data()
    {
        QTest::addColumn<BalDtArray>("source");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<BalDtArray>("expected");
        QTest::addColumn<bool>("cancelled");
        // 30 June closes a quarter but not a year, while both 31 December rows close a quarter and
        // a year. Y therefore drops the first row and Q keeps the three.
        const BalDtArray rows{{day("2001-06-30"), units(5)},
                              {day("2001-12-31"), units(6)},
                              {day("2002-12-31"), units(7)}};
        QTest::newRow("Y") << rows << "Y"
                           << BalDtArray{{day("2001-12-31"), units(6)},
                                         {day("2002-12-31"), units(7)}}
                           << false;
        QTest::newRow("Q") << rows << "Q" << rows << false;
        // The kind is case-sensitive. When no row is copied, the target still gets the single zero
        // row, and OpCancelled is set.
        QTest::newRow("y copies nothing") << rows << "y" << BalDtArray{{0, {}}} << true;
        QTest::newRow("zero row only") << BalDtArray{{0, {}}} << "M" << BalDtArray{{0, {}}} << true;
    }
    void periodEnds()
    {
        QFETCH(BalDtArray, source);
        QFETCH(QString, kind);
        QFETCH(BalDtArray, expected);
        QFETCH(bool, cancelled);
        // Starts as false, so a true in the cancelled rows can come only from PerEndDtArray.
        OpCancelled = false;
        BalDtArray target;
        Common::PerEndDtArray(source, target, kind);
        QCOMPARE(target, expected);
        QCOMPARE(OpCancelled, cancelled);
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
QTEST_MAIN(TestBalDates)
#include "tst_baldates.moc"
