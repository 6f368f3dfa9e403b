// Tests of File > Export (the entry window in the export modes, the Save dialog and the file) and
// of the related products' commands under File > Import and Undo Transaction Data Import.
#include "app/state.h"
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

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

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
        ModalWait::whenShown<DAZEntry>([how, caption, text](DAZEntry *entry) {
            QVERIFY(entry);
            *caption = entry->windowTitle();
            if (how == 0) {
                entry->PfList->selectAll();
                entry->PfList_Click();
                entry->OptPrt[text ? 0 : 1]->setChecked(true);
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
        Screen::setTwipsPerPixelForTest(15, 15);
    }
    void init()
    {
        resetAllState();
        w = std::make_unique<DAZMain>();
        MainForm = w.get();
        db = std::make_unique<DbFixture>();
        db->addPortfolio("AB", "Alpha Fund", "111");
        db->addTran("AB", "2004-12-31", "D", "100", "", "Rent");
    }
    void cleanup()
    {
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
        if (how == 0)
            Dialogs::Test::answerPath(path, QStringLiteral("Save File"));
        w->mnuExport_Click(index);
        QCOMPARE(shown, caption);
        QVERIFY(!OpCancelled);
        if (firstLine.isEmpty()) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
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
        const QString folder = db->folder() + "/out";
        QVERIFY(QDir().mkpath(folder));
        QString shown;
        leaveEntryWindow(0, &shown, text);
        Dialogs::Test::end();
        ModalWait::whenShown<QFileDialog>([&](QFileDialog *f) {
            if (!f)
                return;
            f->setDirectory(folder);
            auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->clear();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        w->mnuExport_Click(index);
        Dialogs::Test::begin();
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    }

    void relatedDatabaseFileChoice_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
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
        Messages::Test::answer(Messages::Ok, QStringLiteral("selection is not a database."));
        Dialogs::Test::answerCancel(title);
        if (undo)
            w->mnuUndo_Click(index);
        else
            w->mnuCnv_Click(index);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(!w->UndoMode);
    }

    void saveDialogCancelled()
    {
        QString shown;
        leaveEntryWindow(0, &shown);
        Dialogs::Test::answerCancel(QStringLiteral("Save File"));
        w->mnuExport_Click(1);
        QVERIFY(!OpCancelled);
    }
};

QTEST_MAIN(TestTransferCommands)
#include "tst_transfercommands.moc"
