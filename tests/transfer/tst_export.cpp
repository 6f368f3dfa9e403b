// Tests of the export of portfolio records and transactions in the transfer format.
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "platform/textfile.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/golden.h"
#include "support/testenv.h"
#include "transfer/export.h"
#include "transferfixture.h"

#include <QDir>
#include <QTest>
#include <unistd.h>

namespace {
// Portfolios ABC (a Balance with tax, a split Deposit with a memo), Q (a name and a memo holding
// the separator, a quote and a Tab, which is written as a blank; odd rows) and E (no name, no
// transactions).
void fillDatabase(DbFixture &db)
{
    db.addPortfolio("ABC", "Alpha Fund", "AC-1");
    db.addPortfolio("Q", "Smith, \"Jr\"\tTab");
    db.addPortfolio("E");
    // Sets a real Null, so the export meets a missing name as well as a missing set of
    // transactions.
    TranDb.execute("UPDATE NameInfo SET Name = NULL WHERE NmeID = 'E'");
    db.addTran("ABC", "2004-12-31", "B", "", "50");
    // last_insert_rowid() means the row addTran has just stored, so this update must come right
    // after it, with no other insert between.
    TranDb.execute("UPDATE Portf SET Equities = ? WHERE _rowid_ = last_insert_rowid()",
                   {Currency::fromUnits(1000)});
    db.addTran("ABC", "2004-12-31", "D", "25.5", "", "Rent");
    // Splits the Deposit over several columns: the 25.5 given to addTran, 100 here and an explicit
    // zero. The export adds them up to 125.5.
    TranDb.execute("UPDATE Portf SET Equities = ?, [Fixed Income] = 0 WHERE _rowid_ = "
                   "last_insert_rowid()",
                   {Currency::fromUnits(100)});
    db.addTran("ABC", "2005-01-15", "W", "-12.3456", "", "");
    db.addTran("ABC", "2005-02-01", "F", "5");
    db.addTran("ABC", "2005-02-01", "T", "7");
    // Both rows of Q lie on day 3, far before the ranges that start in 2004, so only a range from
    // 1900 brings them into an export.
    db.addTran("Q", "1900-01-02", "X", "1", "", "a,b\t\"c\"");
    db.addTran("Q", "1900-01-02", "D", "2", "", "a,b");
}

QByteArray exported(const QString &path)
{
    return FileHelpers::bytesOf(path);
}
} // namespace

// The export takes its mode, style, type filter, dates and portfolios from globals, so each test
// sets those it needs before ExportFile and then compares the file written.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so no setting left by an earlier one reaches the
    // next.
    void init()
    {
        resetAllState();
        TestEnv::isolate();
    }
    // Runs even when a comparison has ended the test early, so the write limit of
    // failedWriteKeepsOldFile is lifted here and not in that test.
    void cleanup()
    {
        FileCopy::Test::setWriteLimit(-1);
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void issueExample();
    void filesAsGolden_data();
    void filesAsGolden();
    void typeSelections_data();
    void typeSelections();
    void failedWriteKeepsOldFile();
    void refusedFile();
    void sumsPastTheRange();
};

void TestExport::issueExample()
{
    DbFixture db;
    fillDatabase(db);
    FakeMainForm main;
    FuncMode = Mode::XPfTran;
    ExportFmt = QStringLiteral("Y");
    TypeFilter = QStringLiteral("BDW");
    // A range of one day shows that both ends are included. The Withdrawal of 2005-01-15 passes
    // the type filter but is left out by its date.
    RptBegDte = DbFixture::day("2004-12-31");
    RptEndDte = DbFixture::day("2004-12-31");
    TransferFixture::selectIds({"ABC"});
    const QString path = db.folder() + "/tran.csv";
    MODULE1::ExportFile(path);
    // The tax left empty on the Deposit comes out as 0, while an empty memo stays empty. Every
    // line, the heading too, ends with a separator.
    QCOMPARE(exported(path), QByteArray("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                                        "ABC,Alpha Fund,12/31/2004,Balance,1000,50,\r\n"
                                        "ABC,Alpha Fund,12/31/2004,Deposit,125.5,0,Rent,\r\n"));
    ExportFmt = QStringLiteral("N");
    MODULE1::ExportFile(path);
    // The same Deposit in the other style: texts are quoted and the date is its day number, 38352
    // for 2004-12-31. Splitting at the line feed leaves the carriage return on the piece.
    QCOMPARE(exported(path).split('\n').value(2),
             QByteArray("\"ABC\"\"Alpha Fund\"38352\"Deposit\" 125.5 0 \"Rent\"\r"));
    QCOMPARE(main.Gauge1.Value, 100.0);
}

void TestExport::filesAsGolden_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("golden");
    // Two modes, two styles and two locales give eight rows, each named after its golden file.
    for (const char *mode : {"XPfTran", "XPfID"}) {
        for (const char *style : {"Y", "N"}) {
            for (const char *locale : {"en_US", "de_DE"}) {
                const QString name = QStringLiteral("export_%1_%2_%3.txt").arg(mode, style, locale);
                QTest::newRow(qPrintable(name)) << mode << style << locale << name;
            }
        }
    }
}

