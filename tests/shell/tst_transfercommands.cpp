// Tests of File > Export (the entry window in the export modes, the Save dialog and the file), of
// the transfer format's transaction import and undo from the menu with what they tell the user,
// and of the related products' commands under File > Import and Undo Transaction Data Import.
#include "app/state.h"
#include "common/state.h"
#include "db/state.h"
#include "entry/ui/dazentry.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/ui/screen.h"
#include "shell/dazmain.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/ui/modalwait.h"
#include "support/ui/windowtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

// The commands under test open modal windows and return when the user has left them. Each test
// therefore lays down the user's answers first (leaveEntryWindow, Dialogs::Test, Messages::Test),
// then runs the menu command, then looks at the files, messages, database and globals it left
// behind. An answer given after the command would come too late.
class TestTransferCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> db;
    std::unique_ptr<DAZMain> w;

    // What the user does in the entry window once it is shown: 0 Export with every portfolio,
    // 1 Exit, 2 the close box. The export is in the delimited style unless `text` is set.
    void leaveEntryWindow(int how, QString *caption, bool text = false)
    {
        // This registers what to do and returns; the callback runs later, inside the command that
        // shows the window. `caption` is copied as a pointer, so the string it points to must live
        // until then. A QVERIFY that fails in here leaves the callback, not the test.
        ModalWait::whenShown<DAZEntry>([how, caption, text](DAZEntry *entry) {
            QVERIFY(entry);
            *caption = entry->windowTitle();
            // selectAll sends no click, so the list's click handler is called by hand before the
            // button is looked at.
            if (how == 0) {
                entry->PfList->selectAll();
                entry->PfList_Click();
                // Entry 0 is the text style and entry 1 the delimited one, so the default `text`
                // of false picks entry 1.
                entry->OptPrt[text ? 0 : 1]->setChecked(true);
                // click() on a disabled button does nothing, and the modal window would then stay
                // open; checking first gives a clear failure.
                QVERIFY(entry->CmdOK->isEnabled());
                QCOMPARE(entry->CmdOK->text(), QStringLiteral("Export"));
                entry->CmdOK->click();
            } else if (how == 1) {
                entry->CmdExit->click();
            } else {
                entry->close();
            }
        });
    }

