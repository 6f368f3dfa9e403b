// Whole-portfolio operations without the window: duplicate, rename, merge (with its closed test
// and first-record rule), and each operation failing half-way.
#include "portfolios/wholepf.h"

#include "db/recordhelpers.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/daynum.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

#include <functional>

namespace {

// The Portf records of id as "yyyy-MM-dd type cash tax memo" lines in date, then type order;
// Null amounts and memos show as "-".
QStringList recordsOf(const QString &id)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT * FROM [Portf] WHERE [PF ID] = ? ORDER BY [Tran Date], [Tran Type]"),
        {id});
    // Reads the record rs stands on at the time of the call. Null stays apart from 0 because the
    // merge rows depend on it: a summed Balance shows a tax of 0, a copied one shows "-".
    const auto amount = [&rs](int field) {
        return rs.isNull(field) ? QStringLiteral("-")
                                : QString::number(rs.fieldCurrency(field).toDouble());
    };
    QStringList lines;
    // Fields are taken by position from SELECT *: 1 the date, 2 the type, 6 Cash, 14 the tax and
    // 15 the memo. A change in the table's column order would break these lines.
    for (; !rs.eof(); rs.moveNext()) {
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(DayNum::toDate(rs.fieldDay(1)).toString(Qt::ISODate), rs.fieldText(2),
                              amount(6), amount(14),
                              rs.isNull(15) ? QStringLiteral("-") : rs.fieldText(15)));
    }
    return lines;
}

// The stored IDs of the Portf records of id (trailing blanks included).
QStringList storedIds(const QString &table, const QString &field, const QString &id)
{
    // The comparison passes over trailing blanks: asking for XY also finds a row stored as "XY ".
    // Returning the stored text is what lets the tests tell padded from unpadded IDs.
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] = ?").arg(field, table), {id});
    QStringList ids;
    for (; !rs.eof(); rs.moveNext())
        ids.append(rs.fieldText(0));
    return ids;
}

// The statement has to return a row with a number in its first field, as SELECT COUNT(*) does; the
// end of the recordset is not tested here.
qint64 count(const QString &sql, const dao::Params &params = {})
{
    dao::Recordset rs = TranDb.openSnapshot(sql, params);
    return rs.field(0).toLongLong();
}

// "id date type amount [memo]" rows of a fixture, the amount into Cash.
using Rows = QStringList;
// Splitting at blanks limits the memo to one word. The first four parts are required; a missing
// fifth gives an empty memo, as in "B 2024-01-31 B 200".
void addRows(DbFixture &db, const Rows &rows)
{
    for (const QString &row : rows) {
        const QStringList p = row.split(u' ');
        db.addTran(p.at(0), p.at(1), p.at(2), p.at(3), QString(), p.value(4));
    }
}

} // namespace

