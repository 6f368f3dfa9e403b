// Tests of the portfolio-record import from the transfer format: the export's file read back,
// the three layouts, and lines left out whole.
#include "../transfer/transferfixture.h"
#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "import/portfolioread.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/testenv.h"
#include "transfer/export.h"

#include <QFile>
#include <QTest>

#include <stdexcept>

using TransferFixture::nameInfoRows;

namespace {

QString writeFile(const DbFixture &db, const QByteArray &bytes)
{
    const QString path = db.folder() + "/pf.csv";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

const QByteArray Heading = "NmeID,NameType,Name,Account,TaxID,Address 1,Address 2,Address 3,City,"
                           "State,ZIP,Country,Phone, ,Memo, \r\n";

} // namespace

class TestPortfolioRead : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAllState();
        TestEnv::isolate();
        DecSep = u'.';
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    // The export's portfolio file read into an empty database gives the same rows; line ends in
    // a name, account, address or memo come back as blanks.
    void exportReadBack()
    {
        FakeMainForm main;
        QTemporaryDir dir;
        const QString path = dir.path() + "/pf.csv";
        QStringList rows;
        {
            DbFixture source;
            source.addPortfolio("ABC", "Alpha Fund", "AC-1");
            source.addPortfolio("QRS", "Smith, \"Jr\"");
            source.addPortfolio("LBR", "One\rTwo\nThree\r\nFour", "AC\r\n2");
            TranDb.execute("UPDATE NameInfo SET [Address 1] = ?, Memo = ? WHERE NmeID = 'LBR'",
                           {QStringLiteral("1 Main St\nApt 2"), QStringLiteral("a\rb")});
            FuncMode = Mode::XPfID;
            ExportFmt = QStringLiteral("Y");
            TransferFixture::selectIds({"ABC", "QRS", "LBR"});
            MODULE1::ExportFile(path);
            rows = TransferFixture::blankedNameInfoRows();
            for (QString &row : rows)
                row.replace(u'\r', u' ').replace(u'\n', u' ');
        }
        for (const char *blanked : {"|One Two Three  Four|AC  2|", "|1 Main St Apt 2|", "|a b|"})
            QCOMPARE(rows.filter(QLatin1String(blanked)).size(), 1);
        DbFixture target;
        const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(path);
        QCOMPARE(result.stored, 3);
        QVERIFY(result.rejected.isEmpty());
        QCOMPARE(TransferFixture::blankedNameInfoRows(), rows);
    }

    // An existing ID is overwritten column by column (an empty name becomes the ID); a new one
    // is added with blanks; code 1 stands for the comma; IDs are trimmed and upper-cased.
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("16 columns") << (Heading + "ABC,P,,acct, , , , , , , , , ,Y,a\x01"
                                                  "b,G\r\n"
                                                  " xy ,P,New,  , , , , , , , , , ,N, , \r\n")
                                    << QStringList{"ABC|P|ABC|acct| | | | | | | | | |Y|a,b|",
                                                   "XY|P|New| | | | | | | | | | |N| | "};
        QTest::newRow("13 columns, blank name kept")
            << QByteArray("Portfolio,Name,A1,A2,A3,City,State,Zip,Country,Phone,Account,TaxId,X\r\n"
                          "ABC, ,1 Road,,,Town,NY,10001,US,555,ACC,TAX,ignored\r\n"
                          "NEW,Fresh,,,,,,,,,,,\r\n")
            << QStringList{"ABC|P|Alpha|ACC|TAX|1 Road| | |Town|NY|10001|US|555|N||",
                           "NEW|P|Fresh| | | | | | | | | | |~|~|~"};
        QTest::newRow("no heading: the first line is taken as one")
            << QByteArray("ZZZ,P,Lost, , , , , , , , , , ,N, , \r\n"
                          "YYY,P,Kept, , , , , , , , , , ,N, , \r\n")
            << QStringList{"ABC|P|Alpha| | |||||||||N||", "YYY|P|Kept| | | | | | | | | | |N| | "};
    }
    void layouts()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        FakeMainForm main;
        DbFixture db;
        db.addPortfolio("ABC", "Alpha");
        TranDb.execute("UPDATE NameInfo SET Account = ' ', TaxId = ' ' WHERE NmeID = 'ABC'");
        const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(writeFile(db, file));
        QVERIFY(result.rejected.isEmpty());
        QCOMPARE(nameInfoRows(), rows);
    }

    // A stored ID that differs only in letter case or trailing blanks is the same portfolio: its
    // row is overwritten and keeps its stored ID; no second row is added.
    void existingIdAnyCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower case") << "ab";
        QTest::newRow("trailing blank") << "Ab ";
    }
    void existingIdAnyCase()
    {
        QFETCH(QString, stored);
        FakeMainForm main;
        DbFixture db;
        TranDb.execute("INSERT INTO NameInfo (NmeID, NameType, Name) VALUES (?, 'P', 'Old')",
                       {stored});
        const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(
            writeFile(db, Heading + "AB,P,New,acct, , , , , , , , , ,N, , \r\n"));
        QCOMPARE(result.stored, 1);
        QCOMPARE(nameInfoRows(), QStringList{stored + "|P|New|acct| | | | | | | | | |N| |~"});
    }

    // Bad lines are left out whole and listed by number; the good ones are stored.
    void badLines()
    {
        FakeMainForm main;
        DbFixture db;
        const QString path = writeFile(
            db, Heading + "ABCD,P,Four, , , , , , , , , , ,N, , \r\n"
                          "A'B,P,Quote, , , , , , , , , , ,N, , \r\n"
                          "SHO,P,Short\r\n"
                          "LNG,P,A name far longer than thirty characters, , , , , , , , , , "
                          ",N, , \r\n"
                          "OK,P,Fine, , , , , , , , , , ,N, , \r\n");
        const PortfolioRead::Result result = PortfolioRead::ImpJQPfFile(path);
        QCOMPARE(result.rejected, (QList<int>{2, 3, 4, 5}));
        QCOMPARE(result.stored, 1);
        QCOMPARE(nameInfoRows(), QStringList{"OK|P|Fine| | | | | | | | | | |N| | "});
        QVERIFY(PortfolioRead::resultMessage(result).contains("lines 2, 3, 4, 5."));
    }

    // An error of any kind that stops the read half-way (here the gauge's second step, after the
    // first record was stored) leaves no transaction open and nothing stored.
    void stoppedByAnyErrorRollsBack()
    {
        struct FailingGauge : FakeGauge
        {
            bool armed = false;
            int steps = 0;
            void setValue(double value) override
            {
                if (armed && ++steps == 2)
                    throw std::runtime_error("stopped");
                FakeGauge::setValue(value);
            }
        };
        struct Main : FakeMainForm
        {
            FailingGauge gauge;
            ProgressGauge *activeGauge1() override { return &gauge; }
        } main;
        DbFixture db;
        db.addPortfolio("ABC", "Alpha");
        const QStringList rows = nameInfoRows();
        const QString path = writeFile(db, Heading + "NEW,P,New, , , , , , , , , , ,N, , \r\n"
                                                     "TWO,P,Two, , , , , , , , , , ,N, , \r\n");
        main.gauge.Value = 0;
        main.gauge.armed = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PortfolioRead::ImpJQPfFile(path));
        QCOMPARE(main.gauge.steps, 2);
        QCOMPARE(TranDb.transactionDepth(), 0);
        QCOMPARE(nameInfoRows(), rows);
    }
};

QTEST_MAIN(TestPortfolioRead)
#include "tst_portfolioread.moc"
