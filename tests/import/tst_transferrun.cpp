// Tests of the transfer format's transaction import and undo run without a window: files the
// export wrote read back into an empty database, an import undone, the heading and extension
// rules.
#include "../transfer/transferfixture.h"
#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/module1.h"
#include "db/state.h"
#include "entry/state.h"
#include "import/transferrun.h"
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "transfer/export.h"
#include "transfer/staging.h"
#include "transfer/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>

#include <functional>
#include <optional>
#include <stdexcept>

using TransferFixture::nameInfoRows;
using TransferFixture::portfRows;

namespace {

// Portfolios with amounts in Cash and taxes on Balances: what the 7-column format carries. LBR's
// name and one memo hold line ends (CR, LF and CR LF).
void fillDatabase(DbFixture &db)
{
    db.addPortfolio("ABC", "Alpha Fund");
    db.addPortfolio("QRS", "Smith, \"Jr\"");
    db.addPortfolio("LBR", "One\rTwo\nThree\r\nFour");
    db.addTran("LBR", "2004-12-31", "B", "10");
    db.addTran("LBR", "2005-01-03", "D", "4.5", "", "rent\rfor\nJanuary\r\npaid");
    db.addTran("ABC", "2004-12-31", "B", "1000", "50");
    db.addTran("ABC", "2004-12-31", "D", "125.5", "", "Rent");
    db.addTran("ABC", "2005-01-15", "W", "12.3456");
    db.addTran("ABC", "2005-02-01", "F", "5");
    db.addTran("ABC", "2005-02-01", "T", "7");
    db.addTran("QRS", "1999-03-02", "D", "2", "", "a,b");
    db.addTran("QRS", "2005-06-30", "B", "3.25", "0.5");
}

void exportAll(const QString &path)
{
    FuncMode = Mode::XPfTran;
    ExportFmt = QStringLiteral("Y");
    TypeFilter = QStringLiteral("ALL");
    RptBegDte = DbFixture::day("1990-01-01");
    RptEndDte = DbFixture::day("2010-12-31");
    TransferFixture::selectIds({"ABC", "QRS", "LBR"});
    MODULE1::ExportFile(path);
}

// Rows as they read back from a file: every CR and LF of a value written as one blank.
QStringList lineEndsBlanked(QStringList rows)
{
    for (QString &row : rows)
        row.replace(u'\r', u' ').replace(u'\n', u' ');
    return rows;
}

// Portf with an amount left Null read as 0, as posting writes it.
QStringList zeroedPortf()
{
    QStringList rows;
    for (const QString &row : portfRows()) {
        QStringList cells = row.split(u'|');
        for (int field = 3; field <= 14 && field < cells.size(); ++field)
            if (cells[field] == u"~")
                cells[field] = QStringLiteral("0.0000");
        rows << cells.join(u'|');
    }
    return rows;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Imports 9-column lines (after the heading) under a MM/DD/YYYY region with the decimal point.
bool importNineColumns(const DbFixture &db, const QByteArray &lines)
{
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    const QString path = db.folder() + "/pro.csv";
    writeFile(path, "Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n" + lines);
    FuncMode = Mode::ImpJQTran;
    return TransferRun::runTransactions(path, false) == TransferRun::Outcome::Completed;
}

} // namespace

class TestTransferRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        resetAllState();
        TestEnv::isolate();
    }
    void cleanup()
    {
        resetAllState();
        TestEnv::checkUiScripts();
    }

    void roundTrip_data();
    void roundTrip();
    void undoLeavesPriorRows_data();
    void undoLeavesPriorRows();
    void undoTakesBackWhatWasStored_data();
    void undoTakesBackWhatWasStored();
    void nothingToImport_data();
    void nothingToImport();
    void outOfMemory_data();
    void outOfMemory();
    void failedStepStopsTheRun_data();
    void failedStepStopsTheRun();
    void nineColumns();
    void nineColumnBalanceClasses();
    void nineColumnEmptySeventh();
    void amountsAtTheEnds_data();
    void amountsAtTheEnds();
    void failedUndoKeepsLaterSave_data();
    void failedUndoKeepsLaterSave();
    void undoOutOfRoomIsToldOnce_data();
    void undoOutOfRoomIsToldOnce();
    void failureReadByItsOwnCause_data();
    void failureReadByItsOwnCause();
    void fileForms_data();
    void fileForms();
    void badFile_data();
    void badFile();
    void invalidRecordsQuestion_data();
    void invalidRecordsQuestion();
    void notRegularFile_data();
    void notRegularFile();
    void extensionRule_data();
    void extensionRule();
};

void TestTransferRun::roundTrip_data()
{
    QTest::addColumn<QString>("decSep");
    QTest::addColumn<QString>("dateFmt");
    QTest::addColumn<QString>("file");
    QTest::newRow("point, comma file") << "."
                                       << "MM/DD/YYYY"
                                       << "tran.csv";
    QTest::newRow("comma, tab file, dotted dates") << ","
                                                   << "DD.MM.YYYY"
                                                   << "tran.txt";
}

void TestTransferRun::roundTrip()
{
    QFETCH(QString, decSep);
    QFETCH(QString, dateFmt);
    QFETCH(QString, file);
    DecSep = decSep.at(0);
    ThouSep = DecSep == u',' ? QChar(u'.') : QChar(u',');
    DateFmt = dateFmt;
    FakeMainForm main;
    QStringList names, rows;
    QString path;
    QTemporaryDir dir;
    path = dir.path() + u'/' + file;
    {
        DbFixture source;
        fillDatabase(source);
        exportAll(path);
        names = lineEndsBlanked(TransferFixture::blankedNameInfoRows());
        rows = lineEndsBlanked(zeroedPortf());
    }
    QCOMPARE(names.filter(QStringLiteral("LBR|P|One Two Three  Four|")).size(), 1);
    QCOMPARE(rows.filter(QStringLiteral("|rent for January  paid")).size(), 1);
    DbFixture target;
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    QVERIFY(!OpCancelled);
    QCOMPARE(TransferFixture::blankedNameInfoRows(), names);
    QCOMPARE(zeroedPortf(), rows);
}

