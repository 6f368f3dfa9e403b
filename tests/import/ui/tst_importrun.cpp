// The import run from the Import window, dialogs scripted: the example file end to end, the
// invalid-records question, cancels, files without records, a Single definition, import then
// undo of each file kind, and the record preview.
#include "import/ui/importwin.h"
#include "import/ui/importwinfixture.h"

#include "app/state.h"
#include "common/regional.h"
#include "common/state.h"
#include "db/state.h"
#include "import/run.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "portfolios/ui/rorid.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/screenfixture.h"
#include "support/ui/windowtest.h"
#include "transfer/transferfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <QFileInfo>
#include <unistd.h>

using Messages::Test::answer;
namespace Dlg = Dialogs::Test;

using ImportWinFixture::openWindow;

namespace {

const QString Completed = QStringLiteral("Operation completed");
const QString Cancelled = QStringLiteral("Operation cancelled");

// A definition on the screen: kind by separator button, Multiple or Single, the boxes.
struct Screen
{
    const char *separator = "OptComma";
    bool multiple = true;
    bool oneRecLine = true;
    QString pf, pfLen, type, date, amount, amountLen, tax, taxLen, memo, memoLen, numFlds, recLen;
    int dateType = 0;
};

void putScreen(Import *w, const Screen &s)
{
    w->findChild<QRadioButton *>(QLatin1String(s.separator))->setChecked(true);
    w->OptPf[s.multiple ? 0 : 1]->setChecked(true);
    w->ChkNewLine->setChecked(s.oneRecLine);
    w->TxtPf->setText(s.pf);
    w->TxtPfLen->setText(s.pfLen);
    w->TxtCode->setText(s.type);
    w->TxtDte->setText(s.date);
    w->CboDteType->setCurrentIndex(s.dateType);
    w->TxtAmt[Import::CashCol]->setText(s.amount);
    w->TxtAmtLen[Import::CashCol]->setText(s.amountLen);
    w->TxtTax[Import::CashCol]->setText(s.tax);
    w->TxtTaxLen[Import::CashCol]->setText(s.taxLen);
    w->TxtMemo->setText(s.memo);
    w->TxtMemoLen->setText(s.memoLen);
    w->TxtNumFlds->setText(s.numFlds);
    w->TxtRecLen->setText(s.recLen);
}

// Multiple; Pf 1, Type 2, Date 3 (mmddyy), Amount 4, Tax 5, Memo 6; 6 fields.
Screen bankCsv(const char *separator = "OptComma")
{
    Screen s;
    s.separator = separator;
    s.pf = "1", s.type = "2", s.date = "3", s.amount = "4", s.tax = "5", s.memo = "6";
    s.numFlds = "6";
    return s;
}

// Fixed positions: ID 1-3, type 4, date 5-10 (mmddyy), amount 11-20, memo 21-30.
Screen fixedPositions(bool oneRecLine)
{
    Screen s;
    s.separator = "OptNone";
    s.oneRecLine = oneRecLine;
    s.pf = "1", s.pfLen = "3", s.type = "4", s.date = "5", s.amount = "11", s.amountLen = "10";
    s.memo = "21", s.memoLen = "10";
    s.recLen = oneRecLine ? QString() : QStringLiteral("30");
    return s;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// A test database and the Import window of the user's import in the bank layout, its file dialog
// scripted to pick the file `name` written with `bytes`.
struct BankImport
{
    BankImport(const char *name, const QByteArray &bytes)
        : path(writeFile(dir, QString::fromLatin1(name), bytes)),
          w(openWindow(QStringLiteral("ImpUserTranID")))
    {
        putScreen(w, bankCsv());
        Dlg::answerPath(path);
    }
    DbFixture db;
    QTemporaryDir dir;
    QString path;
    Import *w;
};

QStringList portfRows()
{
    return TransferFixture::rowsOf(
        TranDb, QStringLiteral("SELECT * FROM [Portf] ORDER BY [PF ID], [Tran Date], [Tran Type], "
                               "[Cash]"));
}

// ID, day, type, cash, cash tax and memo of every Portf row.
QStringList shortRows()
{
    return TransferFixture::rowsOf(
        TranDb,
        QStringLiteral("SELECT trim([PF ID]), [Tran Date], [Tran Type], [Cash], [Cash Tax], "
                       "[Memo] FROM [Portf] ORDER BY [PF ID], [Tran Date], [Tran Type]"));
}

QString day(const char *iso)
{
    return QString::number(DbFixture::day(QString::fromLatin1(iso)));
}

const QByteArray Example = "ID,Type,Date,Amount,Tax,Memo\r\n"
                           "AB,d,12/31/04,\"1,234.50\",,Rent\r\n"
                           "AB,W,01/15/2005,-250,3,\r\n"
                           "CD,F,123104,-5,,Fee\r\n";

// The example's closing message on a database without portfolios: its heading line was left out
// (named by its number, not called a heading: the message cannot know what a leading line held),
// AB and CD were created (and stay after an undo, which deletes transactions only), and its three
// records imported.
const QString ExampleCompleted =
    QStringLiteral("Operation completed\n\n"
                   "Line 1 was skipped: it could not be read as a record.\n"
                   "New portfolios created for IDs the database did not hold: AB, CD.  "
                   "An undo of this import keeps them.\n"
                   "3 records imported.");

// Imports a sheet of Tabs whose dates are day first (any date separator) and checks that
// every record was stored as `rows`, with no question: a region's own sheet, read as it shows.
void importsWholeSheet(const char *name, const QByteArray &sheet, const QStringList &rows)
{
    const BankImport run(name, sheet);
    Screen screen = bankCsv("OptTabs");
    screen.dateType = 10; // dd-mm-yyyy, any of the date separators
    putScreen(run.w, screen);
    answer(Messages::Ok, Completed);
    run.w->CmdImp_Click();
    const QStringList shown = Messages::Test::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(Completed) &&
                 shown.first().endsWith(QStringLiteral("%1 records imported.").arg(rows.size())),
             qPrintable(shown.first()));
    QCOMPARE(shortRows(), rows);
}

} // namespace

class TestImportRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        ImportWinFixture::init();
        Common::ReadIntlSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { ImportWinFixture::cleanup(); }

    // A chosen file that cannot be read (no regular file, or no right to read it): the message
    // names it once. It said "Error 75.  No such file or directory" and left the user to guess
    // which file; then a folder's "Error 75.  <path>: <path> is not a regular file ...".
    void fileErrorNamesTheFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason"); // after the path
        QTest::newRow("a folder")
            << true
            << " is not a regular file (a folder, a device or a pipe), so it cannot be read.";
        if (::geteuid() != 0) // root reads a file without read permission all the same
            QTest::newRow("a file without read permission") << false << ": Permission denied";
    }
    void fileErrorNamesTheFile()
    {
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        DbFixture db;
        QTemporaryDir dir;
        const QString path = dir.filePath("data.csv");
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            writeFile(dir, "data.csv", "AB,D,123104,5,,\r\n");
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        Dlg::answerPath(path, QStringLiteral("Select Import File"));
        const QString text = QStringLiteral("Error 75.  ") + path + reason;
        answer(Messages::Ok, text);
        QTest::mouseClick(w->CmdImp, Qt::LeftButton);
        QCOMPARE(Messages::Test::shownTexts(), QStringList{text});
        QCOMPARE(shortRows().size(), 0);
        delete w;
    }

    // What the import and the undo of the Import window tell at their end, the database holding
    // AB's Deposit of 100 on 12/31/2004 (and, where the row says so, a Balance of 500 on
    // 01/31/2005). `before` are the messages ahead of the closing one (a question is answered
    // No), each by a part of its text; <path> stands for the file. The undo ended on a bare
    // "Operation completed"; a Balance that replaced a stored one was not counted; records of no
    // known type vanished; a mistyped first record was said to hold no record; an invalid record
    // after more than ten leading lines was named neither in the question nor in the undo's end;
    // the invalid records an import went on without were named in no closing message.
    void closingTexts_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<bool>("storedBalance");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("rows");        // Portf rows afterwards
        QTest::addColumn<QString>("details"); // part of the first message's details

        const QString done = QStringLiteral("Operation completed\n\n");
        // Twelve lines that are no records, a record, and a record of no known type on line 14.
        QByteArray twelveLeading;
        for (int line = 1; line <= 12; ++line)
            twelveLeading += "Statement line " + QByteArray::number(line) + "\r\n";
        const QByteArray lateInvalid =
            twelveLeading + "AB,D,01/05/05,25,,\r\nAB,Q,01/06/05,5,,\r\n";
        const QString fourteen =
            QStringLiteral("... and 2 more of the lines at the head of the file\nLine 14: type "
                           "\"Q\" is no transaction type");
        QTest::newRow("import, records added")
            << false << false << QByteArray("AB,D,01/05/05,25,,\r\nAB,W,01/06/05,5,,\r\n")
            << QStringList() << done + "2 records imported." << 3 << QString();
        QTest::newRow("import, a Balance replaces the stored one's amount")
            << false << true << QByteArray("AB,B,01/31/05,700,,\r\n")
            << QStringList{"Duplicate Record found - cancel import ?\n\nThe database already "
                           "holds a Balance record of AB on 01/31/2005, as the file does."}
            << done + "1 record imported.  It is a Balance whose amount replaced the amount of the "
                      "Balance stored for its portfolio and date; that Balance kept its "
                      "adjustments, taxes and memo."
            << 2 << QString();
        QTest::newRow("import, two of three replace stored Balances' amounts")
            << false << true
            << QByteArray("AB,D,01/05/05,25,,\r\nAB,B,01/31/05,700,,\r\nAB,B,01/31/05,800,,\r\n")
            << QStringList()
            << done + "3 records imported.  2 of them are Balances whose amounts replaced the "
                      "amounts of the Balances stored for their portfolios and dates; those "
                      "Balances kept their adjustments, taxes and memos."
            << 3 << QString();
        QTest::newRow("import, an invalid record after twelve leading lines")
            << false << false << lateInvalid
            << QStringList{"13 Invalid records (including 12 headers (?)  out of total of 14 found "
                           "- cancel import ?"}
            << done + "Lines 1 to 12 were skipped: they could not be read as records.\n"
                      "Line 14 could not be read as a record and was not imported.\n"
                      "1 record imported."
            << 2 << fourteen;
        QTest::newRow("import, two invalid records after twelve leading lines")
            << false << false << lateInvalid + "AB,Z,01/07/05,5,,\r\n"
            << QStringList{"14 Invalid records (including 12 headers (?)  out of total of 15 found "
                           "- cancel import ?"}
            << done + "Lines 1 to 12 were skipped: they could not be read as records.\n"
                      "Lines 14 and 15 could not be read as records and were not imported.\n"
                      "1 record imported."
            << 2 << fourteen;
        QTest::newRow("import, a heading and a mistyped first record")
            << false << false
            << QByteArray("ID,Type,Date,Amount,Tax,Memo\r\nGRO,X,13/45/2024,abc,bad one\r\n\r\n"
                          "AB,D,01/05/05,1,,\r\nAB,D,01/06/05,2,,\r\nAB,D,01/07/05,3,,\r\n")
            << QStringList()
            << done + "Lines 1 to 3 were skipped: they could not be read as records.\n"
                      "3 records imported."
            << 4 << QString();
        QTest::newRow("import, records of no known type only")
            << false << false << QByteArray("AB,Q,01/05/05,25,,\r\nAB,Xylophone,01/06/05,5,,\r\n")
            << QStringList{"No records were imported: <path> holds no record that this "
                           "definition can read."}
            << Cancelled << 1
            << QStringLiteral("Line 1: type \"Q\" is no transaction type: its first letter must be "
                              "B, D, W, F or T\nLine 2: type \"Xylophone\" is no transaction type");
        QTest::newRow("import, a record of no known type after a good one")
            << false << false << QByteArray("AB,D,01/05/05,25,,\r\nAB,Q,01/06/05,5,,\r\n")
            << QStringList{"1 Invalid records   out of total of 2 found - cancel import ?"}
            << done + "Line 2 could not be read as a record and was not imported.\n"
                      "1 record imported."
            << 2 << QString();
        QTest::newRow("undo, a record deleted")
            << true << false << QByteArray("AB,D,12/31/04,100,,Rent\r\n")
            << QStringList{"1 Deposit, Withdrawal, Fee and/or Tax records were deleted from"}
            << done + "1 record deleted." << 0 << QString();
        QTest::newRow("undo, nothing to delete")
            << true << false << QByteArray("AB,D,01/05/05,25,,\r\n")
            << QStringList{"No records were deleted from"} << done + "No records were deleted." << 1
            << QString();
        QTest::newRow("undo, a heading, a record of no known type and a Balance")
            << true << true
            << QByteArray("ID,Type,Date,Amount,Tax,Memo\r\nAB,D,12/31/04,100,,Rent\r\n"
                          "AB,Q,12/31/04,100,,Rent\r\nAB,B,01/31/05,500,,\r\n")
            << QStringList{"1 Deposit, Withdrawal, Fee and/or Tax records were deleted from"}
            << done + "Line 1 was skipped: it could not be read as a record.\n"
                      "Line 3 could not be read as a record and was left alone.\n"
                      "1 Balance record was left alone: an undo deletes no Balance, so a Balance "
                      "the import added or replaced keeps the imported values.\n"
                      "1 record deleted."
            << 1 << QString();
        QTest::newRow("undo, an invalid record after twelve leading lines")
            << true << false << lateInvalid << QStringList{"No records were deleted from"}
            << done + "Lines 1 to 12 were skipped: they could not be read as records.\n"
                      "Line 14 could not be read as a record and was left alone.\n"
                      "No records were deleted."
            << 1 << QString();
    }
    void closingTexts()
    {
        QFETCH(bool, undo);
        QFETCH(bool, storedBalance);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, before);
        QFETCH(QString, closing);
        QFETCH(int, rows);
        QFETCH(QString, details);
        DbFixture db;
        db.addPortfolio("AB", "Alpha Fund");
        db.addTran("AB", "2004-12-31", "D", "100", "", "Rent");
        if (storedBalance)
            db.addTran("AB", "2005-01-31", "B", "500");
        QTemporaryDir dir;
        const QString path = writeFile(dir, "bank.csv", bytes);
        Import *w =
            openWindow(undo ? QStringLiteral("UndoUserTranID") : QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        Dlg::answerPath(path, QStringLiteral("Select Import File"));
        for (const QString &text : before)
            answer(text.contains(u'?') ? Messages::No : Messages::Ok,
                   QString(text).replace("<path>", path));
        answer(Messages::Ok, closing);
        QTest::mouseClick(w->CmdImp, Qt::LeftButton);
        QCOMPARE(Messages::Test::shownTexts().size(), before.size() + 1);
        QCOMPARE(Messages::Test::shownTexts().last(), closing);
        const QString shownDetails = Messages::Test::shown().first().details;
        QVERIFY2(shownDetails.contains(details), qPrintable(shownDetails));
        QCOMPARE(shortRows().size(), rows);
        delete w;
    }

    // The example: no question (the heading counts as a header), AB and CD added with their
    // rows, and the closing message names the heading left out and the two new portfolios; the
    // undo of the same file deletes the rows and keeps the portfolios.
    void exampleThenUndo()
    {
        DbFixture db;
        QTemporaryDir dir;
        const QString path = writeFile(dir, "bank.csv", Example);
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        Dlg::answerPath(path, QStringLiteral("Select Import File"));
        answer(Messages::Ok, ExampleCompleted);
        QTest::mouseClick(w->CmdImp, Qt::LeftButton);
        QCOMPARE(TransferFixture::rowsOf(
                     TranDb, QStringLiteral(
                                 "SELECT trim([NmeID]), trim([Name]) FROM [NameInfo] ORDER BY 1")),
                 (QStringList{"AB|AB", "CD|CD"}));
        QCOMPARE(shortRows(), (QStringList{"AB|" + day("2004-12-31") + "|D|1234.5000|0.0000|Rent",
                                           "AB|" + day("2005-01-15") + "|W|250.0000|0.0000|~",
                                           "CD|" + day("2004-12-31") + "|F|-5.0000|0.0000|Fee"}));
        QCOMPARE(w->TxtFile->text(), QStringLiteral("bank.csv"));
        QVERIFY(w->Gauge1->isHidden());
        delete w;

        Import *u = openWindow(QStringLiteral("UndoUserTranID"));
        putScreen(u, bankCsv());
        Dlg::answerPath(path, QStringLiteral("Select Import File"));
        answer(Messages::Ok, QStringLiteral("3 Deposit, Withdrawal, Fee and/or Tax records were "
                                            "deleted"));
        const QString undone = QStringLiteral("Operation completed\n\n"
                                              "Line 1 was skipped: it could not be read as a "
                                              "record.\n3 records deleted.");
        answer(Messages::Ok, undone);
        u->CmdImp_Click();
        QCOMPARE(Messages::Test::shownTexts().last(), undone);
        QVERIFY(shortRows().isEmpty());
        QCOMPARE(TransferFixture::rowsOf(
                     TranDb, QStringLiteral("SELECT trim([NmeID]) FROM [NameInfo] ORDER BY 1")),
                 (QStringList{"AB", "CD"}));
    }

    // Invalid records after the first valid one: the question with its count; Yes writes
    // nothing and says nothing more; No imports the valid ones.
    void invalidRecordsQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes cancels") << true;
        QTest::newRow("No goes on") << false;
    }
    void invalidRecordsQuestion()
    {
        QFETCH(bool, yes);
        const BankImport run(
            "bad.csv", "AB,D,123104,5,,\nAB,D,02/30/2004,5,,\nab,D,123104,5,,\nAB,W,123104,,,\n");
        answer(yes ? Messages::Yes : Messages::No,
               QStringLiteral("3 Invalid records   out of total of 4 found - cancel import ?"));
        if (!yes)
            answer(Messages::Ok, Completed);
        run.w->CmdImp_Click();
        const Messages::Box question = Messages::Test::shown().first();
        QCOMPARE(question.text,
                 QStringLiteral("3 Invalid records   out of total of 4 found - cancel import ?"));
        QCOMPARE(question.buttons, Messages::YesNo);
        QVERIFY2(question.details.contains(QStringLiteral("Line 2: date")),
                 qPrintable(question.details));
        QVERIFY(question.details.contains(QStringLiteral("Line 3: portfolio ID \"ab\"")));
        QVERIFY(question.details.contains(QStringLiteral("Line 4: no amount")));
        QCOMPARE(shortRows().size(), yes ? 0 : 1);
    }

    // An amount is the number its text shows in the region's convention, or its record is
    // invalid: counted in the question and listed by line as any other. Read without its
    // separators, "2,50" was stored as 250, "2.500,00" under a decimal point as 2.5 and
    // "1,234.56" under a decimal comma as 1.2346, without a word.
    void misgroupedAmounts_data()
    {
        QTest::addColumn<QLocale>("region");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("decimal point")
            << QLocale(QLocale::English, QLocale::UnitedStates)
            << QByteArray("AB,D,123104,\"1,234.50\",,good\nAB,D,123104,\"2,50\",,a\n"
                          "AB,W,123104,\"2.500,00\",,b\nAB,D,123104,\"1234,567\",,c\n")
            << QStringList{"Line 2: amount \"2,50\" is not a number",
                           "Line 3: amount \"2.500,00\" is not a number",
                           "Line 4: amount \"1234,567\" is not a number"};
        QTest::newRow("decimal comma")
            << QLocale(QLocale::German, QLocale::Germany)
            << QByteArray("AB,D,123104,\"1.234,50\",,good\nAB,D,123104,\"1,234.56\",,a\n"
                          "AB,W,123104,2.50,,b\nAB,D,123104,\"1,2,3\",,c\n")
            << QStringList{"Line 2: amount \"1,234.56\" is not a number",
                           "Line 3: amount \"2.50\" is not a number",
                           "Line 4: amount \"1,2,3\" is not a number"};
        // Either apostrophe groups in a Swiss region, only in threes.
        QTest::newRow("Swiss apostrophes")
            << QLocale(QLocale::German, QLocale::Switzerland)
            << QByteArray("AB,D,123104,\"1'234.50\",,good\nAB,D,123104,\"12'34.5\",,a\n"
                          "AB,W,123104,\"1.234\xE2\x80\x99"
                          "567\",,b\nAB,D,123104,\"1234'567\",,c\n")
            << QStringList{"Line 2: amount \"12'34.5\" is not a number",
                           "Line 3: amount \"1.234\u2019567\" is not a number",
                           "Line 4: amount \"1234'567\" is not a number"};
    }
    void misgroupedAmounts()
    {
        QFETCH(QLocale, region);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, listed);
        Common::ReadIntlSettings(region);
        const BankImport run("amounts.csv", bytes);
        const QString question =
            QStringLiteral("3 Invalid records   out of total of 4 found - cancel import ?");
        answer(Messages::No, question);
        answer(Messages::Ok, Completed);
        run.w->CmdImp_Click();
        const Messages::Box asked = Messages::Test::shown().first();
        QCOMPARE(asked.text, question);
        for (const QString &line : listed)
            QVERIFY2(asked.details.contains(line), qPrintable(asked.details));
        QCOMPARE(shortRows(), QStringList{"AB|" + day("2004-12-31") + "|D|1234.5000|0.0000|good"});
    }

    // A sheet saved by a spreadsheet program in a French region: Tabs, dates dd/mm/yyyy,
    // amounts grouped with the region's blank (a no-break space where the file is Windows-1252,
    // a narrow one in UTF-8; one amount with plain blanks) and a decimal comma. In a region that
    // writes amounts so (pinned here, decimal "," and that blank as group separator) every
    // record is stored, the leading Balance first, and no question comes. Every grouped amount
    // was "not a number": five of the eight records invalid, the three leading ones, the opening
    // Balance among them, taken for headings.
    void regionGroupedSheet_data()
    {
        QTest::addColumn<QString>("thouSep");
        QTest::addColumn<QByteArray>("blank"); // the group separator's bytes in the file
        QTest::newRow("no-break space, Windows-1252")
            << QStringLiteral("\u00A0") << QByteArray("\xA0");
        QTest::newRow("narrow no-break space, UTF-8")
            << QStringLiteral("\u202F") << QByteArray("\xE2\x80\xAF");
    }
    void regionGroupedSheet()
    {
        QFETCH(QString, thouSep);
        QFETCH(QByteArray, blank);
        Common::ReadIntlSettings(Common::IntlProfile{QStringLiteral(","), thouSep,
                                                     QStringLiteral("\u20AC"), QStringLiteral("d"),
                                                     QStringLiteral("/")});
        const QByteArray sheet = QByteArray("AB\tB\t31/12/2014\t1~234~567,89\t\tSolde\r\n"
                                            "AB\tD\t15/01/2015\t12~500,00\t\tApport\r\n"
                                            "AB\tW\t20/01/2015\t2~000,5\t\tRetrait\r\n"
                                            "AB\tD\t02/02/2015\t250\t\tApport\r\n"
                                            "AB\tF\t27/02/2015\t-1~234,56\t\tFrais\r\n"
                                            "AB\tD\t10/03/2015\t1 000 000\t\tApport\r\n"
                                            "AB\tW\t16/03/2015\t999,99\t\tRetrait\r\n"
                                            "AB\tB\t31/03/2015\t2~245~678,12\t\tSolde\r\n")
                                     .replace('~', blank);
        // The amounts as the sheet shows them, read by hand; a withdrawal is stored without its
        // sign, a fee with it.
        importsWholeSheet("releve.txt", sheet,
                          QStringList{
                              "AB|" + day("2014-12-31") + "|B|1234567.8900|0.0000|Solde",
                              "AB|" + day("2015-01-15") + "|D|12500.0000|0.0000|Apport",
                              "AB|" + day("2015-01-20") + "|W|2000.5000|0.0000|Retrait",
                              "AB|" + day("2015-02-02") + "|D|250.0000|0.0000|Apport",
                              "AB|" + day("2015-02-27") + "|F|-1234.5600|0.0000|Frais",
                              "AB|" + day("2015-03-10") + "|D|1000000.0000|0.0000|Apport",
                              "AB|" + day("2015-03-16") + "|W|999.9900|0.0000|Retrait",
                              "AB|" + day("2015-03-31") + "|B|2245678.1200|0.0000|Solde",
                          });
    }

    // A sheet a spreadsheet program wrote in a Swiss region (German or Italian): Tabs, dates
    // dd.mm.yyyy, amounts grouped with the straight apostrophe where the region's own separator
    // is the typographic one (one amount written with that). Imported in its own region every
    // record is stored, the leading Balance first, and no question comes. Only 3 of the 9 were
    // stored: the grouped amounts were no number, the leading ones skipped as headings.
    void swissSheet_data()
    {
        QTest::addColumn<QLocale>("region");
        QTest::newRow("de_CH") << QLocale(QLocale::German, QLocale::Switzerland);
        QTest::newRow("it_CH") << QLocale(QLocale::Italian, QLocale::Switzerland);
    }
    void swissSheet()
    {
        QFETCH(QLocale, region);
        Common::ReadIntlSettings(region);
        QCOMPARE(ThouSep, QChar(0x2019));
        const QByteArray sheet = QByteArray("AB\tB\t31.12.2014\t1'234'567.89\t\tSaldo\r\n"
                                            "AB\tD\t15.01.2015\t12'500.00\t\tEinlage\r\n"
                                            "AB\tW\t20.01.2015\t2'000.5\t\tBezug\r\n"
                                            "AB\tD\t02.02.2015\t250\t\tEinlage\r\n"
                                            "AB\tF\t27.02.2015\t-1'234.56\t\tGeb\xC3\xBChr\r\n"
                                            "AB\tD\t10.03.2015\t1\xE2\x80\x99"
                                            "000\xE2\x80\x99"
                                            "000\t\tEinlage\r\n"
                                            "AB\tW\t16.03.2015\t999.99\t\tBezug\r\n"
                                            "AB\tD\t20.03.2015\t 3'000 \t\tEinlage\r\n"
                                            "AB\tB\t31.03.2015\t2'245'678.12\t\tSaldo\r\n");
        // The amounts as the sheet shows them, read by hand.
        importsWholeSheet("konto.txt", sheet,
                          QStringList{
                              "AB|" + day("2014-12-31") + "|B|1234567.8900|0.0000|Saldo",
                              "AB|" + day("2015-01-15") + "|D|12500.0000|0.0000|Einlage",
                              "AB|" + day("2015-01-20") + "|W|2000.5000|0.0000|Bezug",
                              "AB|" + day("2015-02-02") + "|D|250.0000|0.0000|Einlage",
                              "AB|" + day("2015-02-27") + "|F|-1234.5600|0.0000|Geb\u00fchr",
                              "AB|" + day("2015-03-10") + "|D|1000000.0000|0.0000|Einlage",
                              "AB|" + day("2015-03-16") + "|W|999.9900|0.0000|Bezug",
                              "AB|" + day("2015-03-20") + "|D|3000.0000|0.0000|Einlage",
                              "AB|" + day("2015-03-31") + "|B|2245678.1200|0.0000|Saldo",
                          });
    }

    // A record holding what the file could not give as text is an invalid record like any
    // other: counted in the question and listed with its reason; No imports the others with
    // their text whole. (The UTF-16 file's last record was imported as "Two"; the UTF-8 file was
    // read as Windows-1252, every memo "Caf\u00c3\u00a9", and no question came.) Such records
    // are never counted as headers, wherever they stand: leading the file they were, and the
    // run imported the rest without a question or a list.
    void undecodableRecordsListed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<QString>("listed"); // the details' line for the invalid record
        QTest::addColumn<QString>("memo");   // every imported row's memo
        QByteArray utf16("\xff\xfe", 2);
        for (const QChar c : QStringLiteral("AB,D,123104,5,,One\r\nAB,D,123104,6,,TwoA"))
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16.chop(1);
        QTest::newRow("UTF-16 with an odd last byte")
            << utf16 << 2 << 1
            << "Line 2: text that cannot be decoded (the file ends inside a UTF-16 character: its "
               "last byte has no pair)"
            << "One";
        QTest::newRow("UTF-8, an overlong pair in the last of 2,000 lines")
            << QByteArray("AB,D,123104,5,,Caf\xc3\xa9\r\n").repeated(1999) +
                   "AB,D,123104,5,,Caf\xc0\xa9\r\n"
            << 2000 << 1
            << "Line 2000: text that cannot be decoded (bytes that are not UTF-8, in a file read "
               "as UTF-8)"
            << QString::fromUtf8("Caf\u00e9");
        const QString notUtf8Line1 = QStringLiteral("Line 1: text that cannot be decoded (bytes "
                                                    "that are not UTF-8, in a file read as UTF-8)");
        QTest::newRow("UTF-8, an overlong pair in line 1")
            << "AB,D,123104,5,,Caf\xc0\xa9\r\n" +
                   QByteArray("AB,D,123104,5,,Caf\xc3\xa9\r\n").repeated(3)
            << 4 << 1 << notUtf8Line1 << QString::fromUtf8("Caf\u00e9");
        // The one UTF-8 character makes the file UTF-8 (docs/import.md): the 1,000 lines before
        // it cannot be decoded.
        QTest::newRow("1,000 Windows-1252 lines, then one UTF-8 line")
            << QByteArray("AB,D,123104,5,,Caf\xe9\r\n").repeated(1000) +
                   "AB,D,123104,5,,Caf\xc3\xa9\r\n"
            << 1001 << 1000 << notUtf8Line1 << QString::fromUtf8("Caf\u00e9");
    }
    void undecodableRecordsListed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(int, invalid);
        QFETCH(QString, listed);
        QFETCH(QString, memo);
        const BankImport run("data.csv", bytes);
        const QString question =
            QStringLiteral("%1 Invalid records   out of total of %2 found - cancel import ?")
                .arg(invalid)
                .arg(records);
        answer(Messages::No, question);
        answer(Messages::Ok, Completed);
        run.w->CmdImp_Click();
        QCOMPARE(Messages::Test::shown().first().text, question);
        const QString details = Messages::Test::shown().first().details;
        QVERIFY2(details.split(u'\n').contains(listed), qPrintable(details));
        const QStringList rows = shortRows();
        QCOMPARE(rows.size(), records - invalid);
        for (const QString &row : rows)
            QCOMPARE(row.section(u'|', 5), memo);
    }

    // The question's wording with leading invalid lines.
    void questionText()
    {
        ImportRun::PassResult r;
        r.invalid = 5;
        r.headers = 1;
        r.records = 120;
        QVERIFY(ImportRun::needsQuestion(r));
        QCOMPARE(ImportRun::invalidQuestion(r),
                 QStringLiteral("5 Invalid records (including 1 headers (?)  out of total of 120 "
                                "found - cancel import ?"));
        r.invalid = 1;
        QVERIFY(!ImportRun::needsQuestion(r));
        QCOMPARE(ImportRun::noRecordText(QStringLiteral("/d/x.csv"), QStringLiteral(" BANK ")),
                 QStringLiteral("No records were imported: /d/x.csv holds no record that "
                                "definition BANK can read."));
        QCOMPARE(ImportRun::gaugeInc(1000, 0, 0.25), 0.25);
        QCOMPARE(ImportRun::gaugeInc(1000, 65, 0.25), 250.0);
    }

    // Cancelling the file dialog ends the run without a message; a file that vanished says so.
    void cancels()
    {
        DbFixture db;
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        Dlg::answerCancel(QStringLiteral("Select Import File"));
        w->CmdImp_Click();
        QVERIFY(Messages::Test::shown().isEmpty());
        QVERIFY(!OpCancelled);
        QVERIFY(w->Gauge1->isHidden());

        // A definition that fails its check: the message, nothing read.
        QTemporaryDir dir;
        const QString path = writeFile(dir, "bank.csv", Example);
        w->TxtMemo->setText(QStringLiteral("2"));
        Dlg::answerPath(path);
        answer(Messages::Ok, QStringLiteral("Parameters not correct"));
        w->CmdImp_Click();
        QVERIFY(shortRows().isEmpty());

        // A file that is not there.
        const QString missing = dir.filePath(QStringLiteral("missing.csv"));
        Dlg::answerPath(missing);
        answer(Messages::Ok, missing + QStringLiteral(" not found"));
        w->CmdImp_Click();
        QVERIFY(!OpCancelled);
    }

    // A file with no record the definition can read is no success: the run says so and ends
    // cancelled, nothing posted. A UTF-16 text file ("Unicode text") is read as text.
    void filesWithoutRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("imported"); // empty: no record
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919 + 13) % 256);
        QTest::newRow("binary junk") << junk << QStringList{};
        QTest::newRow("headings only")
            << QByteArray("ID,Type,Date,Amount,Tax,Memo\r\nPortfolio,Kind,When,Sum,Tax,Note\r\n")
            << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The example as a spreadsheet program saves "Unicode text": UTF-16, little endian,
        // after its byte-order mark.
        QByteArray unicode("\xff\xfe", 2);
        for (const char c : Example)
            unicode.append(c).append('\0');
        QTest::newRow("UTF-16 text")
            << unicode
            << QStringList{"AB|" + day("2004-12-31") + "|D|1234.5000|0.0000|Rent",
                           "AB|" + day("2005-01-15") + "|W|250.0000|0.0000|~",
                           "CD|" + day("2004-12-31") + "|F|-5.0000|0.0000|Fee"};
    }
    void filesWithoutRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, imported);
        const BankImport run("data.csv", bytes);
        const QString none = "No records were imported: " + run.path +
                             " holds no record that this definition can read.";
        if (imported.isEmpty())
            answer(Messages::Ok, none);
        answer(Messages::Ok, imported.isEmpty() ? Cancelled : ExampleCompleted);
        run.w->CmdImp_Click();
        const QStringList boxes =
            imported.isEmpty() ? QStringList{none, Cancelled} : QStringList{ExampleCompleted};
        QCOMPARE(Messages::Test::shownTexts(), boxes);
        QCOMPARE(shortRows(), imported);
        QVERIFY(!OpCancelled);
        QVERIFY(run.w->Gauge1->isHidden());
    }

    // A Single definition asks for the portfolio; closing that window ends the run unread; a
    // choice puts every record into the chosen portfolio.
    void single()
    {
        DbFixture db;
        db.addPortfolio("QQ", "Quebec");
        QTemporaryDir dir;
        const QString path = writeFile(dir, "single.csv", "D,123104,10\nW,010505,4\n");
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        Screen s;
        s.multiple = false;
        s.type = "1", s.date = "2", s.amount = "3", s.numFlds = "3";
        putScreen(w, s);
        // Answers the portfolio window once its modal loop shows it.
        const auto pickWith = [](bool ok) {
            ModalWait::whenShown<RORID>([ok](RORID *pick) {
                QVERIFY(pick);
                QCOMPARE(pick->windowTitle(), QStringLiteral("Portfolio ID for Data Import"));
                if (ok)
                    pick->CmdOK_Click();
                else
                    QTest::keyClick(pick, Qt::Key_Escape);
            });
        };
        Dlg::answerPath(path);
        pickWith(false);
        w->CmdImp_Click();
        QVERIFY(shortRows().isEmpty());
        QVERIFY(Messages::Test::shown().isEmpty());

        Dlg::answerPath(path);
        pickWith(true);
        answer(Messages::Ok, Completed);
        w->CmdImp_Click();
        QCOMPARE(shortRows(), (QStringList{"QQ|" + day("2004-12-31") + "|D|10.0000|0.0000|~",
                                           "QQ|" + day("2005-01-05") + "|W|4.0000|0.0000|~"}));
    }

    // The file chosen for a run fills the data file's name and folder itself: neither was typed,
    // so after the run Esc or a command of the main window closes the window at once. Only what the
    // user typed and did not save brings the window's question. The boxes the file choice filled
    // asked
    // "... holds entries that are not saved.  Close it and lose them?" although the saved
    // definition had just stored them.
    void closingAfterARun_data()
    {
        QTest::addColumn<QString>("run");   // "Import", "Undo" or "Test" (the preview)
        QTest::addColumn<bool>("saved");    // the definition saved before the run
        QTest::addColumn<QString>("file");  // typed into the file's name before the run
        QTest::addColumn<QString>("typed"); // into the comment after the run
        QTest::addColumn<QString>("way");   // "Esc" or "command" (of the main window)
        QTest::addColumn<bool>("asks");
        QTest::newRow("import, Esc") << "Import" << true << ""
                                     << ""
                                     << "Esc" << false;
        QTest::newRow("import, command") << "Import" << true << ""
                                         << ""
                                         << "command" << false;
        QTest::newRow("undo, Esc") << "Undo" << true << ""
                                   << ""
                                   << "Esc" << false;
        QTest::newRow("preview, Esc") << "Test" << true << ""
                                      << ""
                                      << "Esc" << false;
        // The name typed is replaced by the file chosen, which the definition stores.
        QTest::newRow("a file name typed before the import") << "Import" << true << "old.csv"
                                                             << ""
                                                             << "Esc" << false;
        QTest::newRow("a comment typed after the import") << "Import" << true << ""
                                                          << "monthly"
                                                          << "Esc" << true;
        QTest::newRow("a definition never saved") << "Import" << false << ""
                                                  << ""
                                                  << "command" << true;
    }
    void closingAfterARun()
    {
        QFETCH(QString, run);
        QFETCH(bool, saved);
        QFETCH(QString, file);
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(bool, asks);
        DbFixture db;
        QTemporaryDir dir;
        const QString path = writeFile(dir, "bank.csv", Example);
        QPointer<Import> w = openWindow(run == u"Undo" ? QStringLiteral("UndoUserTranID")
                                                       : QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        if (saved) {
            w->CboMac->setEditText(QStringLiteral("BANKCSV"));
            w->CmdSave_Click();
            QVERIFY(!TypedEntries::holds(w));
        }
        if (!file.isEmpty())
            QTest::keyClicks(w->TxtFile, file);
        Dlg::answerPath(path, QStringLiteral("Select Import File"));
        if (run == u"Import") {
            answer(Messages::Ok, ExampleCompleted);
            QTest::mouseClick(w->CmdImp, Qt::LeftButton);
        } else if (run == u"Undo") {
            answer(Messages::Ok, QStringLiteral("No records were deleted"));
            answer(Messages::Ok, QStringLiteral("Operation completed"));
            QTest::mouseClick(w->CmdImp, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->CmdTest, Qt::LeftButton);
            QVERIFY(w->LblDisp->isVisible());
        }
        QCOMPARE(w->TxtFile->text(), QStringLiteral("bank.csv"));
        if (!typed.isEmpty())
            QTest::keyClicks(w->TxtComment, typed);

        const QString question =
            QStringLiteral("The window \"%1\" holds entries that are not saved.  Close it and "
                           "lose them?")
                .arg(w->windowTitle());
        if (asks)
            answer(Messages::Yes, question);
        if (way == u"Esc") {
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (TypedEntries::mayClose(w)) {
            w->close();
        }
        QTRY_VERIFY(!w);
        QCOMPARE(Messages::Test::shownTexts().filter(QStringLiteral("not saved")),
                 asks ? QStringList{question} : QStringList{});
    }

    // A posting that runs out of room (the transaction file may grow no further: a file-size
    // limit stands in for a full disk) is told once, and the run ends "Operation cancelled" with
    // nothing posted; the database is read as before, and the same import goes through once there
    // is room. The closing text read the database after the failed posting: the full disk was
    // told a second time and "Operation cancelled" never came. A posting small enough to stay in
    // the page cache meets the limit at its COMMIT, which read "Error 3043. Disk or I/O error".
    // The limit's signal is left as the program has it: the program's application object ignores
    // it, where it ended the program (and this test) at the first write past the limit.
    void postingThatRunsOutOfRoomIsToldOnce_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("room");
        QTest::newRow("while the rows are added") << 20000 << (64 << 10);
        QTest::newRow("at the commit") << 1000 << (30 << 10);
    }
    void postingThatRunsOutOfRoomIsToldOnce()
    {
        QFETCH(int, rows);
        QFETCH(int, room);
        DbFixture db;
        QTemporaryDir dir;
        QByteArray lines;
        for (int i = 1; i <= rows; ++i)
            lines += "AB,D,12/31/04," + QByteArray::number(i) + ",," + QByteArray(40, 'm') + "\r\n";
        const QString path = writeFile(dir, "many.csv", lines);
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());

        FileHelpers::FileSizeLimit sizeLimit(FileHelpers::FileSizeLimit::Signal::AsTheProgramHasIt);
        QVERIFY(sizeLimit.isSaved());
        QVERIFY(sizeLimit.limitTo(QFileInfo(db.path()).size() + room));
        Dlg::answerPath(path);
        answer(Messages::Ok);
        answer(Messages::Ok, Cancelled);
        w->CmdImp_Click();
        const QStringList told = Messages::Test::shownTexts();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().startsWith(QStringLiteral("Error 3026.")), qPrintable(told.first()));
        QCOMPARE(told.last(), Cancelled);
        QCOMPARE(TranDb.transactionDepth(), 0);
        QCOMPARE(shortRows(), QStringList());
        // The staging store went with its run.
        QCOMPARE(
            QDir(Folders::userFolder()).entryList({QStringLiteral("{IMP}*")}, QDir::AllEntries),
            QStringList());

        QVERIFY(sizeLimit.lift());
        Messages::Test::finish();
        Dlg::answerPath(path);
        answer(Messages::Ok);
        w->CmdImp_Click();
        QVERIFY(!Messages::Test::shownTexts().value(0).startsWith(QStringLiteral("Error")));
        QCOMPARE(shortRows().size(), rows);
    }

    // An undo whose deletions run out of room (a file-size limit below what its journal needs)
    // is told once, as a full disk whose changes were not saved, before the run's own closing
    // "Operation cancelled", and deletes nothing: "Import Cancelled" came between the two.
    void undoOutOfRoomIsToldOnce()
    {
        DbFixture db;
        db.addPortfolio("AB", "Alpha");
        QTemporaryDir dir;
        QByteArray lines;
        for (int i = 1; i <= 300; ++i)
            lines += "AB,D,020104," + QByteArray::number(i) + ",,\r\n";
        const QString path = writeFile(dir, "flows.csv", lines);
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, bankCsv());
        Dlg::answerPath(path);
        answer(Messages::Ok, Completed);
        w->CmdImp_Click();
        const QStringList imported = portfRows();
        QCOMPARE(imported.size(), 300);
        delete w;

        Import *u = openWindow(QStringLiteral("UndoUserTranID"));
        putScreen(u, bankCsv());
        FileHelpers::FileSizeLimit sizeLimit(FileHelpers::FileSizeLimit::Signal::AsTheProgramHasIt);
        // Two pages of the journal, where the deletions change dozens.
        QVERIFY(sizeLimit.limitTo(8 << 10));
        Messages::Test::finish();
        Dlg::answerPath(path);
        answer(Messages::Ok, QStringLiteral("Error 3026."));
        answer(Messages::Ok, Cancelled);
        u->CmdImp_Click();
        QVERIFY(sizeLimit.lift());
        const QStringList told = Messages::Test::shownTexts();
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().endsWith(EventGuard::NotSaved), qPrintable(told.first()));
        QCOMPARE(told.last(), Cancelled);
        QCOMPARE(TranDb.transactionDepth(), 0);
        QCOMPARE(portfRows(), imported);
    }

    // Import then undo of Deposits, Withdrawals, Fees and Taxes leaves the exact prior rows,
    // for each file kind; Balances stay.
    void importThenUndo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("comma") << "C"
                               << QByteArray("AB,D,020104,100,,first\r\nAB,W,020204,-40,,\r\n"
                                             "AB,F,020304,-2.5,,fee\r\nAB,T,020404,7,,\r\n"
                                             "NEW,D,020104,9,,\r\n");
        QTest::newRow("tab") << "T"
                             << QByteArray("AB\tD\t020104\t100\t\tfirst\nAB\tW\t020204\t-40\n"
                                           "AB\tF\t020304\t-2.5\t\tfee\nAB\tT\t020404\t7\n"
                                           "NEW\tD\t020104\t9\n");
        // The same records at fixed positions: ID 1-3, type 4, date 5-10, amount 11-20, memo 21-30.
        const auto fixed = [](const char *id, const char *type, const char *date,
                              const char *amount, const char *memo) {
            return QByteArray(id).leftJustified(3, ' ') + type + date +
                   QByteArray(amount).rightJustified(10, ' ') +
                   QByteArray(memo).leftJustified(10, ' ');
        };
        const QList<QByteArray> records{
            fixed("AB", "D", "020104", "100", "first"), fixed("AB", "W", "020204", "-40", ""),
            fixed("AB", "F", "020304", "-2.50", "fee"), fixed("AB", "T", "020404", "7", ""),
            fixed("NEW", "D", "020104", "9", "")};
        QTest::newRow("fixed length") << "F" << records.join(QByteArray());
        QTest::newRow("lines, every line end")
            << "V"
            << records[0].trimmed() + "\n" + records[1] + "\r\n" + records[2].trimmed() + "\r" +
                   records[3] + "\n" + records[4];
    }
    void importThenUndo()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        DbFixture db;
        db.addPortfolio("AB", "Alpha");
        db.addTran("AB", "2004-01-31", "B", "1000", "50", "opening");
        db.addTran("AB", "2004-01-15", "D", "100", "", "first");
        db.addTran("AB", "2004-03-01", "W", "3");
        const QStringList before = portfRows();
        QTemporaryDir dir;
        const QString path = writeFile(dir, "data.txt", bytes);
        const Screen screen = kind == u"C"   ? bankCsv()
                              : kind == u"T" ? bankCsv("OptTabs")
                                             : fixedPositions(kind == u"V");

        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, screen);
        Dlg::answerPath(path);
        answer(Messages::Ok, Completed);
        w->CmdImp_Click();
        QCOMPARE(portfRows().size(), before.size() + 5);
        delete w;

        Import *u = openWindow(QStringLiteral("UndoUserTranID"));
        putScreen(u, screen);
        Dlg::answerPath(path);
        answer(Messages::Ok, QStringLiteral("5 Deposit, Withdrawal, Fee and/or Tax records were "
                                            "deleted"));
        answer(Messages::Ok, Completed);
        u->CmdImp_Click();
        QCOMPARE(portfRows(), before);
    }

    // Records at the ends of the range of amounts, comma-separated and at fixed positions:
    // the smallest amount imported where the largest is, a Deposit of the smallest (which would
    // be stored positive, past the largest) listed as invalid with the reason; the undo takes
    // back exactly what was stored.
    void amountsAtTheEnds_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QByteArray>("bytes");
        const QList<QList<QByteArray>> records{{"AB", "F", "-922337203685477.5808", "low-amount"},
                                               {"AB", "D", "922337203685477.5807", "big-amount"},
                                               {"AB", "W", "-922337203685477.5807", ""},
                                               {"AB", "T", "922337203685477.5807", ""},
                                               {"AB", "D", "-922337203685477.5808", "x"}};
        QByteArray comma, fixed;
        for (const QList<QByteArray> &r : records) {
            comma += r[0] + "," + r[1] + ",020104," + r[2] + ",," + r[3] + "\r\n";
            // ID 1-3, type 4, date 5-10, amount 11-32, memo 33-42.
            fixed += r[0].leftJustified(3, ' ') + r[1] + "020104" + r[2].rightJustified(22, ' ') +
                     r[3].leftJustified(10, ' ');
        }
        QTest::newRow("comma") << false << comma;
        QTest::newRow("fixed length") << true << fixed;
    }
    void amountsAtTheEnds()
    {
        QFETCH(bool, fixed);
        QFETCH(QByteArray, bytes);
        DbFixture db;
        db.addPortfolio("AB", "Alpha");
        db.addTran("AB", "2004-01-31", "B", "1000", "50", "opening");
        const QStringList before = portfRows();
        QTemporaryDir dir;
        const QString path = writeFile(dir, "ends.txt", bytes);
        Screen screen = fixed ? fixedPositions(false) : bankCsv();
        if (fixed) {
            screen.amountLen = "22";
            screen.memo = "33";
            screen.recLen = "42";
        }

        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, screen);
        Dlg::answerPath(path);
        const QString question =
            QStringLiteral("1 Invalid records   out of total of 5 found - cancel import ?");
        answer(Messages::No, question);
        answer(Messages::Ok, Completed);
        w->CmdImp_Click();
        QCOMPARE(Messages::Test::shown().first().details,
                 QStringLiteral("Line 5: amount \"-922337203685477.5808\" is stored positive, "
                                "beyond the largest amount, 922337203685477.5807"));
        const QString feb1 = day("2004-02-01");
        QCOMPARE(shortRows(),
                 (QStringList{"AB|" + day("2004-01-31") + "|B|1000.0000|50.0000|opening",
                              "AB|" + feb1 + "|D|922337203685477.5807|0.0000|big-amount",
                              "AB|" + feb1 + "|F|-922337203685477.5808|0.0000|low-amount",
                              "AB|" + feb1 + "|T|922337203685477.5807|0.0000|~",
                              "AB|" + feb1 + "|W|922337203685477.5807|0.0000|~"}));
        delete w;

        Import *u = openWindow(QStringLiteral("UndoUserTranID"));
        putScreen(u, screen);
        Dlg::answerPath(path);
        answer(Messages::Ok, QStringLiteral("4 Deposit, Withdrawal, Fee and/or Tax records were "
                                            "deleted"));
        answer(Messages::Ok, Completed);
        u->CmdImp_Click();
        QCOMPARE(portfRows(), before);
        QCOMPARE(TranDb.transactionDepth(), 0);
    }

    // Test shows the first record raw and parsed; Next the following ones, the first again
    // after the last; a lower-case ID is reported; an edit disables Next after one record.
    void preview()
    {
        const BankImport run("bank.csv", "AB,D,12/31/04,\"1,234.50\",,A memo long enough to be cut "
                                         "where the label ends\r\nabc,W,02/30/04,-250,3,\r\n");
        Import *w = run.w;
        w->CmdTest_Click();
        QVERIFY(w->CmdNext->isVisible());
        QVERIFY(w->LblDisp->isVisible());
        QVERIFY(w->LblDisp->text().startsWith(QStringLiteral("AB   D   12/31/04   1,234.50   ")));
        QCOMPARE(w->LblPfVal->text(), QStringLiteral("AB"));
        QCOMPARE(w->LblTyVal->text(), QStringLiteral("D"));
        QCOMPARE(w->LblDteVal->text(), QStringLiteral("12/31/2004"));
        QCOMPARE(w->LblAmtVal[Import::CashCol]->text(), QStringLiteral("$1,234.50"));
        const QString memo = w->LblMemVal->text();
        QVERIFY(!memo.isEmpty());
        QVERIFY2(
            QStringLiteral("A memo long enough to be cut where the label ends").startsWith(memo),
            qPrintable(memo));
        QVERIFY(memo.size() < 48);
        // The pointer resting on the cut memo shows it whole.
        const QString whole = QStringLiteral("A memo long enough to be cut where the label ends");
        QHelpEvent hover(QEvent::ToolTip, w->LblMemVal->rect().center(),
                         w->LblMemVal->mapToGlobal(w->LblMemVal->rect().center()));
        QCoreApplication::sendEvent(w->LblMemVal, &hover);
        QTRY_COMPARE(QToolTip::text(), whole);
        QToolTip::hideText();

        answer(Messages::Ok, QStringLiteral("Portfolio ID containing lower case alpha character"));
        w->CmdNext_Click();
        QVERIFY(w->LblMemVal->toolTip().isEmpty()); // no memo: nothing to read whole
        QCOMPARE(w->LblPfVal->text(), QStringLiteral("Invalid"));
        QCOMPARE(w->LblDteVal->text(), QStringLiteral("Invalid"));
        QCOMPARE(w->LblTaxVal[Import::CashCol]->text(), QStringLiteral("3"));
        w->CmdNext_Click(); // after the last, the first again
        QCOMPARE(w->LblPfVal->text(), QStringLiteral("AB"));

        // An edit: the next record is shown with the new layout, then Next waits for Test.
        w->TxtCode->setText(QStringLiteral("6"));
        w->TxtMemo->setText(QStringLiteral("2"));
        answer(Messages::Ok, QStringLiteral("Portfolio ID containing lower case alpha character"));
        w->CmdNext_Click();
        QCOMPARE(w->LblTyVal->text(), QStringLiteral("Invalid")); // the memo's empty item
        QVERIFY(!w->CmdNext->isEnabled());
    }

    // The run's gauge, shown from the file's choice to the closing message, stands under the
    // Import button inside the window, clear of the headings beside it. It was placed before the
    // buttons took their place at the window's right edge and showed at its left edge over the
    // definition frames; placed there, three buttons wide, it covered "Location" and "Length".
    void gaugeUnderTheButtons_data()
    {
        QTest::addColumn<QString>("funcMode");
        QTest::addColumn<QString>("separator");
        QTest::newRow("import, commas") << "ImpUserTranID"
                                        << "OptComma";
        QTest::newRow("import, not separated") << "ImpUserTranID"
                                               << "OptNone";
        QTest::newRow("undo") << "UndoUserTranID"
                              << "OptComma";
    }
    void gaugeUnderTheButtons()
    {
        QFETCH(QString, funcMode);
        QFETCH(QString, separator);
        DbFixture db;
        Import *w = openWindow(funcMode);
        w->findChild<QRadioButton *>(separator)->click();
        const QRect gauge = w->Gauge1->geometry();
        QVERIFY2(w->rect().contains(gauge), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(gauge.x())
                                                           .arg(gauge.y())
                                                           .arg(gauge.width())
                                                           .arg(gauge.height())));
        QCOMPARE(gauge.right(), w->CmdImp->geometry().right());
        QVERIFY(gauge.top() > w->CmdImp->geometry().bottom());
        for (const QGroupBox *frame : {w->FrmImpDesc, w->FrmPrtf})
            QVERIFY(!gauge.intersects(frame->geometry()));
        for (const QLabel *heading : {w->LblLocPos, w->LblLength})
            QVERIFY2(!heading->isVisibleTo(w) || !gauge.intersects(heading->geometry()),
                     qPrintable(heading->text()));
        delete w;
    }

    // The preview marks every item of a record that the run would refuse, as it marks a date
    // that is none: only the date of "GRO,X,13/45/2024,abc" was marked, its type and amount
    // shown as if they were good.
    void previewMarksInvalidItems_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("shown"); // ID, type, date, amount, tax
        const QString bad = QStringLiteral("Invalid");
        QTest::newRow("delimited: type, date and amount")
            << false << QByteArray("GRO,X,13/45/2024,abc,,bad one\r\n")
            << QStringList{"GRO", bad, bad, bad, ""};
        QTest::newRow("delimited: ID and tax") << false << QByteArray("ABCD,d,12/31/04,1.5,x,\r\n")
                                               << QStringList{bad, "d", "12/31/2004", "$1.50", bad};
        QTest::newRow("delimited: no type, no amount")
            << false << QByteArray("AB,,12/31/04,,,\r\n")
            << QStringList{"AB", bad, "12/31/2004", bad, ""};
        QTest::newRow("fixed: type and amount")
            << true << QByteArray("AB Q123104       abcmemo\r\n")
            << QStringList{"AB ", bad, "12/31/2004", bad, ""};
        QTest::newRow("fixed: a good record")
            << true << QByteArray("AB D123104    125.00\r\n")
            << QStringList{"AB ", "D", "12/31/2004", "$125.00", ""};
    }
    void previewMarksInvalidItems()
    {
        QFETCH(bool, fixed);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, shown);
        DbFixture db;
        QTemporaryDir dir;
        const QString path = writeFile(dir, fixed ? "data.txt" : "data.csv", record);
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        putScreen(w, fixed ? fixedPositions(true) : bankCsv());
        Dlg::answerPath(path);
        w->CmdTest_Click();
        QCOMPARE((QStringList{w->LblPfVal->text(), w->LblTyVal->text(), w->LblDteVal->text(),
                              w->LblAmtVal[Import::CashCol]->text(),
                              w->LblTaxVal[Import::CashCol]->text()}),
                 shown);
        delete w;
    }

    // The preview's values and their heading show whole inside the window, and a wider window
    // gives them the room it gains.
    void previewValuesWhole()
    {
        const BankImport run("bank.csv", "AB,D,01-15-2026,\"1,000.00\",,Rent\r\n");
        Import *w = run.w;
        w->CboDteType->setCurrentIndex(w->CboDteType->findText(QStringLiteral("mm-dd-yyyy")));
        w->CmdTest_Click();
        QCOMPARE(w->LblAmtVal[Import::CashCol]->text(), QStringLiteral("$1,000.00"));
        QVERIFY(!w->LblDteVal->text().isEmpty());
        const QList<QLabel *> values = {w->LbLVal, w->LblPfVal, w->LblTyVal, w->LblDteVal,
                                        w->LblAmtVal[Import::CashCol]};
        const auto whole = [w](QLabel *l) {
            const int right = l->geometry().right();
            const int needed = l->fontMetrics().horizontalAdvance(l->text());
            return l->width() >= needed && right < w->width()
                       ? QString()
                       : QStringLiteral("%1 \"%2\": width %3 for %4, right %5 of %6")
                             .arg(l->objectName(), l->text())
                             .arg(l->width())
                             .arg(needed)
                             .arg(right)
                             .arg(w->width());
        };
        for (QLabel *l : values)
            QVERIFY2(whole(l).isEmpty(), qPrintable(whole(l)));
        const int before = w->LblAmtVal[Import::CashCol]->width();
        w->resize(w->width() + 200, w->height());
        QCOMPARE(w->LblAmtVal[Import::CashCol]->width(), before + 200);
        for (QLabel *l : values)
            QVERIFY2(whole(l).isEmpty(), qPrintable(whole(l)));
    }

    // A fixed-length record of 100 characters: the scroll bar shows; at 15 the record and the
    // ruler start at column 16, and 20 ends above column 20.
    void previewRuler()
    {
        DbFixture db;
        QTemporaryDir dir;
        QByteArray record = "AB D123104     -125.00";
        record += QByteArray(100 - record.size(), '.');
        const QString path = writeFile(dir, "fixed.dat", record);
        Import *w = openWindow(QStringLiteral("ImpUserTranID"));
        Screen s = fixedPositions(false);
        s.memo.clear(), s.memoLen.clear();
        s.amountLen = "12";
        s.recLen = "100";
        putScreen(w, s);
        Dlg::answerPath(path);
        w->CmdTest_Click();
        QVERIFY(w->HScroll1->isVisible());
        QVERIFY(w->LblNegMsg->isVisible());
        QCOMPARE(w->LblAmtVal[Import::CashCol]->text(), QStringLiteral("-$125.00"));
        w->HScroll1->setValue(15);
        QCOMPARE(w->LblDisp->text().left(4), QString::fromLatin1(record.mid(15, 4)));
        QCOMPARE(w->LblOnes->text().left(5), QStringLiteral("67890"));
        QCOMPARE(w->LblTens->text().left(5), QStringLiteral("   20"));
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestImportRun)
#include "tst_importrun.moc"