// Runs the whole-portfolio operations on small databases and compares the records as text lines.
// The operations return an optional message, so a negated call in the tests means success. Source
// portfolios are read before an operation and again afterwards, which shows both what was written
// and that nothing else changed. The failure tests also compare row counts, so that a
// half-finished operation cannot go unnoticed.
class TestWholePf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    // The database and the table recordsets are global, so the state is reset before as well as
    // after each row.
    void init() { resetAllState(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    // --- Duplicate -------------------------------------------------------------------------

    void duplicate_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("withTransactions");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("name");
        // A new ID is padded to three characters in NameInfo: XY is stored as "XY " and X as "X
        // ".
        QTest::newRow("new target") << "XY" << true << "XY "
                                    << "Alpha";
        QTest::newRow("one character, padded") << "X" << true << "X  "
                                               << "Alpha";
        // C is already stored without padding and keeps both that form and its name; only the
        // transactions are added under it.
        QTest::newRow("existing target without transactions keeps its record") << "C" << true << "C"
                                                                               << "Charlie";
        QTest::newRow("source without transactions") << "XY" << false << "XY "
                                                     << "Alpha";
    }
    void duplicate()
    {
        QFETCH(QString, target);
        QFETCH(bool, withTransactions);
        QFETCH(QString, storedId);
        QFETCH(QString, name);
        DbFixture db;
        db.addPortfolio("A", "Alpha", "300");
        db.addPortfolio("C", "Charlie", "200");
        // Gives the source a PfType, because the check that it is not copied would otherwise prove
        // nothing.
        TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [PfType] = 'a' WHERE [NmeID] = 'A'"));
        if (withTransactions)
            addRows(db, {"A 2024-01-31 B 100 opening", "A 2024-02-15 D 25"});
        // Read before the call, since it serves as the expected result for the target and for the
        // untouched source alike.
        const QStringList source = recordsOf(QStringLiteral("A"));

        QVERIFY(!Portfolios::duplicatePortfolio(QStringLiteral("A"), target));

        QCOMPARE(recordsOf(target), source);
        QCOMPARE(recordsOf(QStringLiteral("A")), source);
        QCOMPARE(storedIds(QStringLiteral("NameInfo"), QStringLiteral("NmeID"), target),
                 QStringList{storedId});
        const QStringList portfIds =
            storedIds(QStringLiteral("Portf"), QStringLiteral("PF ID"), target);
        // The sizes are compared first, because the loop below would accept an empty list without
        // checking anything.
        QCOMPARE(portfIds.size(), source.size());
        // In Portf the ID is padded for every target, also for C, whose NameInfo row is not.
        for (const QString &id : portfIds)
            QCOMPARE(id, target.leftJustified(3, u' '));
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT * FROM [NameInfo] WHERE [NmeID] = ?"), {target});
        QCOMPARE(rs.fieldText(2), name);
        QVERIFY(rs.isNull(15) || rs.fieldText(15).trimmed().isEmpty()); // PfType not copied
        // Two portfolios exist beforehand. The target C reuses its row, so the count stays 2; a
        // new target makes it 3.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]")), target == u"C" ? 2 : 3);
    }

    // --- Rename -----------------------------------------------------------------------------

    void rename()
    {
        DbFixture db;
        db.addPortfolio("A", "Alpha", "300");
        // AB begins with the ID being renamed, so a rename that matched by prefix would take its
        // record along.
        db.addPortfolio("AB", "Other", "301");
        addRows(db, {"A 2024-01-31 B 100", "A 2024-02-15 D 25", "AB 2024-01-31 B 7"});
        const QStringList source = recordsOf(QStringLiteral("A"));
        QVERIFY(!Portfolios::renamePortfolio(QStringLiteral("A"), QStringLiteral("Z")));
        QCOMPARE(recordsOf(QStringLiteral("Z")), source);
        QVERIFY(recordsOf(QStringLiteral("A")).isEmpty());
        QCOMPARE(storedIds(QStringLiteral("NameInfo"), QStringLiteral("NmeID"), "A"),
                 QStringList());
        // The new ID as typed, unpadded, in both tables.
        QCOMPARE(storedIds(QStringLiteral("NameInfo"), QStringLiteral("NmeID"), "Z"),
                 QStringList{"Z"});
        // One entry for each of the two transactions moved. Unlike a duplicate, a rename does not
        // pad the ID.
        QCOMPARE(storedIds(QStringLiteral("Portf"), QStringLiteral("PF ID"), "Z"),
                 (QStringList{"Z", "Z"}));
        QCOMPARE(recordsOf(QStringLiteral("AB")).size(), 1);
    }

    // --- Merge ------------------------------------------------------------------------------

    // Fixtures of a few records each (A first, B second portfolio) and the new portfolio N as
    // worked out by hand from the merge's steps.
    void merge_data()
    {
        QTest::addColumn<Rows>("rows");
        // Expected lines are in the form of recordsOf(), with the records of one date sorted by
        // type.
        QTest::addColumn<QStringList>("merged");
        // The Balances add up to 100 + 200 = 300 and 110 + 220 = 330, with a tax of 0 and no memo.
        // On the first date A's Deposit of 5 and B's Withdrawal of 9 disappear while the F record
        // stays; flows after that date are copied.
        QTest::newRow("same Balance dates: sums, no opening Deposit, first-date flows dropped")
            << Rows{"A 2024-01-31 B 100 open", "A 2024-01-31 D 5",   "A 2024-01-31 F 2 fee",
                    "A 2024-02-15 W 3 out",    "A 2024-02-29 B 110", "B 2024-01-31 B 200",
                    "B 2024-01-31 W 9",        "B 2024-02-10 D 7",   "B 2024-02-29 B 220"}
            << QStringList{"2024-01-31 B 300 0 -", "2024-01-31 F 2 - fee", "2024-02-10 D 7 - -",
                           "2024-02-15 W 3 - out", "2024-02-29 B 330 0 -"};
        // d1 before d2; B's first record is its Balance: Balance on d1 without its memo, A's
        // Balance before d2 with its memo, the opening Deposit and the sums from d2.
        QTest::newRow("first starts earlier, opening Deposit")
            << Rows{"A 2024-01-31 B 100 open", "A 2024-02-15 B 105 mid", "A 2024-02-29 B 110",
                    "A 2024-03-31 B 120",      "B 2024-02-29 B 50",      "B 2024-03-31 B 60"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-15 B 105 - mid", "2024-02-29 B 160 0 -",
                           "2024-02-29 D 50 - -", "2024-03-31 B 180 0 -"};
        // The data of the row above with A and B exchanged, so the result has to be the same: 50 +
        // 110 = 160 and 60 + 120 = 180, with the opening Deposit of 50 on the first common date.
        QTest::newRow("second starts earlier, roles exchanged")
            << Rows{"A 2024-02-29 B 50",      "A 2024-03-31 B 60",  "B 2024-01-31 B 100 open",
                    "B 2024-02-15 B 105 mid", "B 2024-02-29 B 110", "B 2024-03-31 B 120"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-15 B 105 - mid", "2024-02-29 B 160 0 -",
                           "2024-02-29 D 50 - -", "2024-03-31 B 180 0 -"};
        // The 40 paid in on 02-20 is copied as it stands. Because B begins with that Deposit, its
        // Balance of 50 goes into the sum 100 + 50 = 150 without a second Deposit for it.
        QTest::newRow("a Deposit before the second's first Balance: no opening Deposit")
            << Rows{"A 2024-01-31 B 100", "A 2024-02-29 B 100", "B 2024-02-20 D 40",
                    "B 2024-02-29 B 50"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-20 D 40 - -", "2024-02-29 B 150 0 -"};
        // Records of type A are passed over when B's first record is looked for. The Balance of 50
        // still counts as first and brings its opening Deposit, and the A record itself does not
        // reach N.
        QTest::newRow("a leading A record does not hide the first Balance")
            << Rows{"A 2024-01-31 B 100", "A 2024-02-29 B 100", "B 2024-02-01 A 1",
                    "B 2024-02-29 B 50"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-29 B 150 0 -", "2024-02-29 D 50 - -"};
        // Step 7 copies all of A's; no common date; A's last Balance is 0, so B's go on.
        QTest::newRow("first all before the second, first closed")
            << Rows{"A 2024-01-31 B 100", "A 2024-02-29 B 0", "B 2024-03-31 B 50",
                    "B 2024-04-30 B 60"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-29 B 0 - -", "2024-03-31 B 50 - -",
                           "2024-03-31 D 50 - -", "2024-04-30 B 60 - -"};
        // A last Balance of 1 is not closed. B's opening Deposit is still written, but its
        // Balances of 50 and 60 are not.
        QTest::newRow("first all before the second, not closed")
            << Rows{"A 2024-01-31 B 100", "A 2024-02-29 B 1", "B 2024-03-31 B 50",
                    "B 2024-04-30 B 60"}
            << QStringList{"2024-01-31 B 100 - -", "2024-02-29 B 1 - -", "2024-03-31 D 50 - -"};
        // The second closes at 02-29 with a Cash of 0.40 / 0.50 / 0.60: whole units, halves to
        // even: 0 (closed), 0 (closed), 1 (not closed).
        const Rows firstGoesOn{"A 2024-01-31 B 100", "A 2024-02-29 B 100", "A 2024-03-31 B 100",
                               "A 2024-04-30 B 100", "B 2024-01-31 B 50"};
        // Closing does not drop the remainder: the sum on 02-29 is 100 + 0.40 = 100.4. After that
        // date A's two Balances go on alone, copied with a Null tax.
        QTest::newRow("second closed at 0.40")
            << (Rows(firstGoesOn) << "B 2024-02-29 B 0.40")
            << QStringList{"2024-01-31 B 150 0 -", "2024-02-29 B 100.4 0 -", "2024-03-31 B 100 - -",
                           "2024-04-30 B 100 - -"};
        QTest::newRow("second closed at 0.50")
            << (Rows(firstGoesOn) << "B 2024-02-29 B 0.50")
            << QStringList{"2024-01-31 B 150 0 -", "2024-02-29 B 100.5 0 -", "2024-03-31 B 100 - -",
                           "2024-04-30 B 100 - -"};
        // 0.60 rounds to 1, so B is still open when its records end, and A's Balances of 03-31 and
        // 04-30 are left out.
        QTest::newRow("second not closed at 0.60: histories end apart, the rest dropped")
            << (Rows(firstGoesOn) << "B 2024-02-29 B 0.60")
            << QStringList{"2024-01-31 B 150 0 -", "2024-02-29 B 100.6 0 -"};
    }
    void merge()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, merged);
        DbFixture db;
        db.addPortfolio("A", "Alpha");
        db.addPortfolio("B", "Bravo");
        addRows(db, rows);
        // Both sources are read before the merge so that the comparison afterwards can show it
        // left them alone.
        const QStringList a = recordsOf(QStringLiteral("A"));
        const QStringList b = recordsOf(QStringLiteral("B"));
        QVERIFY(!VNCOM::MergePf(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")));
        QCOMPARE(recordsOf(QStringLiteral("N")), merged);
        QCOMPARE(recordsOf(QStringLiteral("A")), a);
        QCOMPARE(recordsOf(QStringLiteral("B")), b);
        // In Portf the new ID is padded to three characters, while the NameInfo row checked below
        // holds the plain N.
        for (const QString &id :
             storedIds(QStringLiteral("Portf"), QStringLiteral("PF ID"), QStringLiteral("N")))
            QCOMPARE(id, QStringLiteral("N  "));
        dao::Recordset rs =
            TranDb.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] WHERE [NmeID] = 'N'"));
        QCOMPARE(rs.fieldText(0), QStringLiteral("N"));
        // There is no name to take over for a new portfolio, so its ID fills the name and field 13
        // as well.
        QCOMPARE(rs.fieldText(2), QStringLiteral("N"));
        QCOMPARE(rs.fieldText(13), QStringLiteral("N"));
    }

    // A new ID that names a portfolio without transactions keeps its record.
    void mergeIntoExisting()
    {
        DbFixture db;
        db.addPortfolio("A");
        db.addPortfolio("B");
        db.addPortfolio("N", "Named before");
        // N gets no records here, since the rule applies to a portfolio without transactions. The
        // two Balances share their only date and become one of 150.
        addRows(db, {"A 2024-01-31 B 100", "B 2024-01-31 B 50"});
        QVERIFY(!VNCOM::MergePf(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")));
        QCOMPARE(recordsOf(QStringLiteral("N")), QStringList{"2024-01-31 B 150 0 -"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]")), 3);
        dao::Recordset rs = TranDb.openSnapshot(
            QStringLiteral("SELECT [Name] FROM [NameInfo] WHERE [NmeID] = 'N'"));
        QCOMPARE(rs.fieldText(0), QStringLiteral("Named before"));
    }

    // A merge refused: a portfolio without Balances (refused before the merge starts, by
    // mergeRefusal), or two Balances of one date whose sum passes the range of amounts (it
    // stopped on "currency value out of range"). The message says which; nothing is written.
    void mergeRefused_data()
    {
        QTest::addColumn<Rows>("rows");
        // True where mergeRefusal() alone can already tell; false where the refusal appears only
        // once MergePf adds the amounts.
        QTest::addColumn<bool>("refusedBefore");
        QTest::addColumn<QString>("message");
        // A has a record, but a Deposit does not count as a Balance. In the next row B has no
        // records at all; both lead to the same kind of message.
        QTest::newRow("first without Balances") << Rows{"A 2024-01-31 D 100", "B 2024-01-31 B 50"}
                                                << true << "Portfolio A has no Balance records.";
        QTest::newRow("second without Balances")
            << Rows{"A 2024-01-31 B 100"} << true << "Portfolio B has no Balance records.";
        // Each amount of 600000000000000 fits the range by itself; only the sum of
        // 1200000000000000 passes the upper end.
        QTest::newRow("sum above the range")
            << Rows{"A 2024-01-31 B 600000000000000", "B 2024-01-31 B 600000000000000"} << false
            << "The Balances of portfolios A and B on 01/31/2024 add up to "
               "1200000000000000.0000, more than 922337203685477.5807, the "
               "largest amount Varnolt can hold.  Nothing was merged.";
        // The first common date adds up to 10 without trouble, so the merge is under way when the
        // second sum fails. This row therefore also shows that nothing from the first date
        // remains.
        QTest::newRow("sum below the range, on the second common date")
            << Rows{"A 2024-01-31 B 5", "B 2024-01-31 B 5", "A 2024-02-29 B -600000000000000",
                    "B 2024-02-29 B -600000000000000.5"}
            << false
            << "The Balances of portfolios A and B on 02/29/2024 add up to "
               "-1200000000000000.5000, less than -922337203685477.5808, the smallest amount "
               "Varnolt can hold.  Nothing was merged.";
    }
    void mergeRefused()
    {
        QFETCH(Rows, rows);
        QFETCH(bool, refusedBefore);
        QFETCH(QString, message);
        DbFixture db;
        db.addPortfolio("A");
        db.addPortfolio("B");
        addRows(db, rows);
        const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM [Portf]"));
        // A missing refusal becomes an empty string, which does not equal the expected message and
        // fails the test.
        if (refusedBefore)
            QCOMPARE(
                Portfolios::mergeRefusal(QStringLiteral("A"), QStringLiteral("B")).value_or(""),
                message);
        // MergePf has to refuse by itself too, with the same text, even when the caller did not
        // ask mergeRefusal() first.
        QCOMPARE(VNCOM::MergePf(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N"))
                     .value_or(""),
                 message);
        // Still just A and B: a refused merge must not leave a NameInfo row for N either.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [Portf]")), before);
        QVERIFY(recordsOf(QStringLiteral("N")).isEmpty());
    }

    // Amounts in ten-thousandths; the total is rounded to whole units after each addition.
    void closedBalance_data()
    {
        QTest::addColumn<QList<qint64>>("amounts");
        QTest::addColumn<bool>("closed");
        QTest::newRow("all zero") << QList<qint64>{} << true;
        QTest::newRow("0.40") << QList<qint64>{4000} << true;
        QTest::newRow("0.50 to even 0") << QList<qint64>{5000} << true;
        QTest::newRow("0.60") << QList<qint64>{6000} << false;
        QTest::newRow("1.50 to even 2") << QList<qint64>{15000} << false;
        QTest::newRow("-0.50 to even 0") << QList<qint64>{-5000} << true;
        // 0.40 rounds to 0, and 0 + 0.40 rounds to 0 again. Adding first would give 0.80, which
        // rounds to 1 and would not be closed.
        QTest::newRow("0.40 + 0.40: each sum rounded first") << QList<qint64>{4000, 4000} << true;
        // 0.60 rounds to 1 and 1 - 1 is 0, so the portfolio counts as closed.
        QTest::newRow("0.60 - 1") << QList<qint64>{6000, -10000} << true;
        // 30000000000000 ten-thousandths are 3000000000 whole units, above 2147483647, the largest
        // signed 32-bit number.
        QTest::newRow("beyond 32 bits") << QList<qint64>{30000000000000} << false;
        QTest::newRow("beyond 32 bits and back")
            << QList<qint64>{30000000000000, -30000000000000} << true;
        // The running total passes 64 bits of ten-thousandths and comes back.
        QTest::newRow("largest amounts, past 64 bits")
            << QList<qint64>{INT64_MAX, INT64_MAX, INT64_MAX} << false;
        // Each amount is 922337203685477.5807. The rounded total goes to 922337203685478, then
        // 1844674407370956, then back to 922337203685478, and the last step leaves 0.4193, which
        // rounds to 0.
        QTest::newRow("largest amounts, past 64 bits and back")
            << QList<qint64>{INT64_MAX, INT64_MAX, -INT64_MAX, -INT64_MAX} << true;
    }
    void closedBalance()
    {
        QFETCH(QList<qint64>, amounts);
        QFETCH(bool, closed);
        // closedBalance() gets twelve amounts. Those a row does not name stay 0, so the empty row
        // tests all zeros, and a row must not list more than twelve.
        qint64 fields[12] = {};
        for (int i = 0; i < amounts.size(); ++i)
            fields[i] = amounts.at(i);
        QCOMPARE(Portfolios::closedBalance(fields), closed);
    }

    // The result is the type of the earliest record that is not of type A, a Balance going before
    // a Deposit of the same day, and an empty text when there is no such record.
    void firstRec_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("type");
        QTest::newRow("none") << Rows{} << "";
        QTest::newRow("only A") << Rows{"A 2024-01-01 A 1"} << "";
        QTest::newRow("Balance before a Deposit of the same day")
            << Rows{"A 2024-01-31 D 5", "A 2024-01-31 B 100"} << "B";
        QTest::newRow("A before the Balance of the same day")
            << Rows{"A 2024-01-31 B 100", "A 2024-01-31 A 1"} << "B";
        // The date decides before the type: a Deposit one day earlier goes before the Balance.
        QTest::newRow("earlier Deposit") << Rows{"A 2024-01-30 D 5", "A 2024-01-31 B 100"} << "D";
    }
    void firstRec()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, type);
        DbFixture db;
        db.addPortfolio("A");
        addRows(db, rows);
        // The ID is passed padded to three characters although the portfolio was added as plain A.
        QCOMPARE(Portfolios::FirstRec(QStringLiteral("A  ")), type);
    }

    // Each operation failing after its first write leaves the database as it was and says why.
    void failureHalfWay_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral("Insufficient disk space to add new record.");
        for (int op = 0; op < 3; ++op) {
            const char *name = op == 0 ? "duplicate" : op == 1 ? "rename" : "merge";
            // A full disk is reported in the program's own words, whatever text the error carries;
            // in the next row the text of another error comes through unchanged.
            QTest::addRow("%s, disk full", name) << op << int(dao::Err::DiskFull) << full;
            QTest::addRow("%s, other", name) << op << int(dao::Err::DiskIo) << "write failed";
        }
    }
    void failureHalfWay()
    {
        QFETCH(int, operation);
        QFETCH(int, error);
        QFETCH(QString, message);
        DbFixture db;
        db.addPortfolio("A", "Alpha");
        db.addPortfolio("B", "Bravo");
        // Enough records for each operation to reach a second write. For the merge, B starts
        // earlier than A and they meet on 02-29.
        addRows(db, {"A 2024-01-31 B 100", "A 2024-02-15 D 5", "A 2024-02-29 B 110",
                     "B 2024-01-01 B 50", "B 2024-02-29 B 60", "B 2024-03-31 B 70"});
        const QStringList a = recordsOf(QStringLiteral("A"));
        const qint64 records = count(QStringLiteral("SELECT COUNT(*) FROM [Portf]"));
        // The probe is told how many records have been written and throws at the second, so the
        // error arrives when there is already something to undo.
        MODULE1::recordWriteProbe() = [error](qint64 written) {
            if (written == 2)
                throw dao::DaoError(error, QStringLiteral("write failed"));
        };
        std::optional<QString> failure;
        if (operation == 0)
            failure = Portfolios::duplicatePortfolio(QStringLiteral("A"), QStringLiteral("N"));
        else if (operation == 1)
            failure = Portfolios::renamePortfolio(QStringLiteral("A"), QStringLiteral("N"));
        else
            failure = VNCOM::MergePf(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N"));
        // An operation that went through in spite of the error would give an empty text here and
        // fail.
        QCOMPARE(failure.value_or(QString()), message);
        QCOMPARE(recordsOf(QStringLiteral("A")), a);
        // The total shows leftovers under any ID, where the comparison of A alone would miss them.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [Portf]")), records);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [NameInfo]")), 2);
        QVERIFY(recordsOf(QStringLiteral("N")).isEmpty());
        // The shared table recordset still works after the roll-back.
        NameInfoTbl.moveFirst();
        QCOMPARE(NameInfoTbl.fieldText(0), QStringLiteral("A"));
    }

    // The database refusing the rename's second statement undoes the first.
    void renameRefusedByDatabase()
    {
        DbFixture db;
        db.addPortfolio("A");
        addRows(db, {"A 2024-01-31 B 100"});
        // SQLite's ABORT takes back only the statement that failed. The change already made to
        // NameInfo goes away only if the rename rolls back its whole transaction, which is what
        // this test checks.
        TranDb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON [Portf] BEGIN "
                                      "SELECT RAISE(ABORT, 'no room'); END"));
        const std::optional<QString> failure =
            Portfolios::renamePortfolio(QStringLiteral("A"), QStringLiteral("Z"));
        QVERIFY(failure && failure->contains(QStringLiteral("no room")));
        // The ID in NameInfo is A again, so the two tables still agree.
        QCOMPARE(storedIds(QStringLiteral("NameInfo"), QStringLiteral("NmeID"), "A"),
                 QStringList{"A"});
        QCOMPARE(recordsOf(QStringLiteral("A")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWholePf)
#include "tst_wholepf.moc"