// An import undone leaves the rows that were there before, and the Balances it posted. A
// 9-column file's "Bal Adj" lines were posted inside their Balance and are passed over, also
// where a deposit of that day is there to be matched. Neither run moves the request dates.
void TestTransferRun::undoLeavesPriorRows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("balances");
    QTest::newRow("7 columns") << QByteArray("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                                             "ABC,Alpha Fund,01/15/2005,Deposit,10,0,,\r\n"
                                             "ABC,Alpha Fund,02/01/2005,Withdrawal,4.5,0,out,\r\n"
                                             "ABC,Alpha Fund,02/20/2005,Fee,1.25,0,,\r\n"
                                             "ABC,Alpha Fund,03/01/2005,Tax,2,0,,\r\n"
                                             "\r\n")
                               << 4 << 0;
    QTest::newRow("9 columns, Bal Adj")
        << QByteArray("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                      "ABC,Alpha Fund,01/15/2005,Balance,Cash,1000,0,,N,\r\n"
                      "ABC,Alpha Fund,01/15/2005,Deposit,Cash,50,,Bal Adj,N,\r\n"
                      "ABC,Alpha Fund,01/15/2005,Deposit,Cash,10,0,,N,\r\n"
                      "ABC,Alpha Fund,02/01/2005,Withdrawal,Equity,4.5,0,out,N,\r\n")
        << 2 << 1;
}

void TestTransferRun::undoLeavesPriorRows()
{
    QFETCH(QByteArray, file);
    QFETCH(int, deleted);
    QFETCH(int, balances);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha Fund");
    db.addTran("ABC", "2004-12-31", "B", "1000", "50");
    db.addTran("ABC", "2005-01-10", "D", "10", "", "kept");
    const QStringList prior = portfRows();
    const QString path = db.folder() + "/flows.csv";
    writeFile(path, file);
    // The request dates of an earlier report, before the file's dates: the runs leave them as
    // they were.
    const std::pair<int, int> request{DbFixture::day("2001-01-01"), DbFixture::day("2001-12-31")};
    RptBegDte = request.first;
    RptEndDte = request.second;
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    QCOMPARE(portfRows().size(), prior.size() + deleted + balances);
    QCOMPARE(std::pair(RptBegDte, RptEndDte), request);
    FuncMode = Mode::UndoJQTran;
    Messages::Test::answer(Messages::Ok, QStringLiteral("%1 Deposit, Withdrawal, Fee and/or Tax "
                                                        "records were deleted")
                                             .arg(deleted));
    QCOMPARE(TransferRun::runTransactions(path, true), TransferRun::Outcome::Completed);
    QCOMPARE(std::pair(RptBegDte, RptEndDte), request);
    QStringList left = portfRows();
    for (const QString &row : prior)
        QVERIFY2(left.removeOne(row), qPrintable(row));
    QCOMPARE(left.size(), balances);
    for (const QString &row : left)
        QVERIFY2(row.section(u'|', 2, 2) == u"B", qPrintable(row));
}

// The undo looks for each record as its import stored it, whatever the file's spelling: a memo
// with control characters (stored with blanks) or with blanks at either end (kept), a Deposit or
// Withdrawal of a negative amount (stored positive), negative Fees and Taxes (kept negative), a
// memo "None" (no memo), quoted items of a Tab file. Beside the record stands a row of the same
// portfolio, date and type that the undo must leave.
void TestTransferRun::undoTakesBackWhatWasStored_data()
{
    QTest::addColumn<QString>("decSep");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("stored"); // the Portf row the import adds, worked out by hand
    // Portf's fields: ID, day (15 January 2005), type, the four asset amounts (the record's in
    // Cash), their four adjustments and four taxes (none posted but a Balance's), the memo.
    const auto row = [](const char *type, const char *cash, const QString &memo) {
        return QStringLiteral("ABC|38367|%1|0.0000|0.0000|0.0000|%2|")
                   .arg(QLatin1String(type), QLatin1String(cash)) +
               QStringLiteral("0.0000|").repeated(8) + memo;
    };
    QTest::newRow("memo with control characters")
        << "."
        << QByteArray("ABC,Alpha,01/15/2005,Deposit,10,0,\"a\x01"
                      "b\tc\x7f\",\r\n")
        << row("D", "10.0000", "a b c ");
    QTest::newRow("memo with blanks at both ends")
        << "." << QByteArray("ABC,Alpha,01/15/2005,Deposit,10,0,\"  rent  \",\r\n")
        << row("D", "10.0000", "  rent  ");
    QTest::newRow("memo of a control character and blanks")
        << "." << QByteArray("ABC,Alpha,01/15/2005,Deposit,10,0,\" \x02 \",\r\n")
        << row("D", "10.0000", "~");
    QTest::newRow("negative Withdrawal")
        << "." << QByteArray("ABC,Alpha,01/15/2005,Withdrawal,-5,0,out,\r\n")
        << row("W", "5.0000", "out");
    QTest::newRow("negative Deposit")
        << "." << QByteArray("ABC,Alpha,01/15/2005,Deposit,-5,0,,\r\n") << row("D", "5.0000", "~");
    QTest::newRow("negative Fee") << "." << QByteArray("ABC,Alpha,01/15/2005,Fee,-5,0,fee,\r\n")
                                  << row("F", "-5.0000", "fee");
    QTest::newRow("negative Tax with a tax amount")
        << "." << QByteArray("ABC,Alpha,01/15/2005,Tax,-3,-1.5, tax ,\r\n")
        << row("T", "-3.0000", "tax");
    QTest::newRow("memo None") << "." << QByteArray("ABC,Alpha,01/15/2005,Deposit,7,0,None,\r\n")
                               << row("D", "7.0000", "~");
    QTest::newRow("Tab file, quoted memo with blanks and quotes")
        << ","
        << QByteArray("ABC\tAlpha\t01/15/2005\tWithdrawal\t-2,5\t0\t\" a, \"\"b\"\" \"\t\r\n")
        << row("W", "2.5000", " a, \"b\" ");
    QTest::newRow("Tab file, memo with a control character")
        << "," << QByteArray("ABC\tAlpha\t01/15/2005\tFee\t-1\t0\tx\x1by \t\r\n")
        << row("F", "-1.0000", "x y ");
}

void TestTransferRun::undoTakesBackWhatWasStored()
{
    QFETCH(QString, decSep);
    QFETCH(QByteArray, line);
    QFETCH(QString, stored);
    DecSep = decSep.at(0);
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha");
    for (const char *type : {"D", "W", "F", "T"})
        db.addTran("ABC", "2005-01-15", type, "10", "", "kept");
    const QStringList prior = zeroedPortf();
    QByteArray head = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    if (DecSep == u',')
        head.replace(',', '\t');
    const QString path = db.folder() + (DecSep == u',' ? "/spelled.txt" : "/spelled.csv");
    writeFile(path, head + line);
    // The record's portfolio, date and type are there already.
    Messages::Test::answer(Messages::No, QStringLiteral("Duplicate Record found"));
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    QStringList added = zeroedPortf();
    for (const QString &row : prior)
        QVERIFY2(added.removeOne(row), qPrintable(row));
    QCOMPARE(added, QStringList{stored});

    FuncMode = Mode::UndoJQTran;
    Messages::Test::answer(Messages::Ok,
                           QStringLiteral("1 Deposit, Withdrawal, Fee and/or Tax records were "
                                          "deleted"));
    QCOMPARE(TransferRun::runTransactions(path, true), TransferRun::Outcome::Completed);
    QCOMPARE(zeroedPortf(), prior);
    QCOMPARE(Messages::Test::shown().size(), 2); // and no list of records not deleted
}

