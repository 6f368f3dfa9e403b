// Tests of the sample database the build writes: it opens as a transaction database and holds
// portfolios with several years of monthly balances and every kind of flow.
#include "app/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Copies the sample database to a temporary folder, opens the copy through the program's own
// OpenDB() and checks its contents with table lookups and SQL snapshots. The path travels in the
// global CurDbPath, and the outcome comes back in OpCancelled, NameInfoTbl and TranDb, so the
// order of the steps matters.
class TestSampleDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        resetAllState();
    }

    void opensAsATransactionDatabase()
    {
        const QString sample = Folders::assetFile(QStringLiteral("Sample.mdb"));
        QVERIFY2(QFileInfo::exists(sample), qPrintable(sample));
        QTemporaryDir dir;
        CurDbPath = dir.filePath(QStringLiteral("Sample.mdb"));
        // A failed QVERIFY leaves the test function, so OpenDB() is not reached without a copy in
        // place.
        QVERIFY(FileCopy::copyReplacing(sample, CurDbPath));
        MODULE1::OpenDB();
        QVERIFY(!OpCancelled);
        QCOMPARE(NameInfoTbl.recordCount(), 5);
        // The seek makes GRO the current record, which the two field checks below then read.
        QVERIFY(NameInfoTbl.seek({"GRO"}));
        QVERIFY(!NameInfoTbl.field("Account").toString().isEmpty());
        QVERIFY(!NameInfoTbl.field("City").toString().isEmpty());

        // Grouping gives one row per type and the ordering makes the list comparable as a whole: a
        // missing or an extra type fails.
        dao::Recordset types = TranDb.openSnapshot(
            QStringLiteral("SELECT [Tran Type], COUNT(*) FROM Portf GROUP BY [Tran Type] "
                           "ORDER BY [Tran Type]"));
        QStringList seen;
        for (; !types.eof(); types.moveNext())
            seen << types.field(0).toString();
        QCOMPARE(seen, (QStringList{"B", "D", "F", "T", "W"}));

        // Every portfolio has at least five years of month-end balances; some gain, some lose.
        int gained = 0;
        int lost = 0;
        for (const char *id : {"BAL", "GRO", "BND", "IRA", "SPC"}) {
            dao::Recordset bal = TranDb.openSnapshot(
                QStringLiteral("SELECT [Equities] + [Fixed Income] + [Cash Equivalents] + [Cash] "
                               "FROM Portf WHERE [PF ID] = ? AND [Tran Type] = ? "
                               "ORDER BY [Tran Date]"),
                {id, "B"});
            // 61 month-ends span 60 months, which is five years.
            QVERIFY(bal.recordCount() >= 61);
            // Rows are in date order, so this is the oldest total; it must be read before
            // moveLast() changes the current row.
            const Currency first = bal.field(0).toCurrency();
            bal.moveLast();
            const Currency last = bal.field(0).toCurrency();
            (last > first ? gained : lost) += 1;
        }
        // An unchanged total counts as lost, so the two counts add up to five and one portfolio
        // may go either way.
        QVERIFY(gained >= 3);
        QVERIFY(lost >= 1);
    }
};

QTEST_MAIN(TestSampleDb)
#include "tst_sampledb.moc"
