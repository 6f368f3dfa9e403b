// One Balance a portfolio a day: the look-up every entry path asks, the text of its refusal, and
// the multi-portfolio store that replaces the day's Balance instead of adding a second one.
#include "transactions/multentry.h"
#include "transactions/recordsave.h"

#include "db/state.h"
#include "platform/dao/dao.h"
#include "shell/state.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

namespace {

int day(const char *iso)
{
    return DbFixture::day(QString::fromLatin1(iso));
}

// "type cash" of every record of portfolio pfId on day, in type order.
QStringList recordsOn(const QString &pfId, int onDay)
{
    dao::Recordset rs = TranDb.openSnapshot(
        QStringLiteral("SELECT [Tran Type], [Cash] FROM [Portf] WHERE [PF ID] = ? AND "
                       "[Tran Date] = ? ORDER BY [Tran Type]"),
        {dao::Value(pfId), dao::Value::fromDay(onDay)});
    QStringList lines;
    for (; !rs.eof(); rs.moveNext())
        lines << rs.fieldText(0) + QLatin1Char(' ') +
                     QString::number(rs.fieldCurrency(1).toDouble());
    return lines;
}

} // namespace

class TestBalanceDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }
    void cleanup() { resetAllState(); }

    // Portfolio "AB" has a Balance on 31 Jan 2024 and a Deposit on 1 Feb; "ABC" a Balance on
    // 1 Feb. Only a Balance of the same portfolio on the same day counts; the ID as the grids
    // pad it (blanks to three characters) and in other letter case is the same portfolio.
    void balanceOnDate_data()
    {
        QTest::addColumn<QString>("pfId");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("found");
        QTest::newRow("its Balance") << "AB"
                                     << "2024-01-31" << true;
        QTest::newRow("padded ID") << "AB "
                                   << "2024-01-31" << true;
        QTest::newRow("other letter case") << "ab"
                                           << "2024-01-31" << true;
        QTest::newRow("day before") << "AB"
                                    << "2024-01-30" << false;
        QTest::newRow("its Deposit, another portfolio's Balance") << "AB"
                                                                  << "2024-02-01" << false;
        QTest::newRow("ID that only begins alike") << "A"
                                                   << "2024-01-31" << false;
        QTest::newRow("the other portfolio") << "ABC"
                                             << "2024-02-01" << true;
    }
    void balanceOnDate()
    {
        QFETCH(QString, pfId);
        QFETCH(QString, date);
        QFETCH(bool, found);
        DbFixture db;
        db.addPortfolio(QStringLiteral("AB"));
        db.addPortfolio(QStringLiteral("ABC"));
        db.addTran(QStringLiteral("AB"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                   QStringLiteral("1000"));
        db.addTran(QStringLiteral("AB"), QStringLiteral("2024-02-01"), QStringLiteral("D"),
                   QStringLiteral("50"));
        db.addTran(QStringLiteral("ABC"), QStringLiteral("2024-02-01"), QStringLiteral("B"),
                   QStringLiteral("700"));
        const int onDay = DbFixture::day(date);
        QCOMPARE(Transactions::balanceOnDate(TranDb, pfId, onDay), found);
        dao::Recordset index = Transactions::openPortfIndex(TranDb);
        QCOMPARE(Transactions::seekBalance(index, pfId, onDay), found);
        if (found)
            QCOMPARE(index.field(2).toString(), QStringLiteral("B"));
    }

    // The one refusal text, with the window's "same day" or a date named.
    void refusalText()
    {
        QCOMPARE(Transactions::multipleBalanceText(),
                 QStringLiteral("Multiple Balance records for same day not permitted."));
        QCOMPARE(Transactions::multipleBalanceText(QStringLiteral("02/29/2024")),
                 QStringLiteral("Multiple Balance records for 02/29/2024 not permitted."));
    }

    // The multi-portfolio grid stores a Balance on a day that has one by replacing it: one
    // Balance remains, with the new amount; the Deposit of the day is left alone.
    void multiPortfolioBalanceReplaces()
    {
        DbFixture db;
        db.addPortfolio(QStringLiteral("AB"));
        db.addTran(QStringLiteral("AB"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                   QStringLiteral("1000"));
        db.addTran(QStringLiteral("AB"), QStringLiteral("2024-01-31"), QStringLiteral("D"),
                   QStringLiteral("50"));
        Transactions::MultRow row;
        row.pfId = QStringLiteral("AB ");
        row.day = day("2024-01-31");
        row.type = QStringLiteral("B");
        row.amount = Currency::fromUnits(1200);
        QCOMPARE(Transactions::saveMultRow(TranDb, row), Transactions::MultSaveResult::Stored);
        QCOMPARE(recordsOn(QStringLiteral("AB"), day("2024-01-31")),
                 (QStringList{QStringLiteral("B 1200"), QStringLiteral("D 50")}));
        row.day = day("2024-02-29");
        row.amount = Currency::fromUnits(1300);
        QCOMPARE(Transactions::saveMultRow(TranDb, row), Transactions::MultSaveResult::Stored);
        QCOMPARE(recordsOn(QStringLiteral("AB"), day("2024-02-29")),
                 QStringList{QStringLiteral("B 1300")});
    }
};

QTEST_GUILESS_MAIN(TestBalanceDay)
#include "tst_balanceday.moc"