// A transaction file that holds no record the import can read (a heading alone, or invalid lines
// only) says so, as the user-defined import does, and ends cancelled with nothing posted.
void TestTransferRun::nothingToImport_data()
{
    QTest::addColumn<QString>("decSep");
    QTest::addColumn<QByteArray>("body");
    const QByteArray head = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    QTest::newRow("comma file, heading alone") << "." << head;
    QTest::newRow("comma file, invalid lines only")
        << "." << head + "ABC,Alpha,02/30/2005,Deposit,25,0,,\r\nABC,Alpha,01/15/2005,,25,0,,\r\n";
    QTest::newRow("Tab file, heading alone") << "," << QByteArray(head).replace(',', '\t');
    QTest::newRow("9 columns, unknown classes only")
        << "."
        << QByteArray("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                      "ABC,Alpha,01/15/2005,Deposit,Gold,10,0,,N,\r\n");
    // A record whose type begins with none of B, D, W, F and T was neither stored nor counted
    // invalid: the run ended "Operation completed" with nothing imported (and a 9-column line of
    // such a type was posted as a row no report reads).
    QTest::newRow("comma file, types of no transaction only")
        << "."
        << head + "ABC,Alpha,01/15/2005,Q,25,0,,\r\nABC,Alpha,01/16/2005,Xylophone,5,0,,\r\n";
    QTest::newRow("Tab file, a type of no transaction only")
        << "," << QByteArray(head + "ABC,Alpha,01/15/2005,Q,25,0,,\r\n").replace(',', '\t');
    QTest::newRow("9 columns, a type of no transaction only")
        << "."
        << QByteArray("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                      "ABC,Alpha,01/15/2005,Xylophone,Cash,10,0,,N,\r\n");
}

void TestTransferRun::nothingToImport()
{
    QFETCH(QString, decSep);
    QFETCH(QByteArray, body);
    DecSep = decSep.at(0);
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    const QString path = db.folder() + (DecSep == u',' ? "/empty.txt" : "/empty.csv");
    writeFile(path, body);
    const QString said = "No records were imported: " + path +
                         " holds no record that the Varnolt transaction format can read.";
    Messages::Test::answer(Messages::Ok, said);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Cancelled);
    QCOMPARE(Messages::Test::shownTexts(), QStringList{said});
    QCOMPARE(Messages::Test::shown().first().icon, Messages::Exclamation);
    QVERIFY(portfRows().isEmpty());
    QVERIFY(nameInfoRows().isEmpty());
    QCOMPARE(QDir(Folders::userFolder()).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
}

// Memory running out while the rows are staged or posted: one message, nothing posted (the
// posting's portfolio records and rows rolled back), the staging store gone.
void TestTransferRun::outOfMemory_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("while staging") << "stage";
    QTest::newRow("while posting") << "post";
}

void TestTransferRun::outOfMemory()
{
    QFETCH(QString, step);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha");
    db.addTran("ABC", "2004-12-31", "B", "100");
    const QStringList rows = portfRows();
    const QStringList names = nameInfoRows();
    const QString path = db.folder() + "/big.csv";
    writeFile(path, "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                    "ABC,Alpha,01/15/2005,Deposit,10,0,,\r\n"
                    "NEW,Newcomer,01/15/2005,Deposit,20,0,,\r\n"
                    "NEW,Newcomer,01/16/2005,Deposit,30,0,,\r\n");
    int calls = 0;
    ImportStaging::memoryProbe() = [&calls, step](const char *at) {
        // The second row staged, or the second portfolio posted (the first one's rows are in).
        if (step == QLatin1String(at) && ++calls == 2)
            throw std::bad_alloc();
    };
    const QString said = "Not enough memory to import " + path + ". Nothing was imported.";
    Messages::Test::answer(Messages::Ok, said);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Cancelled);
    ImportStaging::memoryProbe() = {};
    QCOMPARE(calls, 2);
    QCOMPARE(Messages::Test::shownTexts(), QStringList{said});
    QCOMPARE(portfRows(), rows);
    QCOMPARE(nameInfoRows(), names);
    QVERIFY(ImpRows.empty());
    QCOMPARE(QDir(Folders::userFolder()).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
}

// A step of the command failed (and was told) before the run, while it staged or after a
// portfolio was posted: the run writes nothing more and stops there, its staging store goes with
// it, nothing of it is in the file, and a record saved afterwards is.
void TestTransferRun::failedStepStopsTheRun_data()
{
    QTest::addColumn<QString>("step"); // "": before the run
    QTest::addColumn<bool>("undo");
    QTest::newRow("before the import") << "" << false;
    QTest::newRow("before the undo") << "" << true;
    QTest::newRow("while staging") << "stage" << false;
    QTest::newRow("while posting") << "post" << false;
}

void TestTransferRun::failedStepStopsTheRun()
{
    QFETCH(QString, step);
    QFETCH(bool, undo);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha");
    db.addTran("ABC", "2004-12-31", "B", "100");
    db.addTran("ABC", "2005-01-15", "D", "10");
    const QStringList rows = portfRows();
    const QStringList names = nameInfoRows();
    const QString path = db.folder() + "/flows.csv";
    writeFile(path, "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                    "ABC,Alpha,01/15/2005,Deposit,10,0,,\r\n"
                    "NEW,Newcomer,01/15/2005,Deposit,20,0,,\r\n"
                    "NEW,Newcomer,01/16/2005,Deposit,30,0,,\r\n");
    const auto failStep = [] { EventGuard::run([] { throw std::runtime_error("step failed"); }); };
    int calls = 0;
    ImportStaging::memoryProbe() = [&calls, &failStep, step](const char *at) {
        if (step == QLatin1String(at) && ++calls == 1)
            failStep();
    };
    const auto noProbe = qScopeGuard([] { ImportStaging::memoryProbe() = {}; });
    // The file's first row is stored already: the posting asks first.
    if (step == QLatin1String("post"))
        Messages::Test::answer(Messages::No, QStringLiteral("Duplicate Record found"));
    Messages::Test::answer(Messages::Ok, QStringLiteral("step failed"));
    FuncMode = undo ? Mode::UndoJQTran : Mode::ImpJQTran;
    const bool succeeded = EventGuard::run([&] {
        if (step.isEmpty())
            failStep();
        TransferRun::runTransactions(path, undo);
    });
    QVERIFY(!succeeded);
    QCOMPARE(calls, step.isEmpty() ? 0 : 1);
    QCOMPARE(Messages::Test::shown().size(), step == QLatin1String("post") ? 2 : 1);
    QCOMPARE(TranDb.transactionDepth(), 0);
    QVERIFY(!ImpDb.isOpen());
    QCOMPARE(QDir(Folders::userFolder()).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
    QCOMPARE(portfRows(), rows);
    QCOMPARE(nameInfoRows(), names);
    db.addTran("ABC", "2005-02-01", "D", "5", "", "saved");
    MODULE1::CloseDB();
    MODULE1::OpenDB();
    QCOMPARE(portfRows().size(), rows.size() + 1);
    QVERIFY(portfRows().constLast().endsWith(QLatin1String("|saved")));
}

// A 9-column file: a Balance with tax, then a deposit of another date; the new portfolio takes
// the file's name and allocation code.
void TestTransferRun::nineColumns()
{
    FakeMainForm main;
    DbFixture db;
    QVERIFY(importNineColumns(db, "ABC,Alpha,12/31/2004,Balance,Cash,1000,50,,Y,\r\n"
                                  "ABC,Alpha,01/15/2005,Deposit,Fix Inc.,25,0,rent,Y,\r\n"));
    QCOMPARE(JQLayout, QStringLiteral("PRO"));
    QCOMPARE(zeroedPortf(),
             (QStringList{"ABC|38352|B|0.0000|0.0000|0.0000|1000.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|50.0000|~",
                          "ABC|38367|D|0.0000|25.0000|0.0000|0.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|0.0000|rent"}));
    QCOMPARE(TransferFixture::blankedNameInfoRows(),
             QStringList{"ABC|P|Alpha| | | | | | | | | | |Y| | "});
}

// A Balance written as lines of several classes with a "Bal Adj" line is posted as one Balance
// holding every class's amount.
void TestTransferRun::nineColumnBalanceClasses()
{
    FakeMainForm main;
    DbFixture db;
    QVERIFY(importNineColumns(db, "ABC,Alpha,12/31/2004,Balance,Equity,1000,0,,N,\r\n"
                                  "ABC,Alpha,12/31/2004,Balance,Cash,200,0,,N,\r\n"
                                  "ABC,Alpha,12/31/2004,Deposit,Cash,50,,Bal Adj,N,\r\n"));
    const QStringList rows = zeroedPortf();
    QCOMPARE(rows.size(), 1);
    const QStringList cells = rows.first().split(u'|');
    const QStringList expected{"ABC",      "38352",  "B",      "1000.0000", "0.0000", "0.0000",
                               "200.0000", "0.0000", "0.0000", "0.0000",    "50.0000"};
    for (int field = 0; field < expected.size(); ++field)
        QCOMPARE(cells.at(field), expected.at(field));
    for (int field = 11; field <= 14; ++field)
        QCOMPARE(cells.at(field), QStringLiteral("0.0000"));
}

// A 9-column line with an extra empty seventh item reads its tax, memo and allocation code from
// the items after it.
void TestTransferRun::nineColumnEmptySeventh()
{
    FakeMainForm main;
    DbFixture db;
    QVERIFY(importNineColumns(db, "ABC,Alpha,12/31/2004,Balance,Cash,1000,,50,year end,Y,\r\n"));
    QCOMPARE(zeroedPortf(),
             QStringList{"ABC|38352|B|0.0000|0.0000|0.0000|1000.0000|0.0000|0.0000|0.0000|"
                         "0.0000|0.0000|0.0000|0.0000|50.0000|year end"});
    QCOMPARE(TransferFixture::blankedNameInfoRows(),
             QStringList{"ABC|P|Alpha| | | | | | | | | | |Y| | "});
}

// Files at the ends of the range of amounts, each amount of them within it, imported and then
// undone: the rows posted (worked out by hand: ID, day, type, the four asset amounts, their four
// adjustments and four taxes, the memo), or the refusal, shown before anything changed, that names
// the row, the sum and the range. The undo takes back exactly the flows the import stored (the
// Balances stay) or refuses as the import did; no run leaves a transaction open. Each case has
// its mirror of negative amounts.
void TestTransferRun::amountsAtTheEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("importSaid"); // each message begins so
    QTest::addColumn<QStringList>("undoSaid");
    const QByteArray seven = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    const QByteArray nine = "Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n";
    const QString largest = QStringLiteral("922337203685477.5807");
    const QString smallest = QStringLiteral("-922337203685477.5808");
    const QString jan5 = QString::number(DbFixture::day("2012-01-05"));
    const QString jan6 = QString::number(DbFixture::day("2012-01-06"));
    // A row with its amount in Cash; `rest` the eight adjustments and taxes.
    const auto cash = [](const QString &day, const char *type, const QString &amount,
                         const QString &rest, const char *memo) {
        return QStringLiteral("AAA|%1|%2|0.0000|0.0000|0.0000|%3|%4|%5")
            .arg(day, QLatin1String(type), amount, rest, QLatin1String(memo));
    };
    const QString none = QStringLiteral("0.0000|").repeated(7) + QStringLiteral("0.0000");
    const QString deleted = QStringLiteral(" Deposit, Withdrawal, Fee and/or Tax records were "
                                           "deleted");
    const QString noneDeleted = QStringLiteral("No records were deleted from ");
    const QString cancelled = QStringLiteral("Import Cancelled");

    QTest::newRow("7 columns, every type at both ends")
        << seven + "AAA,N,01/05/2012,Fee,-922337203685477.5808,0,low,\r\n"
                   "AAA,N,01/05/2012,Deposit,922337203685477.5807,0,high,\r\n"
                   "AAA,N,01/05/2012,Tax,922337203685477.5807,-922337203685477.5808,,\r\n"
                   "AAA,N,01/06/2012,Balance,922337203685477.5807,-922337203685477.5808,bal,\r\n"
                   "AAA,N,01/06/2012,Withdrawal,-922337203685477.5807,0,out,\r\n"
        << QStringList{cash(jan5, "D", largest, none, "high"),
                       cash(jan5, "F", smallest, none, "low"), cash(jan5, "T", largest, none, "~"),
                       cash(jan6, "B", largest, QStringLiteral("0.0000|").repeated(7) + smallest,
                            "bal"),
                       cash(jan6, "W", largest, none, "out")}
        << QStringList() << QStringList{"4" + deleted};

    // The lines of one Balance add up in the width of a sum: past the range and back.
    const QByteArray backInRange = "AAA,N,01/05/2012,Balance,Cash,600000000000000,0,bal,,\r\n"
                                   "AAA,N,01/05/2012,Balance,Cash,600000000000000,0,,,\r\n"
                                   "AAA,N,01/05/2012,Balance,Cash,-600000000000000,0,,,\r\n";
    const QString twelve = QStringLiteral("0.0000|").repeated(7) + QStringLiteral("0.0000");
    for (const bool negative : {false, true}) {
        // Every amount of the lines with its sign turned.
        const auto mirrored = [negative](QByteArray lines) {
            if (negative)
                lines.replace(",-", ",#")
                    .replace(",6", ",-6")
                    .replace(",3", ",-3")
                    .replace(",#", ",");
            return lines;
        };
        const QString sign = negative ? QStringLiteral("-") : QString();
        const auto tag = [negative](const char *name) {
            return QByteArray(name) + (negative ? ", negative" : "");
        };
        QTest::newRow(tag("9 columns, Balance lines past the range and back"))
            << nine + mirrored(backInRange)
            << QStringList{cash(jan5, "B", sign + "600000000000000.0000", twelve, "bal")}
            << QStringList() << QStringList{noneDeleted};

        // A Deposit before the Balance: the undo would have deleted it before it met the sum.
        const QByteArray deposit = "AAA,N,01/04/2012,Deposit,Cash,10,0,dep,,\r\n";
        const auto refusal = [&sign](const char *what) {
            const QString text = "The Cash " + QLatin1String(what) +
                                 " of the Balance of AAA on 01/05/2012 add up to " + sign +
                                 "1200000000000000.0000, beyond the range of amounts Varnolt "
                                 "can hold, -922337203685477.5808 to 922337203685477.5807.  ";
            return std::pair(text + "Nothing was imported.", text + "Nothing was undone.");
        };
        const auto [balanceImport, balanceUndo] = refusal("amounts");
        QTest::newRow(tag("9 columns, one class's Balance lines past the range"))
            << nine + deposit +
                   mirrored("AAA,N,01/05/2012,Balance,Cash,600000000000000,0,bal,,\r\n"
                            "AAA,N,01/05/2012,Balance,Cash,600000000000000,0,bal,,\r\n")
            << QStringList() << QStringList{balanceImport, cancelled}
            << QStringList{balanceUndo, cancelled};
        const auto [adjustImport, adjustUndo] = refusal("\"Bal Adj\" amounts");
        const QByteArray flow = negative ? "Withdrawal" : "Deposit";
        QTest::newRow(tag("9 columns, Bal Adj lines past the range"))
            << nine + deposit + "AAA,N,01/05/2012,Balance,Cash,1,0,bal,,\r\n" +
                   "AAA,N,01/05/2012," + flow +
                   ",Cash,600000000000000,,Bal Adj,,\r\nAAA,N,01/05/2012," + flow +
                   ",Cash,600000000000000,,Bal Adj,,\r\n"
            << QStringList() << QStringList{adjustImport, cancelled}
            << QStringList{adjustUndo, cancelled};

        // Four classes each in range whose sum is not: the posting refuses the file.
        const QString parts = QStringList(4, sign + "300000000000000.0000").join(" + ");
        QTest::newRow(tag("9 columns, four classes past the range"))
            << nine + mirrored("AAA,N,01/05/2012,Balance,Equity,300000000000000,0,,,\r\n"
                               "AAA,N,01/05/2012,Balance,Fix Inc.,300000000000000,0,,,\r\n"
                               "AAA,N,01/05/2012,Balance,Cash Eq.,300000000000000,0,,,\r\n"
                               "AAA,N,01/05/2012,Balance,Cash,300000000000000,0,,,\r\n")
            << QStringList()
            << QStringList{QStringLiteral("The asset amounts of the Balance record of AAA on "
                                          "01/05/2012 (%1) add up to %2, the %3 amount Varnolt "
                                          "can hold.  Nothing was imported.")
                               .arg(parts,
                                    negative ? "less than -922337203685477.5808"
                                             : "more than 922337203685477.5807",
                                    negative ? "smallest" : "largest")}
            << QStringList{noneDeleted};
    }
}

void TestTransferRun::amountsAtTheEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, importSaid);
    QFETCH(QStringList, undoSaid);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("AAA", "N");
    db.addTran("AAA", "2011-12-30", "B", "100");
    db.addTran("AAA", "2012-01-04", "D", "10", "", "dep");
    const QStringList prior = zeroedPortf();
    const QString path = db.folder() + "/ends.csv";
    writeFile(path, file);
    const auto said = [](const QStringList &expected) {
        const QStringList shown = Messages::Test::shownTexts();
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(shown[i].startsWith(expected[i]), qPrintable(shown[i]));
    };

    for (const QString &text : importSaid)
        Messages::Test::answer(Messages::Ok, text);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false),
             stored.isEmpty() ? TransferRun::Outcome::Cancelled : TransferRun::Outcome::Completed);
    said(importSaid);
    QCOMPARE(TranDb.transactionDepth(), 0);
    QStringList added = zeroedPortf();
    for (const QString &row : prior)
        QVERIFY2(added.removeOne(row), qPrintable(row));
    QCOMPARE(added, stored);

    QCOMPARE(Messages::Test::finish(), QStringList()); // and the record of the boxes emptied
    OpCancelled = false; // as the main window leaves it after every run
    // A refused undo deletes nothing, the Deposit the file names first among them.
    for (const QString &text : undoSaid)
        Messages::Test::answer(Messages::Ok, text);
    FuncMode = Mode::UndoJQTran;
    const bool undoRefused = undoSaid.contains(QStringLiteral("Import Cancelled"));
    QCOMPARE(TransferRun::runTransactions(path, true),
             undoRefused ? TransferRun::Outcome::Cancelled : TransferRun::Outcome::Completed);
    said(undoSaid);
    QCOMPARE(TranDb.transactionDepth(), 0);
    QStringList left = zeroedPortf();
    for (const QString &row : prior)
        QVERIFY2(left.removeOne(row), qPrintable(row));
    for (const QString &row : stored)
        if (row.section(u'|', 2, 2) == u"B")
            QVERIFY2(left.removeOne(row), qPrintable(row));
    QCOMPARE(left, QStringList());
}

