// Tests of the main window's command layer on real files: the File commands with their scripted
// boxes and dialogs, the recent files, the error branch, the function codes of the menu handlers,
// the toolbar and the closing of child windows.
#include "app/state.h"
#include "common/state.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "db/ui/cnvfrm.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/screen.h"
#include "report/output.h"
#include "report/ui/rpttitle.h"
#include "shell/dazmain.h"
#include "shell/initandrun.h"
#include "shell/newdbnotice.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/filehelpers.h"
#include "support/relatedsource.h"
#include "support/testenv.h"
#include "support/thrown.h"
#include "support/ui/modalwait.h"
#include "support/ui/textfit.h"
#include "support/ui/windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <new>
#include <stdexcept>

using Messages::Test::answer;
namespace Dlg = Dialogs::Test;
using FileHelpers::bytesOf;
using FileHelpers::currentIsOpen;

namespace {

// Answers the New Database notice as soon as it is shown.
void answerNewDbNotice(bool create)
{
    QTimer::singleShot(0, [create] {
        auto *notice = qobject_cast<NewDbNotice *>(QApplication::activeModalWidget());
        QVERIFY(notice);
        QCOMPARE(notice->windowTitle(), QStringLiteral("New Database"));
        // The box is as high as its text: the last line in sight, less than three lines of
        // empty room below it (it was 400 pixels high, two thirds of it empty).
        const QString misfit = TextFit::problem(notice->TxtTitle);
        (create ? notice->CmdNew : notice->CmdCancel)->click();
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    });
}

// A related product's database in `folder` with one portfolio and its one Deposit.
QString writeRelatedDatabase(const QString &folder)
{
    return RelatedSource::makeSource(folder, {QStringLiteral("RP|Related")},
                                     {QStringLiteral("RP|2005-01-03|D|100|0|~")});
}

// The work files and their journals in `folder` (none may stay after a command). The journal of
// a database held open stays while it is held.
QStringList workFilesIn(const QString &folder)
{
    QStringList left;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (FileCopy::isWorkName(name) || FileCopy::isWorkJournalName(name))
            left << name;
    }
    return left;
}

bool writeReportFile()
{
    QFile file(ReportOutput::reportFilePath());
    return file.open(QIODevice::WriteOnly) && file.write("report\r\n") > 0;
}

} // namespace

class TestFileMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DbFixture> db;
    std::unique_ptr<DAZMain> w;
    const QString sampleCopy() const { return Folders::userFile(QStringLiteral("Sample.mdb")); }

    // A new main window with no recent file, shown; returns the path of a database file that
    // does not exist.
    QString showWindowWithoutRecentFiles()
    {
        w.reset();
        w = std::make_unique<DAZMain>();
        MainForm = w.get();
        if (!w->recentFiles().isEmpty())
            return {};
        w->show();
        return QDir(db->folder()).filePath(QStringLiteral("gone.mdb"));
    }

    // Posts a command of the event loop, as a menu command is, that closes the database, removes
    // its file, names the file `gone` current and fails ("the step broke"). `ran` is set once it
    // has ended.
    void postCommandThatFailsAfterClosing(const QString &gone, bool *ran = nullptr)
    {
        QTimer::singleShot(0, w.get(), [this, gone, ran] {
            w->runHandler([gone] {
                MODULE1::CloseDB();
                FileCopy::removeFile(CurDbPath);
                CurDbPath = gone;
                throw std::runtime_error("the step broke");
            });
            if (ran)
                *ran = true;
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
        db->addPortfolio("AAA", "Alpha Fund", "111");
        LastDbDir = db->folder();
        w->addRecentFile(db->path());
        FileCopy::removeFile(sampleCopy());
    }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        db.reset();
        w.reset();
        resetAllState();
        FileCopy::removeFile(tmpDbPath());
        Folders::setAssetFolderForTest(QString());
        TestEnv::isolate();
    }

    void newDatabaseCancelledChangesNothing()
    {
        answerNewDbNotice(false);
        w->mnuFile_Click(0);
        QCOMPARE(FuncMode.text(), Mode::NewFile.toString());
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!QFileInfo::exists(tmpDbPath()));
    }

    void newDatabaseCreated()
    {
        DataChanged = true;
        answerNewDbNotice(true);
        w->mnuFile_Click(0);
        QCOMPARE(CurDbPath, tmpDbPath());
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 0);
        QCOMPARE(w->statusText(), QStringLiteral("Current Transaction Database:  New Database"));
        QCOMPARE(LastDbDir, Folders::userFolder());
        QCOMPARE(FuncMode.text(), Mode::PFAdd.toString());
        // The database of before was compacted on the way.
        QVERIFY(!DataChanged);
        QVERIFY(QFileInfo::exists(Common::backupPathOf(db->path())));

        // Again while the new database is current: the save question comes first, and a
        // cancel in its dialog ends the command with nothing created.
        answerNewDbNotice(true);
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window");
        Dlg::answerCancel("Save File As");
        FuncMode.clear();
        w->mnuFile_Click(0);
        QCOMPARE(FuncMode.text(), Mode::NewFile.toString());
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(currentIsOpen());
    }

    // Naming the new database while the data folder is the per-user folder (as it is unless the
    // user chose another): the Save dialog opens in the data folder, where the program looks for
    // its default database (it opened in the home folder, where a vn.mdb is never opened). A name
    // that would replace the default database, or leave a vn.mdb the program never opens, is asked
    // about first; No goes back to the dialog, after the naming advice again: without its
    // advice to name the database 'vn.mdb' once the user has kept the default database (it
    // repeated it right after the No).
    void namingTheNewDatabase_data()
    {
        QTest::addColumn<bool>("inDataFolder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addColumn<bool>("yes");
        const QString replace = QStringLiteral("is the default database");
        const QString hide = QStringLiteral("never");
        QTest::newRow("the default's name over it, no") << true << "vn.mdb" << replace << false;
        QTest::newRow("the default's name over it, yes") << true << "vn.mdb" << replace << true;
        QTest::newRow("the default's name elsewhere, no") << false << "vn.mdb" << hide << false;
        QTest::newRow("the default's name elsewhere, yes") << false << "VN.mdb" << hide << true;
        QTest::newRow("upper case beside the default") << true << "VN.MDB" << hide << true;
        QTest::newRow("another name") << true << "mine.mdb" << QString() << true;
    }
    void namingTheNewDatabase()
    {
        QFETCH(bool, inDataFolder);
        QFETCH(QString, name);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        DataDir = Folders::userFolder();
        LastDbDir = DataDir;
        const QString defaultDb = defaultDbPath();
        const auto removeDefault = qScopeGuard([&] { FileCopy::removeFile(defaultDb); });
        MODULE1::CloseDB();
        QVERIFY(FileCopy::copyReplacing(db->path(), defaultDb));
        const QByteArray defaultBytes = bytesOf(defaultDb);
        MODULE2::NewDB();
        QVERIFY(Common::isNewDbCurrent());

        const QString elsewhere = QDir(db->folder()).filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString target = QDir(inDataFolder ? DataDir : elsewhere).filePath(name);
        const bool existed = QFileInfo::exists(target);
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok,
               QStringLiteral("opens vn.mdb in the data folder, %1, at every start").arg(DataDir));
        Dlg::answerPath(target, "Save File As");
        if (!question.isEmpty()) {
            answer(yes ? Messages::Yes : Messages::No, question);
            if (!yes) {
                answer(Messages::Ok, "In the next window");
                Dlg::answerCancel("Save File As");
            }
        }
        int command = 1;
        Common::SaveNewDb(command);

        const QList<Messages::Box> boxes = Messages::Test::shown();
        QCOMPARE(boxes.at(0).icon, Messages::Question);
        if (!question.isEmpty()) {
            QCOMPARE(boxes.at(2).icon, Messages::Question);
            QVERIFY2(boxes.at(2).text.contains(defaultDb), qPrintable(boxes.at(2).text));
        }
        if (!question.isEmpty() && !yes) {
            const bool kept = question == u"is the default database";
            QCOMPARE(boxes.at(3).text.contains(u"name it 'vn.mdb'"), !kept);
            QVERIFY(boxes.at(3).text.startsWith(u"In the next window you must assign a file "
                                                u"name to the new database.  The file name must "
                                                u"have an extension of '.mdb'."));
        }
        QCOMPARE(Dlg::shown().at(0).file.folder, DataDir);
        const bool saved = question.isEmpty() || yes;
        QCOMPARE(QFileInfo::exists(target), saved || existed);
        QCOMPARE(Common::isNewDbCurrent(), !saved);
        if (saved)
            QCOMPARE(CurDbPath, target);
        // The default database is replaced only on Yes to replacing it.
        QCOMPARE(bytesOf(defaultDb) != defaultBytes,
                 saved && FileCopy::sameFile(target, defaultDb));
    }

    void newDatabaseThatCannotBeMadeReopensThePrevious()
    {
        QVERIFY(QDir().mkpath(tmpDbPath())); // a folder in the way of the new file
        answerNewDbNotice(true);
        answer(Messages::Ok, "Could not create database");
        w->mnuFile_Click(0);
        QVERIFY(QDir(tmpDbPath()).removeRecursively());
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!OpCancelled);
        QVERIFY(QApplication::topLevelWidgets().contains(w.get()));
    }

    // File > New while the unnamed new database is current, discarded at the question, and the
    // next one cannot be made: the user reads once that it could not be made, and no database is
    // open, as the status bar says. The discarded database was put back: "Database .../{TMP}.MDB
    // was not found, so it could not be opened again.", its work file's name and a loss the user
    // had asked for.
    void newDatabaseThatCannotBeMadeAfterADiscard()
    {
        MODULE1::CloseDB();
        MODULE2::NewDB();
        QVERIFY(Common::isNewDbCurrent());
        answerNewDbNotice(true);
        answer(Messages::No, "Save new Database?");
        answer(Messages::Yes, "Are you sure you want to discard Database?");
        answer(Messages::Ok, "Could not create database");
        const FileHelpers::RefusedStep refused("table");
        w->runHandler([this] { w->mnuFile_Click(0); });
        QCOMPARE(refused.reached(), 1);
        QCOMPARE(Messages::Test::shownTexts().size(), 3);
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!QFileInfo::exists(tmpDbPath()));
        QCOMPARE(w->statusText(), QStringLiteral("No database is open."));
    }

    // A new database discarded, then a New that could not make the next one: no database is
    // current. The status bar says so, New asks nothing about saving, Repair says that no
    // database is open, and Exit ends the program without a question. The discarded database
    // was taken for current: New, Repair, Set Data Path and Exit asked "Save new Database?" for
    // it, and the status bar named it.
    void discardedNewDatabaseIsNotCurrent()
    {
        MODULE1::CloseDB();
        MODULE2::NewDB();
        answerNewDbNotice(true);
        answer(Messages::No, "Save new Database?");
        answer(Messages::Yes, "Are you sure you want to discard Database?");
        answer(Messages::Ok, "Could not create database");
        {
            const FileHelpers::RefusedStep refused("table");
            w->Menus.action("mnuFile", 0)->trigger();
        }
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!Common::isNewDbCurrent());
        QCOMPARE(w->statusText(), QStringLiteral("No database is open."));

        answerNewDbNotice(true);
        answer(Messages::Ok, "Could not create database");
        {
            const FileHelpers::RefusedStep refused("table");
            w->Menus.action("mnuFile", 0)->trigger();
        }
        answer(Messages::Ok, MODULE1::noDatabaseText());
        w->Menus.action("mnuFile", 15)->trigger();
        QCOMPARE(w->statusText(), QStringLiteral("No database is open."));
        w->show();
        w->Menus.action("mnuFile", 17)->trigger();
        QVERIFY(InitAndRun::programEnded());
        QCOMPARE(Messages::Test::shownTexts().size(), 5);
    }

    void loadSampleData()
    {
        const QString installed = Folders::assetFile(QStringLiteral("Sample.mdb"));
        const QByteArray before = bytesOf(installed);
        QVERIFY(!before.isEmpty());
        w->mnuFile_Click(13);
        QCOMPARE(CurDbPath, sampleCopy());
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 5);
        QCOMPARE(LastDbDir, Folders::userFolder());
        QCOMPARE(w->recentFiles(), (QStringList{db->path(), sampleCopy()}));
        QCOMPARE(w->statusText(), "Current Database:  " + sampleCopy());

        // Work in the copy stays; the installed file is never changed.
        TranDb.execute(QStringLiteral("DELETE FROM Portf WHERE [PF ID] = ?"), {"SPC"});
        w->mnuFileArray_Click(1);
        QCOMPARE(CurDbPath, db->path());
        w->mnuFile_Click(13);
        QCOMPARE(
            TranDb.openSnapshot(QStringLiteral("SELECT * FROM Portf WHERE [PF ID] = ?"), {"SPC"})
                .recordCount(),
            0);
        QCOMPARE(w->recentFiles().size(), 2);
        MODULE1::CloseDB();
        QCOMPARE(bytesOf(installed), before);
    }

    void loadSampleDataWithoutTheSample()
    {
        QTemporaryDir empty;
        Folders::setAssetFolderForTest(empty.path());
        answer(Messages::Ok, "Error 3024.  ");
        answer(Messages::Ok, "Must select Database");
        w->mnuFile_Click(13);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(w->recentFiles(), QStringList{db->path()});
    }

    // A per-user copy of the sample that cannot be opened is kept beside it under a new name and
    // the installed sample copied again: the command works from then on.
    void loadSampleDataDamaged_data() { FileHelpers::addDamageRows(); }
    void loadSampleDataDamaged()
    {
        QFETCH(FileHelpers::Damage, damage);
        QVERIFY(FileHelpers::writeDamagedDatabase(sampleCopy(), damage));
        const QByteArray damaged = bytesOf(sampleCopy());
        const QString kept = Folders::userFile(QStringLiteral("Sample-unopened.mdb"));
        FileCopy::removeFile(kept);
        answer(Messages::Ok, "The sample database " + sampleCopy() +
                                 " could not be opened.  It has been kept as " + kept);
        w->mnuFile_Click(13);
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Information);
        QCOMPARE(CurDbPath, sampleCopy());
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 5);
        QCOMPARE(w->recentFiles(), (QStringList{db->path(), sampleCopy()}));
        QCOMPARE(w->statusText(), "Current Database:  " + sampleCopy());
        QCOMPARE(bytesOf(kept), damaged);
        QVERIFY(!FileHelpers::isLocked(kept));
        FileCopy::removeFile(kept);
    }

    // The same damaged copy met by a command a step of which failed before: the copy is not
    // set aside under a new name (a rename is a write the failed command makes no more), and
    // stays where it was, as it was. It was renamed, and the sample was missing at its name.
    void loadSampleDataDamagedAfterAFailedStep()
    {
        QVERIFY(FileHelpers::writeDamagedDatabase(sampleCopy(), FileHelpers::Damage::HeaderJunk));
        const QByteArray damaged = bytesOf(sampleCopy());
        const QString kept = Folders::userFile(QStringLiteral("Sample-unopened.mdb"));
        FileCopy::removeFile(kept);
        answer(Messages::Ok, QStringLiteral("the step broke"));
        const bool succeeded = EventGuard::run([this] {
            EventGuard::run([] { throw std::runtime_error("the step broke"); });
            w->mnuFile_Click(13);
        });
        QVERIFY(!succeeded);
        QCOMPARE(Messages::Test::shownTexts(), QStringList{QStringLiteral("the step broke")});
        QCOMPARE(bytesOf(sampleCopy()), damaged);
        QVERIFY(!QFileInfo::exists(kept));
    }

    // Without an installed sample to copy again, the damaged copy goes through the File
    // commands' question; No goes back to the previous database and leaves the copy alone.
    void loadSampleDataDamagedWithoutTheInstalledSample()
    {
        QVERIFY(FileHelpers::writeDamagedDatabase(sampleCopy(), FileHelpers::Damage::HeaderJunk));
        const QByteArray damaged = bytesOf(sampleCopy());
        QTemporaryDir empty;
        Folders::setAssetFolderForTest(empty.path());
        answer(Messages::No, sampleCopy() + " is corrupted or is not a Varnolt database.  ");
        w->mnuFile_Click(13);
        QCOMPARE(Messages::Test::shown().first().buttons, Messages::YesNo);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Information);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(bytesOf(sampleCopy()), damaged);
        QCOMPARE(w->recentFiles(), QStringList{db->path()});
    }

    void repairCommand()
    {
        db->addDeposits("AAA", 3000);
        MODULE1::CloseDB();
        QVERIFY(FileHelpers::damageMiddle(db->path()));
        MODULE1::OpenDB();
        OpCancelled = true; // left over from elsewhere
        w->mnuFile_Click(15);
        QVERIFY(!OpCancelled);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(PortfTbl.recordCount() > 2000);
    }

    // File > Repair Database of a file that is missing or junk, run as the menu runs it, with the
    // database open before (the file lost under it) or none open: the failure is told in one
    // box, which says which database is open when the one of before cannot be opened again. The
    // repair's box was followed by the opener's reason and by the put-back's, three boxes, two
    // of them the same reason.
    void repairThatFailsTellsOnce_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("missing, open before") << true << true;
        QTest::newRow("junk, open before") << false << true;
        QTest::newRow("missing, none open") << true << false;
        QTest::newRow("junk, none open") << false << false;
    }
    void repairThatFailsTellsOnce()
    {
        QFETCH(bool, missing);
        QFETCH(bool, openBefore);
        if (!openBefore)
            MODULE1::CloseDB();
        if (missing)
            QVERIFY(FileCopy::removeFile(db->path()));
        else
            QVERIFY(FileHelpers::damageHeader(db->path()));
        const QString told =
            "Varnolt cannot repair " + db->path() + (missing ? ": it was not found." : ".");
        answer(Messages::Ok, told);
        w->runHandler([this] { w->mnuFile_Click(15); });
        QCOMPARE(Messages::Test::shownTexts(),
                 QStringList{openBefore ? told + "  A new database is open instead." : told});
        QCOMPARE(Messages::Test::shown().first().icon, Messages::NoIcon);
        QVERIFY(!OpCancelled);
        QCOMPARE(currentIsOpen(), openBefore);
        QCOMPARE(CurDbPath, openBefore ? tmpDbPath() : db->path());
        MODULE1::CloseDB();
    }

    // Set Data Path ends the program, compacting the database on the way out. An error of any
    // kind at either step of that compaction (its backup, the compacted file put in place)
    // leaves the program running with its database open, told once, and a portfolio saved
    // afterwards is kept. The program goes on where its data is, and so does the next start: the
    // data path stays as it was, and the path typed is an entry not saved.
    void setDataPathWhoseCompactionFails_data()
    {
        QTest::addColumn<int>("thrown"); // 0 runtime_error, 1 bad_alloc, 2 throw 42
        QTest::addColumn<int>("step");   // the file put in place that fails
        QTest::addColumn<QString>("words");
        for (int step : {1, 2}) {
            QTest::addRow("runtime_error at step %d", step)
                << 0 << step << QStringLiteral("the step broke");
            QTest::addRow("bad_alloc at step %d", step) << 1 << step << EventGuard::NotEnoughMemory;
            QTest::addRow("throw 42 at step %d", step) << 2 << step << EventGuard::Unexpected;
        }
    }
    void setDataPathWhoseCompactionFails()
    {
        QFETCH(int, thrown);
        QFETCH(int, step);
        QFETCH(QString, words);
        w->show();
        QTemporaryDir elsewhere;
        w->Menus.action(QStringLiteral("mnuFile"), 11)->trigger();
        RptTitle *panel = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<RptTitle *>(top); found && found->isVisible())
                panel = found;
        }
        QVERIFY(panel);
        const QString pathBefore = Settings::getSetting(QStringLiteral("DataPath"));
        panel->TxtDataPath->setText(elsewhere.path());
        DataChanged = true;
        int passed = 0;
        FileCopy::Test::setStepHook([&passed, step, thrown](const char *) {
            if (++passed != step)
                return;
            if (thrown == 1)
                throw std::bad_alloc();
            if (thrown == 2)
                throw 42;
            throw std::runtime_error("the step broke");
        });
        const auto noHook = qScopeGuard([] { FileCopy::Test::setStepHook({}); });
        answer(Messages::Ok, "New data path will be saved");
        answer(Messages::Ok, words);
        panel->CmdOK->click();
        FileCopy::Test::setStepHook({});
        QCOMPARE(passed, step);
        QCOMPARE(Messages::Test::shownTexts().size(), 2);
        QVERIFY(!InitAndRun::programEnded());
        QVERIFY(!w->Exiting);
        QVERIFY(w->isVisible());
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(Settings::getSetting(QStringLiteral("DataPath")), pathBefore);
        // The path typed is not saved: the next command asks before it closes the panel.
        answer(Messages::Yes, "holds entries that are not saved");
        QVERIFY(w->CloseChildForms());
        QCOMPARE(Messages::Test::shownTexts().size(), 3);
        db->addPortfolio("BBB");
        MODULE1::CloseDB();
        {
            dao::Database file = dao::Database::open(db->path());
            QCOMPARE(file.openTable(QStringLiteral("NameInfo")).recordCount(), 2);
        }
        MODULE1::OpenDB();
        QVERIFY(currentIsOpen());
    }

    // The path Set Data Path's Save stored is no entry to lose: leaving (File > Exit, which the
    // Save runs) asks nothing about the panel, and when the leaving stops at the new database's
    // save question the panel stays with the saved path and the next command closes it without
    // a question. Both asked "holds entries that are not saved" about the path just saved.
    void savedDataPathIsNoEntryToLose_data()
    {
        QTest::addColumn<bool>("newDb"); // a new database is current: its save question cancelled
        QTest::newRow("leaving ends the program") << false;
        QTest::newRow("leaving cancelled, then the next command") << true;
    }
    void savedDataPathIsNoEntryToLose()
    {
        QFETCH(bool, newDb);
        if (newDb) {
            MODULE1::CloseDB();
            MODULE2::NewDB();
        }
        w->show();
        QTemporaryDir elsewhere;
        w->Menus.action(QStringLiteral("mnuFile"), 11)->trigger();
        QPointer<RptTitle> panel;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<RptTitle *>(top); found && found->isVisible())
                panel = found;
        }
        QVERIFY(panel);
        panel->TxtDataPath->selectAll();
        QTest::keyClicks(panel->TxtDataPath, elsewhere.path());
        answer(Messages::Ok, "New data path will be saved");
        if (newDb) {
            answer(Messages::Yes, "Save new Database?");
            answer(Messages::Ok, "In the next window");
            Dlg::answerCancel("Save File As");
        }
        panel->CmdOK->click();
        QCOMPARE(Settings::getSetting(QStringLiteral("DataPath")), elsewhere.path());
        QCOMPARE(w->Exiting, !newDb);
        QCOMPARE(InitAndRun::programEnded(), !newDb);
        const int told = int(Messages::Test::shownTexts().size());
        if (newDb) {
            QVERIFY(panel && panel->isVisible());
            QVERIFY(w->CloseChildForms());
            QVERIFY(!panel || !panel->isVisible());
        }
        QCOMPARE(Messages::Test::shownTexts().size(), told);
        for (const QString &text : Messages::Test::shownTexts())
            QVERIFY2(!text.contains(u"holds entries"), qPrintable(text));
    }

    // A command that failed after it closed the database, with nothing to go back to (the file
    // gone, no recent file): the clean-up, once the command has ended, makes a whole new
    // database, which takes a portfolio, and says so after the command's failure. Inside the
    // failed command its tables were refused and a half-made file stayed current.
    void cleanUpAfterAFailedCommandMakesAWholeDatabase()
    {
        const QString before = db->path();
        const QString gone = showWindowWithoutRecentFiles();
        QVERIFY(!gone.isEmpty());
        answer(Messages::Ok, "the step broke");
        answer(Messages::Ok, "Database " + before +
                                 " was not found, so it could not be opened again.  A new "
                                 "database is open instead.");
        bool ran = false;
        postCommandThatFailsAfterClosing(gone, &ran);
        QTRY_VERIFY(ran);
        QCOMPARE(Messages::Test::shownTexts().size(), 2);
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(currentIsOpen());
        QVERIFY(PortfTbl.isOpen());
        QVERIFY(QFileInfo::exists(tmpDbPath()));
        const QStringList left =
            QDir(Folders::userFolder())
                .entryList({QStringLiteral(".*{TMP}.MDB*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList());
        QVERIFY(EventGuard::run([] { MODULE2::AddNameRec(QStringLiteral("NEW")); }));
        QCOMPARE(NameInfoTbl.recordCount(), 1);
    }

    // The same clean-up whose new database is refused its first table: the user reads the
    // failure, that no database could be made and that none is open, no file is left behind,
    // and the status bar says that no database is open (it named the file of the failed
    // command, which is gone).
    void cleanUpThatCannotMakeADatabaseSaysNoneIsOpen()
    {
        const QString before = db->path();
        const QString gone = showWindowWithoutRecentFiles();
        QVERIFY(!gone.isEmpty());
        answer(Messages::Ok, "the step broke");
        answer(Messages::Ok, "Could not create database");
        answer(Messages::Ok, "Database " + before +
                                 " was not found, so it could not be opened again.  No database "
                                 "is open.");
        const FileHelpers::RefusedStep refused("table");
        postCommandThatFailsAfterClosing(gone);
        QTRY_COMPARE(Messages::Test::shownTexts().size(), 3);
        QCOMPARE(refused.reached(), 1);
        QVERIFY(!TranDb.isOpen());
        QCOMPARE(w->statusText(), QStringLiteral("No database is open."));
        const QStringList left =
            QDir(Folders::userFolder())
                .entryList({QStringLiteral("*{TMP}.MDB*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList());
    }

    // Every command that closes or replaces the database, with an error of each kind at each
    // step of its file work (the compaction on leaving, the tables and the placing of a new
    // database, the copy of the sample), run as the menu runs it: the failure is told once (a new
    // database that cannot be made says so itself), the database of before is current and open
    // again, no work file is left, and a portfolio saved afterwards is in the file. A failed
    // command that had made another file current left the clean-up opening that file.
    void failedStepPutsTheDatabaseBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Thrown>("thrown");
        const std::pair<const char *, Thrown> kinds[] = {{"runtime_error", Thrown::RuntimeError},
                                                         {"bad_alloc", Thrown::OutOfMemory},
                                                         {"throw 42", Thrown::Int}};
        for (const char *command : {"new", "sample", "recent file", "related import", "exit"}) {
            for (const auto &[name, thrown] : kinds)
                QTest::addRow("%s, %s", command, name) << QString::fromLatin1(command) << thrown;
        }
    }
    void failedStepPutsTheDatabaseBack()
    {
        QFETCH(QString, command);
        QFETCH(Thrown, thrown);
        const QString broke = QStringLiteral("the step broke");
        w->show();
        const QString before = db->path();
        const QString beforeDir = LastDbDir;
        QTemporaryDir elsewhere;
        const QString related = writeRelatedDatabase(elsewhere.path());
        if (command == QLatin1String("recent file")) {
            const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.mdb"));
            MODULE1::CloseDB();
            QVERIFY(FileCopy::copyReplacing(before, other));
            MODULE1::OpenDB();
            w->addRecentFile(other);
        }
        // The boxes and dialogs of the command ahead of its file work.
        const auto scriptCommand = [&] {
            if (command == QLatin1String("new")) {
                answerNewDbNotice(true);
            } else if (command == QLatin1String("sample")) {
                FileCopy::removeFile(sampleCopy());
            } else if (command == QLatin1String("related import")) {
                Dlg::answerPath(related);
                answer(Messages::Ok, "Transactions will be imported into a new database");
            }
        };
        const auto runCommand = [&] {
            if (command == QLatin1String("new"))
                w->mnuFile_Click(0);
            else if (command == QLatin1String("sample"))
                w->mnuFile_Click(13);
            else if (command == QLatin1String("recent file"))
                w->mnuFileArray_Click(2);
            else if (command == QLatin1String("related import"))
                w->mnuCnv_Click(1);
            else
                w->mnuFile_Click(int(w->mnuFile.size()) - 1);
        };
        int passed = 0;
        for (int failAt = 1;; ++failAt) {
            DataChanged = true;
            passed = 0;
            FileCopy::Test::setStepHook([&passed, failAt, thrown, broke](const char *) {
                if (++passed == failAt)
                    throwOne(thrown, broke);
            });
            const auto noHook = qScopeGuard([] { FileCopy::Test::setStepHook({}); });
            const qsizetype boxes = Messages::Test::shown().size();
            scriptCommand();
            answer(Messages::Ok); // the failure
            w->runHandler(runCommand);
            FileCopy::Test::setStepHook({});
            if (passed < failAt) {
                // The command passed fewer steps than that and ended well: all were tried.
                Messages::Test::finish();
                Dlg::finish();
                break;
            }
            const QString at = QStringLiteral(" (failed at step %1)").arg(failAt);
            // The import asks first whether to import into a new database.
            QCOMPARE(Messages::Test::shown().size(),
                     boxes + (command == QLatin1String("related import") ? 2 : 1));
            const QString told = Messages::Test::shown().last().text;
            QVERIFY2(told == wordsFor(thrown, broke) ||
                         told == "Could not create database in Varnolt's work folder " +
                                     Folders::userFolder() + ".",
                     qPrintable(told + at));
            Dlg::finish();
            QVERIFY2(currentIsOpen(), qPrintable(at));
            QCOMPARE(CurDbPath, before);
            QCOMPARE(LastDbDir, beforeDir);
            QVERIFY(!InitAndRun::programEnded());
            const QStringList left = workFilesIn(db->folder()) + workFilesIn(Folders::userFolder());
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ') + at));
            QCOMPARE(w->statusText(), "Current Database:  " + before);
            // A later save is kept (and taken away again: the next pass meets the same rows).
            db->addPortfolio("NEW");
            MODULE1::CloseDB();
            {
                dao::Database file = dao::Database::open(before);
                QVERIFY2(file.openTable(QStringLiteral("NameInfo")).recordCount() == 2,
                         qPrintable(at));
            }
            MODULE1::OpenDB();
            QVERIFY(currentIsOpen());
            TranDb.execute(QStringLiteral("DELETE FROM [NameInfo] WHERE [NmeID] = ?"), {"NEW"});
        }
        // Every command passes at least one step of file work.
        QVERIFY(passed >= 1);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != w.get() && top->isVisible())
                top->close();
        }
    }

    void exitWithoutQuestion()
    {
        DataChanged = true;
        w->show();
        QVERIFY(writeReportFile());
        w->mnuFile_Click(17);
        QVERIFY(!QFileInfo::exists(ReportOutput::reportFilePath()));
        QVERIFY(w->Exiting);
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!DataChanged);
        QVERIFY(QFileInfo::exists(Common::backupPathOf(db->path())));
        QVERIFY(InitAndRun::programEnded());
        QVERIFY(!w->isVisible());
    }

    // Every way of leaving a database compacts it, keeping the copy of before as ".BAK" beside
    // it, exactly when records were added since the last compaction (DataChanged); a database
    // left without added records gets no copy.
    void backupWhenLeaving_data()
    {
        QTest::addColumn<int>("command"); // File menu item; -1 the first recent file
        QTest::addColumn<bool>("changed");
        for (bool changed : {true, false}) {
            const char *how = changed ? "records added" : "nothing added";
            QTest::addRow("New, %s", how) << 0 << changed;
            QTest::addRow("Load Sample Data, %s", how) << 13 << changed;
            QTest::addRow("recent file, %s", how) << -1 << changed;
            QTest::addRow("Exit, %s", how) << 17 << changed;
        }
    }
    void backupWhenLeaving()
    {
        QFETCH(int, command);
        QFETCH(bool, changed);
        const QString backup = Common::backupPathOf(db->path());
        QFile::remove(backup);
        DataChanged = changed;
        if (command == 0)
            answerNewDbNotice(true);
        if (command < 0)
            w->mnuFileArray_Click(1);
        else
            w->mnuFile_Click(command);
        QCOMPARE(QFileInfo::exists(backup), changed);
        QVERIFY(!DataChanged);
    }

    void exitWithTheSaveQuestion_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancelled") << false;
        QTest::newRow("saved") << true;
    }
    void exitWithTheSaveQuestion()
    {
        QFETCH(bool, save);
        MODULE1::CloseDB();
        MODULE2::NewDB();
        const QString named = QDir(db->folder()).filePath(QStringLiteral("kept.mdb"));
        w->show();
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window");
        if (save)
            Dlg::answerPath(named, "Save File As");
        else
            Dlg::answerCancel("Save File As");
        QVERIFY(writeReportFile());
        w->close(); // the close box runs File > Exit
        // The report file goes before the question, so also when the exit is abandoned.
        QVERIFY(!QFileInfo::exists(ReportOutput::reportFilePath()));
        QCOMPARE(w->Exiting, save);
        QCOMPARE(w->isVisible(), !save);
        QCOMPARE(InitAndRun::programEnded(), save);
        if (save) {
            QVERIFY(QFileInfo::exists(named));
            QVERIFY(!QFileInfo::exists(tmpDbPath()));
        } else {
            QVERIFY(Common::isNewDbCurrent());
            QVERIFY(currentIsOpen());
        }
    }

    // A recent file whose open fails with an error that escapes the opener (its group tables
    // are missing and cannot be made: no room to write them) is told once, and the database of
    // before is current and open again. The clean-up after the failed command opened the file
    // that had failed, and failed again.
    void recentFileThatFailsToOpenPutsTheDatabaseBack()
    {
        w->show();
        const QString before = db->path();
        const QString other = QDir(db->folder()).filePath(QStringLiteral("other.mdb"));
        MODULE1::CloseDB();
        QVERIFY(FileCopy::copyReplacing(before, other));
        {
            dao::Database file = dao::Database::open(other);
            file.execute(QStringLiteral("DROP TABLE [MacroID]"));
            file.execute(QStringLiteral("DROP TABLE [MacroFile]"));
            file.execute(QStringLiteral("VACUUM"));
        }
        MODULE1::OpenDB();
        w->addRecentFile(other);
        FileHelpers::FileSizeLimit limit;
        QVERIFY(limit.isSaved());
        QVERIFY(limit.limitTo(QFileInfo(other).size()));
        answer(Messages::Ok);
        w->runHandler([this] { w->mnuFileArray_Click(2); });
        QVERIFY(limit.lift());
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(CurDbPath, before);
        QVERIFY(currentIsOpen());
        QCOMPARE(w->statusText(), "Current Database:  " + before);
    }

    void recentFiles()
    {
        const QString other = QDir(db->folder()).filePath(QStringLiteral("other.mdb"));
        MODULE1::CloseDB();
        QVERIFY(FileCopy::copyReplacing(db->path(), other));
        MODULE1::OpenDB();
        Dlg::answerPath(other, "Open File");
        w->Menus.action("mnuFile", 1)->trigger();
        QCOMPARE(Dlg::shown().constLast().file.filter, QStringLiteral("Varnolt files *.mdb|*.mdb"));
        QCOMPARE(w->statusText(), "Current Database:  " + other);
        QCOMPARE(w->recentFiles(), (QStringList{db->path(), other}));

        // The entries open their database; one that cannot be opened leaves the current one.
        w->mnuFileArray[1]->trigger();
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(w->statusText(), "Current Database:  " + db->path());
        QCOMPARE(LastDbDir, db->folder());
        MODULE1::CloseDB();
        QVERIFY(FileHelpers::damageHeader(other));
        MODULE1::OpenDB();
        answer(Messages::Ok, "Database " + other + " is corrupt or is not");
        w->mnuFileArray_Click(2);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
    }

    void handlersSetTheirFunctionCodes()
    {
        for (const MenuTree::Entry &entry : MenuTree::menuEntries()) {
            // New and the database copy window (databaseCopyWindowOpensFromItsItem) open windows.
            if (entry.funcMode.isEmpty() ||
                (entry.array == "mnuFile" &&
                 (entry.index == 0 || (entry.index >= 7 && entry.index <= 9))))
                continue;
            FuncMode.setText(QStringLiteral("before"));
            // The title editor and the export's entry window are modal: each is closed as soon as
            // it shows.
            if (entry.funcMode == Mode::RptTitle || entry.funcMode.startsWith("XPf"))
                ModalWait::whenShown<QWidget>([](QWidget *editor) {
                    if (editor)
                        editor->close();
                });
            // The B/D/W graph selection finds no portfolio to list, and closes again.
            if (entry.funcMode == Mode::GrfPf)
                answer(Messages::Ok, "No Portfolio has 2 or more Balance records.");
            // The related products' commands and the own-format transaction commands ask for
            // their file first.
            if (entry.funcMode == Mode::CnvTLWin || entry.funcMode == Mode::CnvHDWin ||
                entry.funcMode == Mode::UndoTLTran || entry.funcMode == Mode::UndoHDTran ||
                entry.funcMode == Mode::ImpJQTran || entry.funcMode == Mode::UndoJQTran ||
                entry.funcMode == Mode::ImpJQPf)
                Dlg::answerCancel();
            // The report entry window in its graph modes opens on a database without portfolios
            // and says so: a command closes the child windows open before it, as opening its menu
            // does, so each graph mode's opening tells.
            if (entry.funcMode == Mode::GraphRet || entry.funcMode == Mode::GraphRollRet)
                answer(Messages::Ok, "No Portfolio has 2 or more Balance records.");
            w->Menus.action(entry.array, entry.index)->trigger();
            QCOMPARE(FuncMode.text(), entry.funcMode);
        }
        // The import and undo windows stand beside the main window until closed.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("Import"))
                window->close();
        // Undo of the own format is the own-format command in its undo variant.
        Dlg::answerCancel("Undo Varnolt Transaction Import");
        w->mnuUndo_Click(0);
        QCOMPARE(FuncMode.text(), Mode::UndoJQTran.toString());
        QVERIFY(!w->UndoMode);
        // The commands that do not set a function code leave it alone.
        FuncMode.setText(QStringLiteral("kept"));
        Dlg::answerCancel("Open File");
        w->mnuFile_Click(1);
        w->mnuFile_Click(6); // a separator: only the common start and end
        QCOMPARE(FuncMode.text(), QStringLiteral("kept"));
    }

    // A transfer file with an invalid line: stopped at the question, the import writes nothing
    // and says nothing more; gone on, it posts the valid line and says it completed, which line it
    // left out and that it created the portfolio QQQ, which the database did not hold.
    void transferImportClosingMessage_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped at the question") << true;
        QTest::newRow("gone on") << false;
    }
    void transferImportClosingMessage()
    {
        QFETCH(bool, stop);
        QVERIFY(!TranDb.openSnapshot(QStringLiteral("SELECT * FROM NameInfo WHERE NmeID = 'QQQ'"))
                     .recordCount());
        DecSep = u'.';
        DateFmt = QStringLiteral("MM/DD/YYYY");
        const QString path = db->folder() + "/mixed.csv";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Portfolio,Name,Date,Type,Amount,Tax Amount,Memo,\r\n"
                   "QQQ,Quince Fund,12/31/2004,Balance,1000,0,,\r\n"
                   "QQQ,Quince Fund,02/30/2005,Deposit,25,0,,\r\n");
        file.close();
        Dlg::answerPath(path);
        answer(stop ? Messages::Yes : Messages::No, "found - cancel import ?");
        if (!stop)
            answer(Messages::Ok, "Operation completed\n\nLine 3 could not be read as a record and "
                                 "was not imported.\nNew portfolio created for an ID the "
                                 "database did not hold: QQQ.  An undo of this import keeps "
                                 "it.\n1 record imported.");
        w->Menus.action("mnuVNWin", 1)->trigger();
        QCOMPARE(FuncMode.text(), Mode::ImpJQTran.toString());
        QCOMPARE(TranDb.openSnapshot(QStringLiteral("SELECT count(*) FROM Portf")).field(0),
                 dao::Value(stop ? 0 : 1));
    }

    void multiplePortfoliosOnAnEmptyDatabase()
    {
        TranDb.execute(QStringLiteral("DELETE FROM NameInfo"));
        answer(Messages::Ok, "Database is empty.");
        FuncMode.setText(QStringLiteral("before"));
        w->mnuTran_Click(1);
        QVERIFY(OpCancelled);
        QCOMPARE(FuncMode.text(), QStringLiteral("before"));
    }

    void childWindowsClose()
    {
        w->show();
        for (const char *name : {"Portf", "RORID", "HdRept", "helpBrowser", "Graph"}) {
            auto *window = new QDialog;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setObjectName(QLatin1String(name));
            window->show();
        }
        const auto open = [] {
            QStringList names;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->objectName() != "DAZMain")
                    names << window->objectName();
            names.sort();
            return names;
        };
        InSetup = true;
        OpCancelled = true;
        // Opening a top-level menu closes them, even when nothing is chosen.
        emit w->mnuMenu[0]->aboutToShow();
        QCOMPARE(open(), (QStringList{"Graph", "HdRept", "helpBrowser"}));
        QVERIFY(!InSetup);
        QVERIFY(!OpCancelled);

        // The toolbar's Open button too; the calculator button leaves them open.
        auto *portf = new QDialog;
        portf->setAttribute(Qt::WA_DeleteOnClose);
        portf->setObjectName("Portf");
        portf->show();
        Messages::Test::answer(Messages::Ok, "Calculator is not available.");
        w->Toolbar1_ButtonClick("CALC");
        QVERIFY(open().contains("Portf"));
        Dlg::answerCancel("Open File");
        w->Toolbar1_ButtonClick("Open");
        QVERIFY(!open().contains("Portf"));
        QVERIFY(w->Toolbar1->isEnabled());

        // A drop-down entry closes them and runs its command.
        auto *entryWindow = new QDialog;
        entryWindow->setAttribute(Qt::WA_DeleteOnClose);
        entryWindow->setObjectName("IDAdd");
        entryWindow->show();
        w->findChild<QAction *>("Toolbar1_Merge")->trigger();
        QVERIFY(!open().contains("IDAdd"));
        QCOMPARE(FuncMode.text(), Mode::PFMerge.toString());

        // Minimising the main window closes them as well.
        auto *rorid = new QDialog;
        rorid->setAttribute(Qt::WA_DeleteOnClose);
        rorid->setObjectName("RORID");
        rorid->show();
        w->showMinimized();
        QVERIFY(!open().contains("RORID"));
        QVERIFY(open().contains("HdRept"));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != w.get() && window->isVisible())
                window->close();
    }

    void databaseCopyWindowOpensFromItsItem_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("mode");
        QTest::newRow("backup") << 7 << "DbBackup";
        QTest::newRow("restore") << 8 << "DbRestore";
        QTest::newRow("anonymous copy") << 9 << "AnonDB";
    }
    void databaseCopyWindowOpensFromItsItem()
    {
        QFETCH(int, index);
        QFETCH(QString, mode);
        QVERIFY(w->mnuFile.at(index)->isVisible());
        // Closes the window with Exit as soon as it is shown.
        bool seen = false;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&seen, &watch] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<CnvFrm *>(top);
                if (!window || !window->isVisible())
                    continue;
                watch.stop();
                seen = !window->windowIcon().isNull();
                window->CmdExit_Click();
            }
        });
        watch.start();
        w->mnuFile.at(index)->trigger();
        QVERIFY(seen);
        QCOMPARE(FuncMode.text(), mode);
        QVERIFY(currentIsOpen());
    }
};

VARNOLT_WINDOW_TEST_MAIN(TestFileMenu)
#include "tst_filemenu.moc"
