// Sums of a transaction record's four asset amounts and four taxes.
#include "common/assetsum.h"

#include "db/state.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/testenv.h"

#include <QTest>

// Checks Common::SumAssetFlds on a record stored in the Portf table. Each row of sums_data gives
// twelve amounts as text and the two sums expected; sums() writes the amounts to fields 3 to 14,
// stores the record and compares both sums as decimal text, so no digit is lost to a double. The
// environment is isolated once, and the shared state is reset before each data row.
class TestAssetSum : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { resetAllState(); }

    void sums_data()
    {
        QTest::addColumn<QStringList>(
            "amounts"); // the twelve amount fields from position 3; "" is Null
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("taxes");
        // Null amounts count as zero, so the sum is a plain 0 and not Null.
        QTest::newRow("all Null") << QStringList(12, QString()) << "0.0000"
                                  << "0.0000";
        // The assets are 0.0001 + 0.0002 + 1000000000.0003, and the taxes 0.0001 - 0.0002. The
        // four nines lie in fields 7 to 10, between the two groups.
        QTest::newRow("exact tenths of cents")
            << QStringList{"0.0001", "0.0002", "", "1000000000.0003", "9", "9", "9", "9",
                           "0.0001", "",       "", "-0.0002"}
            << "1000000000.0006"
            << "-0.0001";
        // 1 + 2 + 3 + 4 = 10 and 5 + 6 + 7 + 8 = 26; a hundred counted by mistake would show at
        // once in either sum.
        QTest::newRow("adjustments are not counted")
            << QStringList{"1", "2", "3", "4", "100", "100", "100", "100", "5", "6", "7", "8"}
            << "10.0000"
            << "26.0000";
        // Each amount in range, the four together past it either way: read exactly, never an
        // error (4 x 300,000,000,000,000 = 1,200,000,000,000,000; the smallest amount twice).
        QTest::newRow("past the range") << QStringList{"300000000000000",
                                                       "300000000000000",
                                                       "300000000000000",
                                                       "300000000000000",
                                                       "",
                                                       "",
                                                       "",
                                                       "",
                                                       "-922337203685477.5808",
                                                       "-922337203685477.5808",
                                                       "",
                                                       ""}
                                        << "1200000000000000.0000"
                                        << "-1844674407370955.1616";
    }
    void sums()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, assets);
        QFETCH(QString, taxes);
        DbFixture db;
        db.addPortfolio(QStringLiteral("A"));
        PortfTbl.addNew();
        PortfTbl.setField(0, QStringLiteral("A"));
        PortfTbl.setField(1, dao::Value::fromDay(DbFixture::day(QStringLiteral("2024-01-31"))));
        PortfTbl.setField(2, QStringLiteral("B"));
        // An empty text skips setField, which leaves that field Null in the new record.
        for (int k = 0; k < amounts.size(); ++k)
            if (!amounts.at(k).isEmpty())
                PortfTbl.setField(3 + k, Currency::fromDecimalString(amounts.at(k)));
        PortfTbl.update();
        // The sums are read from the recordset's current record, so it is placed on the one just
        // stored.
        PortfTbl.moveFirst();
        // The argument is the first of four neighbouring fields: 3 covers 3 to 6, and 11 covers 11
        // to 14.
        QCOMPARE(Common::SumAssetFlds(3, PortfTbl).toDecimalString(), assets);
        QCOMPARE(Common::SumAssetFlds(11, PortfTbl).toDecimalString(), taxes);
    }
};

QTEST_MAIN(TestAssetSum)
#include "tst_assetsum.moc"