// The undo of a file whose Balance lines add past the range, after it has matched a Deposit:
// refused before its transaction begins, so a record saved afterwards is committed and still
// there when the database is opened again.
void TestTransferRun::failedUndoKeepsLaterSave_data()
{
    QTest::addColumn<QByteArray>("balance");
    QTest::newRow("largest side") << QByteArray("600000000000000");
    QTest::newRow("smallest side") << QByteArray("-600000000000000");
}

void TestTransferRun::failedUndoKeepsLaterSave()
{
    QFETCH(QByteArray, balance);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("AAA", "N");
    db.addTran("AAA", "2012-01-04", "D", "10", "", "dep");
    const QString path = db.folder() + "/ends.csv";
    const QByteArray line = "AAA,N,01/05/2012,Balance,Cash," + balance + ",0,bal,,\r\n";
    writeFile(path, "Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                    "AAA,N,01/04/2012,Deposit,Cash,10,0,dep,,\r\n" +
                        line + line);
    Messages::Test::answer(Messages::Ok, QStringLiteral("The Cash amounts of the Balance of AAA"));
    Messages::Test::answer(Messages::Ok, QStringLiteral("Import Cancelled"));
    FuncMode = Mode::UndoJQTran;
    bool escaped = false;
    try {
        TransferRun::runTransactions(path, true);
    } catch (const std::exception &) {
        escaped = true;
    }
    db.addTran("AAA", "2012-02-01", "D", "5", "", "saved");
    MODULE1::CloseDB();
    MODULE1::OpenDB();
    const QStringList rows = portfRows();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).endsWith(QLatin1String("|dep")));
    QVERIFY(rows.at(1).endsWith(QLatin1String("|saved")));
    QVERIFY(!escaped);
}