void TestExport::filesAsGolden()
{
    QFETCH(QString, mode);
    QFETCH(QString, style);
    QFETCH(QString, locale);
    QFETCH(QString, golden);
    // Regional settings come from the row and not from the machine, so the golden files match
    // wherever the test runs.
    Common::ReadIntlSettings(QLocale(locale));
    DbFixture db;
    fillDatabase(db);
    FuncMode.setText(mode);
    ExportFmt = style;
    TypeFilter = QStringLiteral("ALL");
    // Day 2 is 1900-01-01, one day before the rows of Q, so this range takes in every transaction
    // of fillDatabase.
    RptBegDte = 2;
    RptEndDte = DbFixture::day("2026-06-15");
    TransferFixture::selectIds({"Q", "E", "ABC"}); // the selection's order, not the IDs'
    const QString path = db.folder() + "/export.txt";
    MODULE1::ExportFile(path);
    QVERIFY(Golden::matchesGolden(golden, exported(path)));
}

void TestExport::typeSelections_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("types");
    QTest::newRow("ALL") << "ALL" << QStringList{"Balance", "Deposit", "Withdrawal", "Fee", "Tax"};
    QTest::newRow("B") << "B" << QStringList{"Balance"};
    QTest::newRow("DW") << "DW" << QStringList{"Deposit", "Withdrawal"};
    QTest::newRow("BDW") << "BDW" << QStringList{"Balance", "Deposit", "Withdrawal"};
    QTest::newRow("nothing in range") << "T" << QStringList{};
}

void TestExport::typeSelections()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, types);
    DbFixture db;
    fillDatabase(db);
    FuncMode = Mode::XPfTran;
    ExportFmt = QStringLiteral("Y");
    TypeFilter = filter;
    RptBegDte = DbFixture::day("2004-01-01");
    // The only Tax row is dated 2005-02-01. Ending the range a day earlier leaves the filter "T"
    // with no match, and the file then holds just its heading.
    RptEndDte = DbFixture::day(filter == "T" ? "2005-01-31" : "2005-12-31");
    TransferFixture::selectIds({"ABC", "Q"});
    const QString path = db.folder() + "/sel.csv";
    MODULE1::ExportFile(path);
    QStringList lines = QString::fromUtf8(exported(path)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.takeFirst(), QStringLiteral("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,"));
    QStringList got;
    // Field 3, counted from 0, is the type. Cutting at plain commas works because only rows of ABC
    // are in range; the name of Q holds a comma itself.
    for (const QString &line : lines)
        got << line.section(',', 3, 3);
    QCOMPARE(got, types);
}

void TestExport::failedWriteKeepsOldFile()
{
    DbFixture db;
    fillDatabase(db);
    FuncMode = Mode::XPfID;
    ExportFmt = QStringLiteral("Y");
    TransferFixture::selectIds({"ABC", "Q"});
    const QString path = db.folder() + "/pf.csv";
    QVERIFY(TextFile::writeLines(path, {"old export"}, TextFile::LineEnd::CrLf));
    // Set only after the old file is written, since the limit would make that write fail too.
    FileCopy::Test::setWriteLimit(0);
    Messages::Test::answer(Messages::Ok);
    MODULE1::ExportFile(path);
    // value(0) gives an empty text if no message was shown, so the check below fails instead of
    // reading past the list. Only the message's first line is compared.
    const QString text = Messages::Test::shownTexts().value(0);
    QVERIFY2(text.startsWith("Error writing File - " + path + "\n"), qPrintable(text));
    QCOMPARE(exported(path), QByteArray("old export\r\n"));
}

void TestExport::refusedFile()
{
    DbFixture db;
    fillDatabase(db);
    FuncMode = Mode::XPfID;
    ExportFmt = QStringLiteral("Y");
    TransferFixture::selectIds({"ABC"});
    // A folder that does not exist cannot take the file.
    const QString missing = db.folder() + "/no such folder/pf.csv";
    Messages::Test::answer(Messages::Ok, "Error opening File - " + missing);
    MODULE1::ExportFile(missing);
    // Permission bits do not stop root, so the read-only half is skipped there; the missing folder
    // has been checked by then.
    if (::geteuid() == 0)
        QSKIP("root may write any file: a read-only file cannot be shown");
    const QString path = db.folder() + "/readonly.csv";
    QVERIFY(TextFile::writeLines(path, {"kept"}, TextFile::LineEnd::CrLf));
    QFile::setPermissions(path, QFile::ReadOwner);
    Messages::Test::answer(Messages::Ok, "File - " + path +
                                             " - cannot be used as it is being used by another "
                                             "Program.");
    MODULE1::ExportFile(path);
    QCOMPARE(exported(path), QByteArray("kept\r\n"));
}

// A Balance stored with amounts that add past the range of amounts (before imports refused
// them) is exported with its exact sums, never an error: 2 x 600,000,000,000,000 of assets and
// 2 x -600,000,000,000,000 of taxes.
void TestExport::sumsPastTheRange()
{
    DbFixture db;
    db.addPortfolio("ABC", "Alpha Fund");
    db.addAmounts("ABC", "2004-12-31", "B", {"600000000000000", "600000000000000", "", ""},
                  {"-600000000000000", "-600000000000000", "", ""});
    FuncMode = Mode::XPfTran;
    ExportFmt = QStringLiteral("Y");
    TypeFilter = QStringLiteral("ALL");
    RptBegDte = DbFixture::day("2004-12-31");
    RptEndDte = DbFixture::day("2004-12-31");
    TransferFixture::selectIds({"ABC"});
    const QString path = db.folder() + "/wide.csv";
    MODULE1::ExportFile(path);
    // Piece 1 is the first line after the heading. The sums must appear as plain digits, without
    // exponent or grouping.
    QCOMPARE(exported(path).split('\n').value(1),
             QByteArray("ABC,Alpha Fund,12/31/2004,Balance,1200000000000000,-1200000000000000,\r"));
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