private slots:
    void initTestCase()
    {
        TestEnv::isolate();
        // Fixes the scale whatever the screen of the machine: 1500 twips are 100 pixels both ways.
        Screen::setTwipsPerPixelForTest(15, 15);
    }
    void init()
    {
        resetAllState();
        w = std::make_unique<DAZMain>();
        // `w` stays the owner; the global is set to the same window before a test runs a command.
        MainForm = w.get();
        db = std::make_unique<DbFixture>();
        db->addPortfolio("AB", "Alpha Fund", "111");
        // This one record is where the expected row counts start: 1 in Portf, or 2 when
        // transferClosingTexts adds the stored Balance.
        db->addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    }
    void cleanup()
    {
        // This runs after a failed test as well, so the windows, the database and the globals of
        // one test do not reach the next.
        TestEnv::checkUiScripts();
        db.reset();
        w.reset();
        resetAllState();
        TestEnv::isolate();
    }

    void exportRuns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("caption");
        // An empty first line marks the rows in which the entry window is left without an export,
        // so that no file may appear.
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("portfolio data") << 0 << 0 << "Portfolio ID Data Export"
                                        << QByteArray("NmeID,NameType,Name,Account,TaxID,");
        QTest::newRow("transaction data") << 1 << 0 << "Transaction Data Export"
                                          << QByteArray("Portfolio,Name,Date,Type,Amount,");
        QTest::newRow("Exit") << 1 << 1 << "Transaction Data Export" << QByteArray();
        QTest::newRow("close box") << 0 << 2 << "Portfolio ID Data Export" << QByteArray();
    }
    void exportRuns()
    {
        QFETCH(int, index);
        QFETCH(int, how);
        QFETCH(QString, caption);
        QFETCH(QByteArray, firstLine);
        const QString path = db->folder() + "/out.csv";
        QString shown;
        leaveEntryWindow(how, &shown);
        // The Save dialog comes up after the Export button alone, so the rows that leave by Exit
        // or the close box get no answer for it.
        if (how == 0)
            Dialogs::Test::answerPath(path, QStringLiteral("Save File"));
        w->mnuExport_Click(index);
        QCOMPARE(shown, caption);
        // True of the three ways out: neither Exit nor the close box leaves the cancel flag set
        // behind the command.
        QVERIFY(!OpCancelled);
        // The return matters: startsWith is true for an empty array, so the check below would
        // prove nothing for these rows.
        if (firstLine.isEmpty()) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        // Compares the start of the heading, not the whole of it, and shows the first 200 bytes of
        // the file when it differs.
        QVERIFY2(FileHelpers::bytesOf(path).startsWith(firstLine),
                 FileHelpers::bytesOf(path).left(200).constData());
    }

    // A name typed into the save dialog without an extension gets the one its file type gives,
    // so that the import of the delimited style (which takes ".csv" names only) lists it.
    void typedNameGetsExtension_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("transactions, no extension") << 1 << false << "tr"
                                                    << "tr.csv";
        QTest::newRow("portfolio data, no extension") << 0 << false << "pf"
                                                      << "pf.csv";
        QTest::newRow("text style, no extension") << 1 << true << "tr"
                                                  << "tr.txt";
        // An extension that is already there must not be doubled into "tr.csv.csv".
        QTest::newRow("extension typed") << 1 << false << "tr.csv"
                                         << "tr.csv";
        QTest::newRow("other extension kept") << 1 << false << "tr.dat"
                                              << "tr.dat";
    }
    void typedNameGetsExtension()
    {
        QFETCH(int, index);
        QFETCH(bool, text);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // A folder of its own, so that the final listing can demand exactly one file.
        const QString folder = db->folder() + "/out";
        QVERIFY(QDir().mkpath(folder));
        QString shown;
        leaveEntryWindow(0, &shown, text);
        // The scripted answers would stand in for the dialog, and this test needs the real one to
        // see what it makes of a typed name. They are switched on again once the command has
        // returned.
        Dialogs::Test::end();
        // Two waits are pending when the command starts, this one and that of leaveEntryWindow;
        // they are told apart by the type of window they wait for.
        ModalWait::whenShown<QFileDialog>([&](QFileDialog *f) {
            if (!f)
                return;
            f->setDirectory(folder);
            // This is the object name of the name field in Qt's own file dialog; a dialog of the
            // platform has no such child.
            auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // keyClicks types at the cursor, so a name already proposed would be mixed with the
            // typed one.
            name->clear();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        w->mnuExport_Click(index);
        Dialogs::Test::begin();
        // With "tr" typed the folder must hold "tr.csv" and nothing else; a bare "tr" beside it or
        // in its place fails.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    }

    void relatedDatabaseFileChoice_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        // The indexes are the positions in the import and undo menus, 1 for Tessaline and 2 for
        // Holdarin in both, so one test body serves the two directions.
        QTest::newRow("import Tessaline") << false << 1 << "Import Tessaline Data";
        QTest::newRow("import Holdarin") << false << 2 << "Import Holdarin Data";
        QTest::newRow("undo Tessaline") << true << 1 << "Undo Tessaline Transaction Import";
        QTest::newRow("undo Holdarin") << true << 2 << "Undo Holdarin Transaction Import";
    }
    void relatedDatabaseFileChoice()
    {
        QFETCH(bool, undo);
        QFETCH(int, index);
        QFETCH(QString, title);
        // A name without ".mdb" is refused and the dialog comes again; Cancel there ends it.
        Dialogs::Test::answerPath(db->folder() + "/pf.txt", title);
        // The order of the answers is the order of events: a file name, the refusal, then Cancel
        // in the dialog that returns under the same title.
        Messages::Test::answer(Messages::Ok, QStringLiteral("selection is not a database."));
        Dialogs::Test::answerCancel(title);
        if (undo)
            w->mnuUndo_Click(index);
        else
            w->mnuCnv_Click(index);
        // The refused file must not have become the current database, and an undo that was given
        // up must not leave the window in undo mode.
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(!w->UndoMode);
    }

    // What File > Import > Varnolt format > Transaction Data... and its undo tell at their end,
    // from the menu as the user runs them: the database holds AB's Deposit of 100 on 12/31/2004
    // (and, where the row says so, a Balance of 500 on 01/31/2005 with the memo "statement").
    // `before` are the messages ahead of the closing one (a question is answered No), each by a
    // part of its text; <path> stands for the file; an empty closing: there is none. An undo used
    // to end "Operation completed" and "-1 records imported."; a Balance that replaced a stored
    // one was not counted; records of no known type vanished; a file that could not be read was
    // refused in three messages.
    void transferClosingTexts_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<bool>("storedBalance");
        // After the 7-column heading, or a whole file that has its own heading; "folder": the
        // file is a folder, "none": there is no file.
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<int>("rows");        // Portf rows afterwards
        QTest::addColumn<QString>("details"); // part of the first message's details

        // Closing texts are compared in full, so this start, with its blank line, is part of what
        // the user must see.
        const QString done = QStringLiteral("Operation completed\n\n");
        // The heading with nine columns adds Sub-Type and Alloc to the short one. It begins with
        // "Portfolio,", by which the test body knows that the lines bring their own heading.
        const QByteArray nine =
            "Portfolio,Name,Date,Type,Sub-Type,Amount,Tax Amount,Memo,Alloc,\r\n";
        const QString duplicateBalance =
            QStringLiteral("Duplicate Record found - cancel import ?\n\nThe database already holds "
                           "a Balance record of AB on 01/31/2005, as the file does.");
        const QString notRegular = QStringLiteral(
            "<path> is not a regular file (a folder, a device or a pipe), so it cannot be read.");
        // The stored Deposit and the two new records make 3 rows.
        QTest::newRow("import, records added")
            << false << false
            << QByteArray("AB,Alpha Fund,01/05/2005,Deposit,25,0,,\r\n"
                          "AB,Alpha Fund,01/06/2005,Withdrawal,5,0,,\r\n")
            << QStringList() << done + "2 records imported." << 3 << QString();
        // The question asks whether to cancel, so its No lets the import go on. The Balance takes
        // the place of the stored one, which leaves the 2 rows there were, yet it counts as 1
        // record imported.
        QTest::newRow("import, a Balance replaces the stored one's amount")
            << false << true << QByteArray("AB,Alpha Fund,01/31/2005,Balance,700,0,,\r\n")
            << QStringList{duplicateBalance}
            << done + "1 record imported.  It is a Balance whose amount replaced the amount of the "
                      "Balance stored for its portfolio and date; that Balance kept its "
                      "adjustments, taxes and memo."
            << 2 << QString();
        // Four records are new and one replaces the stored Balance: 2 + 4 = 6 rows for 5 records
        // imported. With one duplicate among five records the question of the row above does not
        // come up, so no message precedes the closing one.
        QTest::newRow("import, one of five replaces a stored Balance's amount")
            << false << true
            << QByteArray("AB,Alpha Fund,01/05/2005,Deposit,25,0,,\r\n"
                          "AB,Alpha Fund,01/06/2005,Deposit,26,0,,\r\n"
                          "AB,Alpha Fund,01/31/2005,Balance,700,0,,\r\n"
                          "AB,Alpha Fund,02/01/2005,Fee,-3,0,,\r\n"
                          "AB,Alpha Fund,02/02/2005,Tax,-4,0,,\r\n")
            << QStringList()
            << done + "5 records imported.  1 of them is a Balance whose amount replaced the "
                      "amount of the Balance stored for its portfolio and date; that Balance kept "
                      "its adjustments, taxes and memo."
            << 6 << QString();
        // The nine columns carry what the short format lacks, so here the stored Balance is
        // replaced as a whole, and the closing text says so in place of "kept its adjustments".
        QTest::newRow("import, 9 columns: a Balance replaces the stored one whole")
            << false << true << nine + "AB,Alpha Fund,01/31/2005,Balance,Cash,700,0,,N,\r\n"
            << QStringList{duplicateBalance}
            << done + "1 record imported.  It is a Balance that replaced the Balance stored for "
                      "its portfolio and date, its amounts, adjustments, taxes and memo."
            << 2 << QString();
        // Neither Deposit becomes a row, so the count stays at 2. The one on 01/31/2005 finds the
        // stored Balance and counts as imported; the one on 02/15/2005 finds none and is reported
        // as left out.
        QTest::newRow("import, 9 columns: Deposits of no amount, one on a Balance's date")
            << false << true
            << nine + "AB,Alpha Fund,01/31/2005,Deposit,Cash,0,0,,N,\r\n"
                      "AB,Alpha Fund,02/15/2005,Deposit,Cash,0,0,,N,\r\n"
            << QStringList()
            << done + "1 record imported.  It is a Deposit or Withdrawal of no amount that set the "
                      "adjustments and taxes of the Balance of its date.  1 Deposit or Withdrawal "
                      "of no amount was left out: its date has no Balance to take its adjustments "
                      "and taxes."
            << 2 << QString();
        QTest::newRow("import, records of no known type only")
            << false << false
            << QByteArray("AB,Alpha Fund,01/05/2005,Q,25,0,,\r\n"
                          "AB,Alpha Fund,01/06/2005,Xylophone,5,0,,\r\n")
            << QStringList{"No records were imported: <path> holds no record that the Varnolt "
                           "transaction format can read."}
            << "Operation cancelled" << 1
            << QStringLiteral("Line 2: type \"Q\" is no transaction type: its first letter must be "
                              "B, D, W, F or T\nLine 3: type \"Xylophone\" is no transaction type");
        // The bad record stands between two good ones, to show that reading goes on after it: 1
        // stored row and 2 imported make 3.
        QTest::newRow("import, a record of no known type among others")
            << false << false
            << QByteArray("AB,Alpha Fund,01/05/2005,Deposit,25,0,,\r\n"
                          "AB,Alpha Fund,01/06/2005,Xylophone,5,0,,\r\n"
                          "AB,Alpha Fund,01/07/2005,Deposit,6,0,,\r\n")
            << QStringList{"1 Invalid records   out of total of 3 found - cancel import ?"}
            << done + "Line 3 could not be read as a record and was not imported.\n"
                      "2 records imported."
            << 3 << QString();
        // An empty closing text means that the refusal is the one message shown; no "Operation
        // cancelled" may follow it.
        QTest::newRow("import refused: a folder")
            << false << false << QByteArray("folder") << QStringList{notRegular} << QString() << 1
            << QString();
        QTest::newRow("import refused: no file")
            << false << false << QByteArray("none") << QStringList{"<path> not found"} << QString()
            << 1 << QString();
        // The line matches the stored Deposit in date, type, amount and memo, so the undo removes
        // the one row there was.
        QTest::newRow("undo, a record deleted")
            << true << false << QByteArray("AB,Alpha Fund,12/31/2004,Deposit,100,0,Rent,\r\n")
            << QStringList{"1 Deposit, Withdrawal, Fee and/or Tax records were deleted from"}
            << done + "1 record deleted." << 0 << QString();
        // The file's Deposit of 25 is not in the database, and the stored one of 100 must survive.
        QTest::newRow("undo, nothing to delete")
            << true << false << QByteArray("AB,Alpha Fund,01/05/2005,Deposit,25,0,,\r\n")
            << QStringList{"No records were deleted from"} << done + "No records were deleted." << 1
            << QString();
        QTest::newRow("undo, a record of no known type and a Balance left alone")
            << true << true
            << QByteArray("AB,Alpha Fund,12/31/2004,Deposit,100,0,Rent,\r\n"
                          "AB,Alpha Fund,12/31/2004,Q,100,0,Rent,\r\n"
                          "AB,Alpha Fund,01/31/2005,Balance,500,0,,\r\n")
            << QStringList{"1 Deposit, Withdrawal, Fee and/or Tax records were deleted from"}
            << done + "Line 3 could not be read as a record and was left alone.\n"
                      "1 Balance record was left alone: an undo deletes no Balance, so a Balance "
                      "the import added or replaced keeps the imported values.\n"
                      "1 record deleted."
            << 1 << QString();
        // The Balance is reported as left alone although its 700 differs from the stored 500. The
        // Deposit with the memo "Bal Adj" deletes nothing either, so both stored rows remain.
        QTest::newRow("undo, 9 columns: a Balance left alone")
            << true << true
            << nine + "AB,Alpha Fund,01/31/2005,Balance,Cash,700,0,,N,\r\n"
                      "AB,Alpha Fund,01/31/2005,Deposit,Cash,50,,Bal Adj,N,\r\n"
            << QStringList{"No records were deleted from"}
            << done + "1 Balance record was left alone: an undo deletes no Balance, so a Balance "
                      "the import added or replaced keeps the imported values.\n"
                      "No records were deleted."
            << 2 << QString();
        QTest::newRow("undo refused: a folder")
            << true << false << QByteArray("folder") << QStringList{notRegular} << QString() << 1
            << QString();
    }
    void transferClosingTexts()
    {
        QFETCH(bool, undo);
        QFETCH(bool, storedBalance);
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, before);
        QFETCH(QString, closing);
        QFETCH(int, rows);
        QFETCH(QString, details);
        // The files write month before day, as 01/31/2005 shows, and the expected messages show
        // dates the same way, so the format is set here and not left to the defaults.
        DecSep = u'.';
        DateFmt = QStringLiteral("MM/DD/YYYY");
        if (storedBalance)
            db->addTran("AB", "2005-01-31", "B", "500", "", "statement");
        const QString path = db->folder() + "/transfer.csv";
        // "folder" puts a directory where the file should be; "none" falls through both branches,
        // so the path does not exist at all.
        if (lines == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (lines != "none") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // "AB,Alpha Fund,..." gets the short heading in front; lines starting with `nine`
            // already have theirs, and a second heading would be read as a record.
            if (!lines.startsWith("Portfolio,"))
                file.write("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n");
            // The file object ends with this block, which closes it and writes its data out before
            // the command opens the path.
            file.write(lines);
        }
        Dialogs::Test::answerPath(path);
        // A text with a question mark asks whether to cancel and gets No, so the run goes on to
        // its closing message; the others are notices and get Ok.
        for (const QString &text : before)
            Messages::Test::answer(text.contains(u'?') ? Messages::No : Messages::Ok,
                                   QString(text).replace("<path>", path));
        if (!closing.isEmpty())
            Messages::Test::answer(Messages::Ok, closing);
        // Goes through the menu action, not the click method, so the action's connection is tested
        // too. The undo is index 0 of its menu and the import of transactions index 1.
        w->Menus.action(undo ? "mnuUndo" : "mnuVNWin", undo ? 0 : 1)->trigger();
        QStringList said = before;
        said.replaceInStrings("<path>", path);
        if (!closing.isEmpty())
            said << closing;
        // The whole text of each message: the shown text holds what the answer looked for.
        QCOMPARE(Messages::Test::shownTexts().size(), said.size());
        // The count was compared first, so at(i) stays within both lists. The messages must come
        // in the expected order.
        for (qsizetype i = 0; i < said.size(); ++i)
            QVERIFY2(Messages::Test::shownTexts().at(i).contains(said.at(i)),
                     qPrintable(Messages::Test::shownTexts().at(i)));
        // The loop above accepts a part of a text; the closing message has to match as a whole, so
        // an added sentence fails.
        if (!closing.isEmpty())
            QCOMPARE(Messages::Test::shownTexts().last(), closing);
        // Each row expects at least one message, so there is a first one. Rows with empty details
        // pass this check whatever the message carries, since each string contains the empty one.
        const QString shownDetails = Messages::Test::shown().first().details;
        QVERIFY2(shownDetails.contains(details), qPrintable(shownDetails));
        // Counts the rows in the database itself, so a closing text that reports the right number
        // over a wrong result still fails.
        QCOMPARE(TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0),
                 dao::Value(rows));
    }

    // File > Import > Varnolt format > Portfolio ID Data... with a file that is not there says
    // so in the words of the transaction imports; it said "<path>: No such file or directory".
    void portfolioImportMissingFile()
    {
        const QString path = db->folder() + "/gone.csv";
        Dialogs::Test::answerPath(path);
        Messages::Test::answer(Messages::Ok, path + " not found");
        w->Menus.action("mnuVNWin", 0)->trigger();
        // Compares the full list, so a second message, or other words around the path, would fail.
        QCOMPARE(Messages::Test::shownTexts(), QStringList{path + " not found"});
    }

    void saveDialogCancelled()
    {
        QString shown;
        // The entry window is left by Export, since this is the way that leads to the Save dialog
        // cancelled next.
        leaveEntryWindow(0, &shown);
        Dialogs::Test::answerCancel(QStringLiteral("Save File"));
        w->mnuExport_Click(1);
        // Cancelling the dialog ends the export, but the cancel flag must be down again when the
        // command returns.
        QVERIFY(!OpCancelled);
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestTransferCommands)
#include "tst_transfercommands.moc"