// An undo whose deletions run out of room (a file-size limit below what its journal needs) is
// told once, as a full disk whose changes were not saved, and deletes nothing; "Import
// Cancelled" came after it as a second box.
void TestTransferRun::undoOutOfRoomIsToldOnce_data()
{
    QTest::addColumn<QByteArray>("heading");
    QTest::addColumn<QByteArray>("line"); // %1: the amount
    QTest::newRow("7 columns") << QByteArray("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,")
                               << QByteArray("ABC,Alpha Fund,01/15/2005,Deposit,%1,0,,");
    QTest::newRow("9 columns")
        << QByteArray("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,")
        << QByteArray("ABC,Alpha Fund,01/15/2005,Deposit,Cash,%1,0,,N,");
}

void TestTransferRun::undoOutOfRoomIsToldOnce()
{
    QFETCH(QByteArray, heading);
    QFETCH(QByteArray, line);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha Fund");
    QByteArray file = heading + "\r\n";
    for (int amount = 1; amount <= 300; ++amount)
        file += QString::fromLatin1(line).arg(amount).toLatin1() + "\r\n";
    const QString path = db.folder() + "/flows.csv";
    writeFile(path, file);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    const QStringList imported = portfRows();
    QCOMPARE(imported.size(), 300);

    FileHelpers::FileSizeLimit sizeLimit;
    // Two pages of the journal, where the deletions change dozens.
    QVERIFY(sizeLimit.limitTo(8 << 10));
    Messages::Test::answer(Messages::Ok, QStringLiteral("Error 3026."));
    FuncMode = Mode::UndoJQTran;
    QCOMPARE(TransferRun::runTransactions(path, true), TransferRun::Outcome::Cancelled);
    const QStringList told = Messages::Test::shownTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().endsWith(EventGuard::NotSaved), qPrintable(told.first()));
    QVERIFY(sizeLimit.lift());
    QCOMPARE(TranDb.transactionDepth(), 0);
    QCOMPARE(portfRows(), imported);
}

// Each command's failure is read by its own cause, whatever failed before it on the same open
// database: an undo refused for room (its journal may not grow) and then an import whose posting
// meets a disk's I/O error at its commit; an import whose posting meets an I/O error while pages
// leave its cache and then one refused for room at its commit. The cause of the first outlived
// it: the I/O error was told "Error 3026." (a full disk), the refusal for room "Error 3043.".
// Once the disk works again the import goes through.
void TestTransferRun::failureReadByItsOwnCause_data()
{
    QTest::addColumn<bool>("roomFirst");
    QTest::newRow("undo refused for room, then I/O at an import's commit") << true;
    QTest::newRow("I/O while posting, then room at an import's commit") << false;
}

void TestTransferRun::failureReadByItsOwnCause()
{
    QFETCH(bool, roomFirst);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha Fund");
    // 300 deposits on each day of a month from the 1st (no record of one file is another's).
    const auto depositsFile = [&db](const char *name, int month) {
        QByteArray file = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
        for (int k = 0; k < 300; ++k)
            file += QStringLiteral("ABC,Alpha Fund,%1/%2/2005,Deposit,%3,0,,\r\n")
                        .arg(month)
                        .arg(k % 28 + 1)
                        .arg(k + 1)
                        .toLatin1();
        const QString path = db.folder() + u'/' + QLatin1String(name);
        writeFile(path, file);
        return path;
    };
    const QString first = depositsFile("first.csv", 1);
    const QString second = depositsFile("second.csv", 2);
    const auto import = [&second] {
        FuncMode = Mode::ImpJQTran;
        return TransferRun::runTransactions(second, false);
    };
    const auto undo = [&first] {
        FuncMode = Mode::UndoJQTran;
        return TransferRun::runTransactions(first, true);
    };
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(first, false), TransferRun::Outcome::Completed);
    const QStringList imported = portfRows();
    // The command, run as a menu command is (an error that escapes it is shown by the guard),
    // tells one box, "Error <number>.", leaves no transaction open and changes nothing (read once
    // the disk works again). A refusal for room comes where the limit is: for the undo, two pages
    // of the journal, where its deletions change dozens; for an import, less than its posting
    // adds at the commit.
    enum class Fault { RoomForUndo, RoomForImport, Io };
    const auto toldOnce = [&](Fault fault, const std::function<TransferRun::Outcome()> &run) {
        const qsizetype before = Messages::Test::shownTexts().size();
        OpCancelled = false; // a new command
        Messages::Test::answer(Messages::Ok);
        std::optional<TransferRun::Outcome> outcome;
        {
            FileHelpers::FileSizeLimit sizeLimit;
            std::optional<FileHelpers::FailingFile> failing;
            if (fault == Fault::Io)
                QVERIFY(failing.emplace(db.path(), FileHelpers::DbFile::Database).isFailing());
            else
                QVERIFY(sizeLimit.limitTo(fault == Fault::RoomForUndo
                                              ? 8 << 10
                                              : QFileInfo(db.path()).size() + (8 << 10)));
            EventGuard::run([&] { outcome = run(); });
        }
        QVERIFY(!outcome || *outcome == TransferRun::Outcome::Cancelled);
        const QStringList told = Messages::Test::shownTexts().mid(before);
        QCOMPARE(told.size(), 1);
        const int number = fault == Fault::Io ? dao::Err::DiskIo : dao::Err::DiskFull;
        QVERIFY2(told.first().startsWith(QStringLiteral("Error %1.").arg(number)),
                 qPrintable(told.first()));
        QCOMPARE(TranDb.transactionDepth(), 0);
        QCOMPARE(portfRows(), imported);
    };
    if (roomFirst) {
        toldOnce(Fault::RoomForUndo, undo);
        if (QTest::currentTestFailed())
            return;
        toldOnce(Fault::Io, import);
    } else {
        // A cache of a few pages: the posting writes pages out while it adds rows.
        TranDb.execute(QStringLiteral("PRAGMA cache_size = 5"));
        toldOnce(Fault::Io, import);
        if (QTest::currentTestFailed())
            return;
        TranDb.execute(QStringLiteral("PRAGMA cache_size = -2000"));
        toldOnce(Fault::RoomForImport, import);
    }
    if (QTest::currentTestFailed())
        return;
    OpCancelled = false;
    QCOMPARE(import(), TransferRun::Outcome::Completed);
    QCOMPARE(portfRows().size(), imported.size() + 300);
}

// One deposit and one balance, written in several forms, give the same rows.
void TestTransferRun::fileForms_data()
{
    QTest::addColumn<QString>("dateFmt");
    QTest::addColumn<QByteArray>("body");
    const QByteArray head = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    QTest::newRow("trailing separators")
        << "MM/DD/YYYY"
        << head +
               "ABC,Alpha,12/31/2004,Balance,1000,50,,\r\nABC,Alpha,01/15/2005,Deposit,25,0,x,\r\n";
    QTest::newRow("no trailing separators, LF")
        << "MM/DD/YYYY"
        << head + "ABC,Alpha,12/31/2004,Balance,1000,50,\nABC,Alpha,01/15/2005,Deposit,25,0,x\n";
    QTest::newRow("trailing blank line")
        << "MM/DD/YYYY"
        << head + "ABC,Alpha,12/31/2004,Balance,1000,50,,\r\nABC,Alpha,01/15/2005,Deposit,25,0,x,"
                  "\r\n\r\n";
    QTest::newRow("day numbers")
        << "MM/DD/YYYY"
        << head + "ABC,Alpha,38352,Balance,1000,50,,\r\nABC,Alpha,38367,Deposit,25,0,x,\r\n";
    QStringEncoder unicode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 text with its byte-order mark")
        << "MM/DD/YYYY"
        << QByteArray(unicode.encode(
               QString::fromLatin1(head + "ABC,Alpha,12/31/2004,Balance,1000,50,,\r\nABC,Alpha,01/"
                                          "15/2005,Deposit,25,0,x,\r\n")));
    QTest::newRow("DD/MM/YYYY region")
        << "DD/MM/YYYY"
        << head +
               "ABC,Alpha,31/12/2004,Balance,1000,50,,\r\nABC,Alpha,15/01/2005,Deposit,25,0,x,\r\n";
}

void TestTransferRun::fileForms()
{
    QFETCH(QString, dateFmt);
    QFETCH(QByteArray, body);
    DecSep = u'.';
    DateFmt = dateFmt;
    FakeMainForm main;
    DbFixture db;
    const QString path = db.folder() + "/forms.csv";
    writeFile(path, body);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false), TransferRun::Outcome::Completed);
    QCOMPARE(zeroedPortf(),
             (QStringList{"ABC|38352|B|0.0000|0.0000|0.0000|1000.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|50.0000|~",
                          "ABC|38367|D|0.0000|0.0000|0.0000|25.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|0.0000|x"}));
}

// A comma file that is no transfer file: no heading, or a record whose ID has a lower-case
// letter or more than three characters. Both messages, nothing posted or deleted, the run
// cancelled.
void TestTransferRun::badFile_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("undo");
    const QByteArray head = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n";
    const QByteArray good = "ABC,Alpha Fund,01/15/2005,Deposit,10,0,,\r\n";
    QTest::newRow("no heading") << good << false;
    QTest::newRow("lower-case ID") << head + good + "abc,Alpha Fund,01/16/2005,Deposit,5,0,,\r\n"
                                   << false;
    QTest::newRow("ID of four characters")
        << head + good + "ABCD,Alpha Fund,01/16/2005,Deposit,5,0,,\r\n"
        << false;
    QTest::newRow("9 columns, lower-case ID")
        << QByteArray("Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n"
                      "ABC,Alpha Fund,01/15/2005,Deposit,Cash,10,0,,N,\r\n"
                      "Abc,Alpha Fund,01/16/2005,Deposit,Cash,5,0,,N,\r\n")
        << false;
    QTest::newRow("undo, lower-case ID")
        << head + good + "abc,Alpha Fund,01/16/2005,Deposit,5,0,,\r\n"
        << true;
}

void TestTransferRun::badFile()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, undo);
    DecSep = u'.';
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    db.addPortfolio("ABC", "Alpha Fund");
    db.addTran("ABC", "2005-01-15", "D", "10"); // what the undo would delete
    const QStringList before = portfRows();
    const QString path = db.folder() + "/bad.csv";
    writeFile(path, body);
    Messages::Test::answer(Messages::Ok,
                           path + " is not a valid Varnolt Transaction Data Import file.");
    Messages::Test::answer(Messages::Ok, QStringLiteral("Import Cancelled"));
    FuncMode = undo ? Mode::UndoJQTran : Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, undo), TransferRun::Outcome::Cancelled);
    QVERIFY(OpCancelled);
    QCOMPARE(Messages::Test::shownTexts(),
             (QStringList{path + " is not a valid Varnolt Transaction Data Import file.",
                          "Import Cancelled"}));
    QCOMPARE(Messages::Test::shown().first().icon, Messages::Critical);
    QCOMPARE(portfRows(), before);
    QCOMPARE(QDir(Folders::userFolder()).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
}

// An invalid line after valid ones brings the question: Yes stops the run with nothing more to
// say and leaves the database and the per-user folder as they were, No posts the valid lines.
// A comma file's heading is read apart from the records; a Tab file's is counted as a leading
// invalid line. The details list the invalid lines. Lines the file cannot decode are invalid
// records, asked about and listed, never taken for headings: 1,000 Windows-1252 lines ahead of
// one UTF-8 line (which makes the file UTF-8) were counted as headers, and the one line was
// posted without a question.
void TestTransferRun::invalidRecordsQuestion_data()
{
    QTest::addColumn<QString>("decSep");
    QTest::addColumn<QByteArray>("body"); // empty: a heading, a Balance, a bad date, a Deposit
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("details");
    const QString badDate = QStringLiteral("Line 3: date \"02/30/2005\" is not a date");
    const QString comma =
        QStringLiteral("1 Invalid records   out of total of 3 found - cancel import ?");
    QTest::newRow("comma file, cancelled") << "." << QByteArray() << true << comma << badDate;
    QTest::newRow("comma file, posted") << "." << QByteArray() << false << comma << badDate;
    QTest::newRow("Tab file, posted")
        << "," << QByteArray() << false
        << "2 Invalid records (including 1 headers (?)  out of total of 4 found - cancel import ?"
        << "Line 1: portfolio ID \"Portfolio\" is longer than 3\n" + badDate;
    const QByteArray mixed =
        "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n" +
        QByteArray("ABC,Alpha,03/01/2005,Deposit,25,0,Caf\xe9,\r\n").repeated(1000) +
        "ABC,Alpha,03/01/2005,Deposit,25,0,Caf\xc3\xa9,\r\n";
    // The first ten listed (lines 2 to 11 of both files; the Tab file's heading is listed apart
    // and took one of the ten places before), then the count of the rest.
    QStringList listed;
    for (int line = 2; line <= 11; ++line)
        listed << QStringLiteral("Line %1: text that cannot be decoded (bytes that are not "
                                 "UTF-8, in a file read as UTF-8)")
                      .arg(line);
    // A line right after the heading is a record like any other: no second heading. (An export
    // whose first rows are invalid on reading lost them without a word.)
    const QByteArray badFirst = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                                "ABC,Alpha,02/30/2005,Deposit,25,0,,\r\n"
                                "ABC,Alpha,12/31/2004,Balance,1000,50,,\r\n"
                                "ABC,Alpha,03/01/2005,Deposit,25,0,x,\r\n";
    const QString badFirstDate = QStringLiteral("Line 2: date \"02/30/2005\" is not a date");
    QTest::newRow("comma file, invalid line after the heading")
        << "." << badFirst << true << comma << badFirstDate;
    QTest::newRow("Tab file, invalid line after the heading")
        << "," << badFirst << true
        << "2 Invalid records (including 1 headers (?)  out of total of 4 found - cancel import ?"
        << "Line 1: portfolio ID \"Portfolio\" is longer than 3\n" + badFirstDate;
    QTest::newRow("comma file, 1,000 lines not UTF-8 before a UTF-8 one")
        << "." << mixed << true
        << "1000 Invalid records   out of total of 1001 found - cancel import ?"
        << (listed + QStringList{"... and 990 more"}).join(u'\n');
    QTest::newRow("Tab file, 1,000 lines not UTF-8 before a UTF-8 one")
        << "," << mixed << true
        << "1001 Invalid records (including 1 headers (?)  out of total of 1002 found - cancel "
           "import ?"
        << (QStringList{"Line 1: portfolio ID \"Portfolio\" is longer than 3"} + listed +
            QStringList{"... and 990 more"})
               .join(u'\n');
}

void TestTransferRun::invalidRecordsQuestion()
{
    QFETCH(QString, decSep);
    QFETCH(QByteArray, body);
    QFETCH(bool, cancel);
    QFETCH(QString, question);
    QFETCH(QString, details);
    DecSep = decSep.at(0);
    DateFmt = QStringLiteral("MM/DD/YYYY");
    FakeMainForm main;
    DbFixture db;
    if (body.isEmpty())
        body = "Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
               "ABC,Alpha,12/31/2004,Balance,1000,50,,\r\n"
               "ABC,Alpha,02/30/2005,Deposit,25,0,,\r\n"
               "ABC,Alpha,03/01/2005,Deposit,25,0,x,\r\n";
    if (DecSep == u',')
        body.replace(',', '\t');
    const QString path = db.folder() + (DecSep == u',' ? "/mixed.txt" : "/mixed.csv");
    writeFile(path, body);
    Messages::Test::answer(cancel ? Messages::Yes : Messages::No, question);
    FuncMode = Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, false),
             cancel ? TransferRun::Outcome::Stopped : TransferRun::Outcome::Completed);
    QVERIFY(!OpCancelled);
    QCOMPARE(Messages::Test::shown().size(), 1);
    QCOMPARE(Messages::Test::shown().first().text, question);
    QCOMPARE(Messages::Test::shown().first().details, details);
    QCOMPARE(QDir(Folders::userFolder()).entryList({"{IMP}*"}, QDir::AllEntries), QStringList());
    if (cancel) {
        QVERIFY(portfRows().isEmpty());
        QVERIFY(nameInfoRows().isEmpty());
        return;
    }
    QCOMPARE(zeroedPortf(),
             (QStringList{"ABC|38352|B|0.0000|0.0000|0.0000|1000.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|50.0000|~",
                          "ABC|38412|D|0.0000|0.0000|0.0000|25.0000|0.0000|0.0000|0.0000|"
                          "0.0000|0.0000|0.0000|0.0000|0.0000|x"}));
}

// A folder or a pipe is refused at once as what it is, by the import and the undo, as every
// other import refuses it (it was called "not a valid Varnolt Transaction Data Import file").
void TestTransferRun::notRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("reason"); // after the path
    const QString notRegular = QStringLiteral(
        " is not a regular file (a folder, a device or a pipe), so it cannot be read.");
    QTest::newRow("a folder") << "folder" << false << notRegular;
    QTest::newRow("a pipe") << "pipe" << false << notRegular;
    QTest::newRow("a pipe, undo") << "pipe" << true << notRegular;
    QTest::newRow("no file") << "none" << false << " not found";
    QTest::newRow("no file, undo") << "none" << true << " not found";
}

void TestTransferRun::notRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, undo);
    QFETCH(QString, reason);
    DecSep = u'.';
    FakeMainForm main;
    DbFixture db;
    const QString path = db.folder() + "/transfer.csv";
    std::optional<FileHelpers::Pipe> fifo;
    if (kind == u"pipe")
        QVERIFY(fifo.emplace(path).isMade());
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    // One message, as the Import window's file step gives: the refusal was followed by "Import
    // Cancelled" and "Operation cancelled".
    const QString refusal = path + reason;
    Messages::Test::answer(Messages::Ok, refusal);
    FuncMode = undo ? Mode::UndoJQTran : Mode::ImpJQTran;
    QCOMPARE(TransferRun::runTransactions(path, undo), TransferRun::Outcome::Unread);
    QVERIFY(OpCancelled);
    QCOMPARE(Messages::Test::shownTexts(), QStringList{refusal});
    QVERIFY(portfRows().isEmpty());
}

void TestTransferRun::extensionRule_data()
{
    QTest::addColumn<QString>("decSep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("portfolioFile");
    QTest::addColumn<QString>("message");
    QTest::newRow("point, csv") << "."
                                << "/a/t.CSV" << false << "";
    QTest::newRow("point, txt") << "."
                                << "/a/t.txt" << false << "File must be comma delimited";
    QTest::newRow("comma, txt") << ","
                                << "/a/t.Txt" << false << "";
    QTest::newRow("comma, csv") << ","
                                << "/a/t.csv" << false << "File must be tab delimited";
    QTest::newRow("comma, portfolio csv") << ","
                                          << "/a/p.csv" << true << "";
    QTest::newRow("comma, portfolio txt") << ","
                                          << "/a/p.txt" << true << "File must be comma delimited";
}

void TestTransferRun::extensionRule()
{
    QFETCH(QString, decSep);
    QFETCH(QString, path);
    QFETCH(bool, portfolioFile);
    QFETCH(QString, message);
    DecSep = decSep.at(0);
    QCOMPARE(TransferRun::extensionError(path, portfolioFile), message);
}

QTEST_MAIN(TestTransferRun)
#include "tst_transferrun.moc"
