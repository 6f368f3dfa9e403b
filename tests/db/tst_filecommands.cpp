// Tests of the database file commands on real files with scripted boxes and dialogs: open, save
// as, naming a new database, compaction, repair, going back after a cancel, file names, recent
// files, and the failures that must leave the previous database open and unchanged.
#include "app/state.h"
#include "db/currentdbkeeper.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/daohelpers.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using Messages::Test::answer;
namespace Dlg = Dialogs::Test;
using FileHelpers::bytesOf;
using FileHelpers::currentIsOpen;

namespace {

// Sets or clears the immutable flag of a file or folder; false where the file system (or the
// user's rights) cannot.
bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Rows of a table in a closed database file, or of the open one when it is that file.
qint64 rowsIn(const QString &path, const QString &table)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    return db.openTable(table).recordCount();
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeMainForm> form;
    std::unique_ptr<DbFixture> db; // "vn.mdb", current and open, two portfolios

    QString pathInDb(const QString &name) const { return QDir(db->folder()).filePath(name); }
    // A second database beside the first: a copy of it with one more portfolio.
    QString makeOther(const QString &name)
    {
        const QString other = pathInDb(name);
        MODULE1::CloseDB();
        FileCopy::copyReplacing(CurDbPath, other);
        {
            dao::Database second = dao::Database::open(other);
            second.execute(QStringLiteral("INSERT INTO NameInfo ([NmeID], [NameType], [Name]) "
                                          "VALUES (?, ?, ?)"),
                           {"ZZZ", "P", "Other"});
        }
        MODULE1::OpenDB();
        return other;
    }
    // Fills the database and damages pages in its middle, which the look at open does not read;
    // the database is open again afterwards. Gives the damaged file's bytes.
    QByteArray damageUnseenAtOpen()
    {
        db->addDeposits("AAA", 3000);
        MODULE1::CloseDB();
        if (!FileHelpers::damageMiddle(db->path()))
            return {};
        const QByteArray damaged = bytesOf(db->path());
        MODULE1::OpenDB();
        return OpCancelled ? QByteArray() : damaged;
    }
    void makeNewDb()
    {
        MODULE1::CloseDB();
        MODULE2::NewDB();
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(currentIsOpen());
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        form = std::make_unique<FakeMainForm>();
        db = std::make_unique<DbFixture>();
        db->addPortfolio("AAA", "Alpha Fund", "111");
        db->addPortfolio("BBB", "Beta Fund", "222");
        db->addTran("AAA", "2024-01-31", "B", "1000");
        db->addTran("AAA", "2024-02-15", "D", "250");
        db->addTran("AAA", "2024-02-29", "B", "1300");
        LastDbDir = db->folder();
        form->recent = {db->path()};
    }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        db.reset();
        form.reset();
        resetAllState();
        FileCopy::removeFile(tmpDbPath());
    }

    void statusShowsThePathAsSpelled()
    {
        // Linux file names keep their letter case: a lower-cased path would name another file.
        const QString path = db->folder() + QStringLiteral("/Clients/VN.mdb");
        Common::showCurrentDb(path);
        QCOMPARE(form->statusText, "Current Transaction Database:  " + path);
    }

    void validDbName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal"); // empty: accepted

        QTest::newRow("plain") << "/data/pf.mdb"
                               << "";
        QTest::newRow("mixed case extension") << "/data/x.MdB"
                                              << "";
        QTest::newRow("dot in a folder") << "/home/u/my.data/x.mdb"
                                         << "";
        QTest::newRow("currency is refused by save") << "/data/{CURRENCY}.MDB"
                                                     << "The file name {CURRENCY}.MDB is reserved";
        QTest::newRow("no extension") << "/data/pf"
                                      << "Extension must be .MDB";
        QTest::newRow("other extension") << "/data/pf.txt"
                                         << "Extension must be .MDB";
        QTest::newRow("two dots")
            << "/data/a.b.mdb"
            << "/data/a.b.mdb is not a valid filename, extension must be .MDB";
        QTest::newRow("new database") << "/data/{TMP}.MDB"
                                      << "The file name {TMP}.MDB is reserved for use by the "
                                         "Varnolt program; please select a different file name.";
        QTest::newRow("new database, lower case") << "/data/{tmp}.mdb"
                                                  << "{TMP}.MDB is reserved";
        QTest::newRow("sec") << "/data/{SEC}.MDB"
                             << "The file names {SMPSEC}.mdb and {SEC}.MDB are reserved for use "
                                "by the Varnolt program; please select a different file name.";
        QTest::newRow("ends in smpsec") << "/data/my{SMPSEC}.mdb"
                                        << "{SMPSEC}.mdb and {SEC}.MDB";
        QTest::newRow("benchmark") << "/data/{BenchMark}.mdb"
                                   << "The file name {BenchMark}.MDB is reserved for use by the "
                                      "Varnolt program; please select a different file name.";
    }
    void validDbName()
    {
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        TgtDbPath = path;
        if (!refusal.isEmpty())
            answer(Messages::Ok, refusal);
        QCOMPARE(Common::ValidDbName(), refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(Messages::Test::shown().constLast().icon, Messages::Exclamation);
    }

    void openRefusesSupplementaryFilesThenOpens()
    {
        const QString other = makeOther(QStringLiteral("other.mdb"));
        OpCancelled = true; // left over from elsewhere: only the open's own failure counts
        Dlg::answerPath(pathInDb("x{SEC}.MDB"), "Open File");
        answer(Messages::Ok, "{SMPSEC}.MDB and {SEC}.MDB are supplementary data files");
        Dlg::answerPath(pathInDb("{BenchMark}.mdb"));
        answer(Messages::Ok, "{BENCHMARK}.MDB is a supplementary data file please make");
        Dlg::answerPath(pathInDb("{CURRENCY}.MDB"));
        answer(Messages::Ok, "{CURRENCY}.MDB is a supplementary data file please make");
        Dlg::answerPath(other);
        Common::OpenDbDlg();

        QCOMPARE(CurDbPath, other);
        QVERIFY(currentIsOpen());
        QVERIFY(NameInfoTbl.seek({"ZZZ"}));
        QCOMPARE(LastDbDir, db->folder());
        QCOMPARE(form->statusText, "Current Transaction Database:  " + other);
        QCOMPARE(form->recent, (QStringList{db->path(), other}));
        const Dialogs::Shown first = Dlg::shown().first();
        QCOMPARE(first.kind, Dialogs::Open);
        QCOMPARE(first.file.fileName, db->path());
        QCOMPARE(first.file.folder, db->folder());
        QVERIFY(first.file.mustExist);
        // The work file of an unnamed new database is not listed (it was, beside vn.mdb).
        QCOMPARE(first.file.hiddenNames, QStringList{QFileInfo(tmpDbPath()).fileName()});
        QCOMPARE(first.file.hiddenNames, QStringList{"{TMP}.MDB"});
    }

    void openFailureGoesBackToTheDialog()
    {
        const QString foreign = pathInDb("foreign.mdb");
        {
            QFile file(foreign);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database at all\n");
        }
        Dlg::answerPath(foreign);
        answer(Messages::Ok, "Database " + foreign + " is corrupt or is not");
        Dlg::answerCancel();
        Common::OpenDbDlg();

        QCOMPARE(Dlg::shown().size(), 2);
        QCOMPARE(Dlg::shown().at(1).file.fileName, db->path());
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!OpCancelled);
        QVERIFY(!form->busy);
        QCOMPARE(form->recent, QStringList{db->path()});
    }

    // A file refused by the opener in another folder leaves the folder later commands start from
    // (the next Open, Save As, Restore's target) at the database still in use.
    void failedOpenKeepsTheFolder()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString text = elsewhere.filePath("notes.mdb");
        {
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a text file\n");
        }
        Dlg::answerPath(text);
        answer(Messages::Ok, "Database " + text + " is corrupt or is not");
        Dlg::answerCancel();
        Common::OpenDbDlg();

        QCOMPARE(CurDbPath, db->path());
        QCOMPARE(LastDbDir, db->folder());
        QCOMPARE(Dlg::shown().size(), 2);
        QCOMPARE(Dlg::shown().at(1).file.folder, db->folder());
    }

    // A damaged file, or one that is no database of ours, chosen in the Open dialog: the opener's
    // message, the dialog again, and after its cancel the previous database. The chosen file is
    // left as it was and not held.
    void openDamagedFile_data() { FileHelpers::addDamageRows(); }
    void openDamagedFile()
    {
        QFETCH(FileHelpers::Damage, damage);
        const QString chosen = pathInDb("chosen.mdb");
        QVERIFY(FileHelpers::writeDamagedDatabase(chosen, damage));
        const QByteArray before = bytesOf(chosen);
        Dlg::answerPath(chosen);
        answer(Messages::Ok, "Database " + chosen + " is corrupt or is not a Varnolt database.");
        Dlg::answerCancel();
        Common::OpenDbDlg();

        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Exclamation);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!OpCancelled);
        QCOMPARE(form->recent, QStringList{db->path()});
        QCOMPARE(bytesOf(chosen), before);
        QVERIFY(!FileHelpers::isLocked(chosen));
    }

    void openWhileNewDbIsCurrent_cancelKeepsIt()
    {
        makeNewDb();
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window you must assign a file name");
        Dlg::answerCancel("Save File As");
        Common::OpenDbDlg();

        QCOMPARE(Dlg::shown().size(), 1); // no Open dialog
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(QFileInfo::exists(tmpDbPath()));
        QVERIFY(currentIsOpen());
    }

    void openWhileNewDbIsCurrent_discardThenCancel()
    {
        makeNewDb();
        answer(Messages::No, "Save new Database?");
        answer(Messages::Yes, "Are you sure you want to discard Database?");
        Dlg::answerCancel("Open File");
        Common::OpenDbDlg();

        QVERIFY(!QFileInfo::exists(tmpDbPath()));
        QCOMPARE(Dlg::shown().at(0).file.fileName, QString()); // nothing preset
        // The first recent entry becomes current again.
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
    }

    void openWhileNewDbIsCurrent_savedThenCancel()
    {
        makeNewDb();
        const QString named = pathInDb("named.mdb");
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window");
        Dlg::answerPath(named, "Save File As");
        Dlg::answerCancel("Open File");
        Common::OpenDbDlg();

        // The named copy is what a cancel goes back to; the deleted new database never is.
        QVERIFY(!QFileInfo::exists(tmpDbPath()));
        QCOMPARE(CurDbPath, named);
        QVERIFY(currentIsOpen());
        const Dialogs::Shown save = Dlg::shown().at(0);
        QCOMPARE(save.file.fileName, QStringLiteral("*.mdb"));
        QCOMPARE(save.file.folder, db->folder());
        QVERIFY(save.file.overwritePrompt);
    }

    void saveAsNamedDatabase()
    {
        const QByteArray before = bytesOf(db->path());
        const QString copy = pathInDb("copy.mdb");
        MODULE1::CloseDB(); // the file compare below reads it closed
        MODULE1::OpenDB();
        answer(Messages::Ok, "The 'Save Database As' function is required only to assign a "
                             "filename to a New Database.  A New Database is one which you "
                             "created in this session by using the 'File-Create New Database' "
                             "function.  The Current Database is saved as data is entered or "
                             "edited.  \n\nClick OK to create copy of Current Database");
        Dlg::answerPath(pathInDb("copy.txt"), "Save File As");
        answer(Messages::Ok, "Extension must be .MDB");
        Dlg::answerPath(copy, "Save File As");
        Common::SaveDbAs();

        QCOMPARE(Dlg::shown().at(0).file.fileName, db->path());
        QCOMPARE(Dlg::shown().at(1).file.fileName, pathInDb("copy.txt")); // the rejected name stays
        QCOMPARE(CurDbPath, copy);
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 2);
        QCOMPARE(LastDbDir, db->folder());
        QCOMPARE(form->recent, (QStringList{db->path(), copy}));
        QCOMPARE(form->statusText, "Current Transaction Database:  " + copy);
        QCOMPARE(bytesOf(db->path()), before);
    }

    void saveAsExplanationCancelled()
    {
        answer(Messages::Cancel, "The 'Save Database As' function");
        Common::SaveDbAs();
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(Dlg::shown().isEmpty());
    }

    void saveAsOntoItself()
    {
        const QByteArray before = bytesOf(db->path());
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerPath(QDir(db->folder()).filePath(QStringLiteral("./vn.mdb")));
        Common::SaveDbAs();
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(QDir(db->folder()).entryList(QDir::Files), QStringList{"vn.mdb"});
        QCOMPARE(bytesOf(db->path()).size(), before.size());
    }

    void saveAsNewDatabaseRemovesIt()
    {
        makeNewDb();
        const QString named = pathInDb("new.mdb");
        Dlg::answerPath(named, "Save File As"); // no explanation for the new database
        Common::SaveDbAs();
        QCOMPARE(CurDbPath, named);
        QVERIFY(currentIsOpen());
        QVERIFY(!QFileInfo::exists(tmpDbPath()));
        QCOMPARE(form->recent, (QStringList{db->path(), named}));
    }

    // Both dialogs that name the new database offer no name (never the work file's) and open in
    // the folder last chosen, or in the data folder while that was the hidden work folder.
    void newDatabaseDialogs_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("lastWasWorkFolder");
        QTest::newRow("save as, last folder") << true << false;
        QTest::newRow("save as, after the sample") << true << true;
        QTest::newRow("naming before open, last folder") << false << false;
        QTest::newRow("naming before open, after the sample") << false << true;
    }

    void newDatabaseDialogs()
    {
        QFETCH(bool, saveAs);
        QFETCH(bool, lastWasWorkFolder);
        const QString dataDir = pathInDb("data");
        QVERIFY(QDir().mkpath(dataDir));
        DataDir = dataDir;
        makeNewDb();
        if (lastWasWorkFolder)
            LastDbDir = Folders::userFolder();
        if (saveAs) {
            Dlg::answerCancel("Save File As");
            Common::SaveDbAs();
        } else {
            answer(Messages::Yes, "Save new Database?");
            answer(Messages::Ok, "In the next window you must assign a file name");
            Dlg::answerCancel("Save File As");
            Common::OpenDbDlg();
        }
        const Dialogs::Shown save = Dlg::shown().at(0);
        QCOMPARE(save.file.fileName, QStringLiteral("*.mdb"));
        QCOMPARE(save.file.folder, lastWasWorkFolder ? dataDir : db->folder());
        QVERIFY(Common::isNewDbCurrent());
    }

    void saveAsCancelledKeepsTheDatabase()
    {
        DataChanged = true;
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerCancel("Save File As");
        Common::SaveDbAs();
        // The compaction closed it; the cancel opens it again.
        QVERIFY(!DataChanged);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!form->busy);
    }

    void saveAsFailedCopyKeepsThePrevious_data()
    {
        QTest::addColumn<bool>("newDb");
        QTest::newRow("named") << false;
        QTest::newRow("new") << true;
    }
    void saveAsFailedCopyKeepsThePrevious()
    {
        QFETCH(bool, newDb);
        if (newDb)
            makeNewDb();
        else
            answer(Messages::Ok, "The 'Save Database As' function");
        const QString previous = CurDbPath;
        const QByteArray before = bytesOf(previous);
        const QString target = pathInDb("missing/folder/x.mdb");
        Dlg::answerPath(target, "Save File As");
        answer(Messages::Ok, "Error 76.  ");
        Common::SaveDbAs();

        QCOMPARE(CurDbPath, previous);
        QVERIFY(QFileInfo::exists(previous));
        QVERIFY(currentIsOpen());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(form->recent, QStringList{db->path()});
        if (!newDb)
            QCOMPARE(bytesOf(previous), before);
    }

    // Damage the look at open does not reach is found by the check of a copy, and the message
    // names the damaged database, not the copy: nothing is replaced, the database stays current.
    void saveAsOfADamagedDatabase()
    {
        const QByteArray damaged = damageUnseenAtOpen();
        QVERIFY(!damaged.isEmpty());
        const QString target = pathInDb("copy.mdb");
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerPath(target, "Save File As");
        answer(Messages::Ok, "Error 3343.  The database '" + db->path() + "' is damaged");
        Common::SaveDbAs();
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(bytesOf(db->path()), damaged);
    }

    void saveAsOntoADatabaseAnotherProgramHolds()
    {
        const QString held = makeOther(QStringLiteral("held.mdb"));
        const QByteArray before = bytesOf(held);
        // Another program's exclusive hold, as a second open file description of the file.
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerPath(held, "Save File As");
        answer(Messages::Ok, "Error 3045.  ");
        Common::SaveDbAs();
        ::close(fd);
        QCOMPARE(bytesOf(held), before);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
    }

    void saveAsFromASecondInstance()
    {
        // Another instance holds the file and keeps writing; this one has it as its current
        // database (its own open of it was refused).
        const QString other = makeOther(QStringLiteral("other.mdb"));
        DaoHelpers::DatabaseHolder writer;
        QCOMPARE(writer.start(other, true), QByteArray("held"));
        QTest::qWait(100);
        MODULE1::CloseDB();
        CurDbPath = other;
        const QString copy = pathInDb("copy.mdb");
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerPath(copy, "Save File As");
        // Told once: no database was open, and none is opened again to say the same.
        answer(Messages::Ok, "Error 3045.  Couldn't use '" + other + "'; file already in use.");
        Common::SaveDbAs();
        QCOMPARE(Messages::Test::shownTexts().size(), 2);
        QVERIFY(writer.release());

        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(CurDbPath, other);
        QCOMPARE(form->recent, QStringList{db->path()});
        QCOMPARE(dao::repairDatabase(other), dao::RepairResult::Intact);
    }

    void noWriteThroughAPlantedLink_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("the compaction's backup") << false;
        QTest::newRow("a Save As target") << true;
    }
    void noWriteThroughAPlantedLink()
    {
        QFETCH(bool, saveAs);
        // A shared folder with the sticky bit, as /tmp is; the database lives in it.
        const QString shared = pathInDb("shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QString database = QDir(shared).filePath("vn.mdb");
        MODULE1::CloseDB();
        dao::copyDatabase(db->path(), database);
        // One of the user's own files, and a link to it under the name the command writes,
        // planted by another user where this machine lets the test be one (as root).
        const QString mine = pathInDb("mine.txt");
        {
            QFile file(mine);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("my own file");
        }
        const QString planted =
            saveAs ? QDir(shared).filePath("copy.mdb") : Common::backupPathOf(database);
        QVERIFY(QFile::link(mine, planted));
        if (::geteuid() == 0)
            QVERIFY(::lchown(QFile::encodeName(planted).constData(), 65534, 65534) == 0);

        CurDbPath = database;
        MODULE1::OpenDB();
        if (saveAs) {
            answer(Messages::Ok, "The 'Save Database As' function");
            Dlg::answerPath(planted, "Save File As");
            Common::SaveDbAs();
            QCOMPARE(CurDbPath, planted);
            MODULE1::CloseDB();
        } else {
            DataChanged = true;
            Common::CompactDb(QStringLiteral("Tran"));
            QVERIFY(!DataChanged);
        }
        // The link itself was replaced by the copy; the file it named is untouched.
        QCOMPARE(bytesOf(mine), QByteArray("my own file"));
        QVERIFY(!QFileInfo(planted).isSymLink());
        QCOMPARE(rowsIn(planted, "NameInfo"), 2);
    }

    void fileThatCannotBeReplacedOrDeleted_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("the new database after its copy") << true;
        QTest::newRow("the compaction's backup") << false;
    }
    void fileThatCannotBeReplacedOrDeleted()
    {
        // Another user's file in a sticky folder cannot be deleted or replaced; an immutable
        // folder stands in for it, since the tests may run as root.
        QFETCH(bool, saveAs);
        const QString named = pathInDb("named.mdb");
        QString locked;
        if (saveAs) {
            makeNewDb();
            locked = Folders::userFolder();
        } else {
            locked = pathInDb("locked");
            QVERIFY(QDir().mkdir(locked));
            MODULE1::CloseDB();
            dao::copyDatabase(db->path(), QDir(locked).filePath("vn.mdb"));
            CurDbPath = QDir(locked).filePath("vn.mdb");
            MODULE1::OpenDB();
        }
        const QString database = CurDbPath;
        if (!setImmutable(locked, true))
            QSKIP("The file system here cannot make a folder immutable.");
        const auto unlock = qScopeGuard([&] { setImmutable(locked, false); });
        const QByteArray before = bytesOf(database);
        if (saveAs) {
            Dlg::answerPath(named, "Save File As");
            answer(Messages::Ok, "Error 70.  Permission denied: delete '" + database + "'");
            Common::SaveDbAs();
            // The copy is made and current; the failed delete was told.
            QCOMPARE(CurDbPath, named);
            QVERIFY(currentIsOpen());
        } else {
            DataChanged = true;
            answer(Messages::Ok, "Compact error.  Permission denied: create a file beside '" +
                                     Common::backupPathOf(database) + "'");
            Common::CompactDb(QStringLiteral("Tran"));
            QVERIFY(DataChanged);
        }
        QVERIFY(QFileInfo::exists(database));
        QCOMPARE(bytesOf(database), before);
    }

    void filesArePrivateWhateverTheUmask()
    {
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
        // The per-user folder exists with wider rights than it should have.
        const QString user = Folders::userFolder();
        QVERIFY(::chmod(QFile::encodeName(user).constData(), 0755) == 0);
        const QString chosen = db->folder();
        QVERIFY(::chmod(QFile::encodeName(chosen).constData(), 0755) == 0);
        const auto modeOf = [](const QString &path) {
            struct stat st;
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
        };

        makeNewDb();
        QCOMPARE(modeOf(user), 0700u);
        QCOMPARE(modeOf(tmpDbPath()), 0600u);
        const QString named = pathInDb("named.mdb");
        Dlg::answerPath(named, "Save File As");
        Common::SaveDbAs();
        QCOMPARE(CurDbPath, named);
        QCOMPARE(modeOf(named), 0600u);
        DataChanged = true;
        Common::CompactDb(QStringLiteral("Tran"));
        QCOMPARE(modeOf(named), 0600u);
        QCOMPARE(modeOf(Common::backupPathOf(named)), 0600u);
        // The folder the user chose is left as it was.
        QCOMPARE(modeOf(chosen), 0755u);
    }

    void fullDisk_data() { FileHelpers::SmallDisk::addRows(); }
    void fullDisk()
    {
        QFETCH(bool, mounted);
        FileHelpers::SmallDisk disk(mounted, 512 * 1024, pathInDb("full"));
        if (!disk.isUsable())
            QSKIP("No file system can be mounted here; the injected failure stands in.");
        const QString userBefore = Folders::userFolder();
        const auto restoreUser = qScopeGuard([&] { Folders::setUserFolderForTest(userBefore); });
        const QString folder = disk.path();
        Folders::setUserFolderForTest(QDir(folder).filePath("user"));
        const QString user = Folders::userFolder();
        QVERIFY(disk.leaveFree(16 * 1024));

        // A new database that does not fit: no file is left, and the message says why.
        answer(Messages::Ok, "Could not create database.  Disk Full - free up disk space on " +
                                 user + " and try again.");
        MODULE2::NewDB();
        QVERIFY(OpCancelled);
        OpCancelled = false;
        QCOMPARE(QDir(user).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(currentIsOpen());
        QCOMPARE(CurDbPath, db->path());

        // A Save As copy that fills the disk: the source stays current and whole.
        const QString target = QDir(folder).filePath("copy.mdb");
        answer(Messages::Ok, "The 'Save Database As' function");
        Dlg::answerPath(target, "Save File As");
        answer(Messages::Ok, "Disk Full - cannot save file as " + target);
        Common::SaveDbAs();
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 2);
    }

    // The notice before the name is chosen advises the default database's name, the one the
    // program opens by itself at start-up (it advised 'pf.mdb', which nothing opens).
    void saveNewDbNoticeNamesTheDefault()
    {
        makeNewDb();
        int command = 0;
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window you must assign a file name to the new "
                             "database.  The file name must have an extension of '.mdb'.  If "
                             "this is your only database, you should name it 'vn.mdb'.");
        Dlg::answerCancel();
        Common::SaveNewDb(command);
        QCOMPARE(Messages::Test::shown().at(1).icon, Messages::Information);
        QVERIFY(Common::isNewDbCurrent());
    }

    void saveNewDbFailedCopyAsksAgain()
    {
        makeNewDb();
        int command = 17;
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window");
        Dlg::answerPath(pathInDb("missing/x.mdb"));
        answer(Messages::Ok, "Error 76.  ");
        answer(Messages::Ok, "In the next window");
        Dlg::answerPath(pathInDb("{TMP}.MDB"));
        answer(Messages::Ok, "The file name {TMP}.MDB is reserved");
        answer(Messages::Ok, "In the next window");
        Dlg::answerCancel();
        Common::SaveNewDb(command);

        QCOMPARE(command, 0);
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(QFileInfo::exists(tmpDbPath()));
        QVERIFY(currentIsOpen());
    }

    void saveNewDbCommandChangesOnlyOnCancel_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("afterCancel");
        QTest::newRow("new") << 0 << 1;
        QTest::newRow("open") << 1 << 0;
        QTest::newRow("recent") << 9 << 0;
        QTest::newRow("sample") << 13 << 0;
        QTest::newRow("exit") << 17 << 0;
    }
    void saveNewDbCommandChangesOnlyOnCancel()
    {
        QFETCH(int, command);
        QFETCH(int, afterCancel);
        makeNewDb();
        int cancelled = command;
        answer(Messages::No, "Save new Database?");
        answer(Messages::No, "Are you sure you want to discard Database?");
        answer(Messages::Ok, "In the next window");
        Dlg::answerCancel();
        Common::SaveNewDb(cancelled);
        QCOMPARE(cancelled, afterCancel);

        int saved = command;
        const QString named = pathInDb("saved.mdb");
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window");
        Dlg::answerPath(named);
        Common::SaveNewDb(saved);
        QCOMPARE(saved, command);
        QCOMPARE(CurDbPath, named);
        // Open in the new database's place: what a command that fails later puts back.
        QVERIFY(currentIsOpen());
        QVERIFY(FileCopy::sameFile(TranDb.path(), named));
        MODULE1::CloseDB();
        QCOMPARE(rowsIn(named, "NameInfo"), 0);
        QVERIFY(!QFileInfo::exists(tmpDbPath()));
    }

    void compactionKeepsEveryRowAndABackup()
    {
        for (int i = 0; i < 200; ++i)
            db->addTran("BBB", "2023-01-01", "D", QString::number(i));
        TranDb.execute(QStringLiteral("DELETE FROM Portf WHERE [Cash] < ?"),
                       {Currency::fromUnits(100)});
        MODULE1::CloseDB();
        const QByteArray before = bytesOf(db->path());
        const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(db->path(), privateFile));
        MODULE1::OpenDB();
        DataChanged = true;

        Common::CompactDb(QStringLiteral("Tran"));

        QVERIFY(!TranDb.isOpen());
        QVERIFY(!DataChanged);
        const QString backup = pathInDb("vn.BAK");
        QCOMPARE(Common::backupPathOf(db->path()), backup);
        // The backup is the file of before, page for page.
        QCOMPARE(QFileInfo(backup).size(), before.size());
        QCOMPARE(rowsIn(backup, "Portf"), 103);
        QVERIFY(QFileInfo(db->path()).size() < before.size());
        QCOMPARE(rowsIn(db->path(), "Portf"), 103);
        QCOMPARE(rowsIn(db->path(), "NameInfo"), 2);
        // No work file is left beside it.
        QCOMPARE(QDir(db->folder()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"vn.BAK", "vn.mdb"}));
        // The compacted file and the backup are as private as the database was.
        QCOMPARE(QFile::permissions(db->path()) & 0x7077, privateFile);
        QCOMPARE(QFile::permissions(backup) & 0x7077, privateFile);
    }

    void compactionOfTheNewDatabaseDoesNothing()
    {
        makeNewDb();
        DataChanged = true;
        Common::CompactDb(QStringLiteral("Tran"));
        QVERIFY(currentIsOpen());
        QVERIFY(DataChanged);
        QVERIFY(!QFileInfo::exists(Common::backupPathOf(tmpDbPath())));
    }

    void failedCompactionLeavesTheFile_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder in the backup's place") << "folder"
                                                        << "Compact error.  ";
        QTest::newRow("another program holds the file")
            << "holder"
            << "Compact error.  Couldn't use '<db>'; file already in use.";
        QTest::newRow("the disk fills up")
            << "full"
            << "Insufficient disk space on drive <folder> to compact database.";
    }
    void failedCompactionLeavesTheFile()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, message);
        message.replace("<db>", db->path()).replace("<folder>", db->folder());
        const QString backup = Common::backupPathOf(db->path());
        MODULE1::CloseDB();
        const QByteArray before = bytesOf(db->path());
        DaoHelpers::DatabaseHolder holder;
        if (obstacle == "folder") {
            QVERIFY(QDir().mkpath(backup));
        } else {
            QFile old(backup);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the backup of before");
        }
        if (obstacle == "holder") {
            // Another instance that keeps writing into the file.
            QCOMPARE(holder.start(db->path(), true), QByteArray("held"));
            QTest::qWait(100);
        }
        if (obstacle == "full")
            FileCopy::Test::setWriteLimit(1000);
        CurDbPath = db->path();
        DataChanged = true;
        answer(Messages::Ok, message);
        Common::CompactDb(QStringLiteral("Tran"));
        FileCopy::Test::setWriteLimit(-1);
        if (obstacle == "holder") {
            QVERIFY(holder.release());
            // Refused before anything was replaced; the other instance's rows are all there.
            QCOMPARE(bytesOf(backup), QByteArray("the backup of before"));
            QVERIFY(rowsIn(db->path(), "Churn") > 0);
            QCOMPARE(dao::repairDatabase(db->path()), dao::RepairResult::Intact);
        } else {
            QCOMPARE(bytesOf(db->path()), before);
        }
        if (obstacle == "folder")
            QVERIFY(QDir(backup).removeRecursively());

        QVERIFY(DataChanged);
        QVERIFY(!TranDb.isOpen()); // closed in every case; callers reopen
        // No work file is left beside it.
        QCOMPARE(QDir(db->folder()).entryList(QDir::Files | QDir::Hidden).filter("vn.mdb"),
                 QStringList{"vn.mdb"});
    }

    void repairOfADamagedFile()
    {
        const QByteArray damaged = damageUnseenAtOpen();
        QVERIFY(!damaged.isEmpty());
        Common::RepairDb(QStringLiteral("Tran"));

        QVERIFY(!OpCancelled);
        QVERIFY(!TranDb.isOpen());
        // The backup holds the damaged file as it was, not the repaired one.
        QCOMPARE(bytesOf(Common::backupPathOf(db->path())), damaged);
        QCOMPARE(rowsIn(db->path(), "NameInfo"), 2);
        const qint64 kept = rowsIn(db->path(), "Portf");
        QVERIFY2(kept > 2000 && kept < 3003, qPrintable(QString::number(kept)));
        MODULE1::OpenDB();
        QVERIFY(!OpCancelled);
        QVERIFY(bytesOf(db->path()) != damaged);
    }

    // Damage the look at open does not reach is found before a compaction (the check of the
    // backup copy, whose message names the database itself): the file is neither compacted nor
    // copied over the backup.
    void compactionRefusesADamagedFile()
    {
        const QString backup = Common::backupPathOf(db->path());
        const QByteArray damaged = damageUnseenAtOpen();
        QVERIFY(!damaged.isEmpty());
        {
            QFile file(backup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the backup of before");
        }
        DataChanged = true;
        answer(Messages::Ok, "Compact error.  The database '" + db->path() + "' is damaged");
        Common::CompactDb(QStringLiteral("Tran"));
        QCOMPARE(bytesOf(db->path()), damaged);
        QCOMPARE(bytesOf(backup), QByteArray("the backup of before"));
        QVERIFY(DataChanged);
        QVERIFY(!TranDb.isOpen());
    }

    void repairThatFails()
    {
        MODULE1::CloseDB();
        QVERIFY(FileHelpers::damageHeader(db->path()));
        // Told once: no database was open, and none is opened again to say it is corrupt.
        answer(Messages::Ok, "Varnolt cannot repair " + db->path() + ".");
        Common::RepairDb(QStringLiteral("Tran"));
        QCOMPARE(Messages::Test::shownTexts().size(), 1);
        QVERIFY(OpCancelled);
        QCOMPARE(Messages::Test::shown().at(0).icon, Messages::NoIcon);
        QCOMPARE(CurDbPath, db->path());
    }

    // A command that closed the database fails, and the database cannot be put back (removed or
    // damaged while it was closed): the user reads the command's failure first, then, once, why
    // the database could not be opened again (only a damaged file is called corrupt) and which
    // database is open now: the first recent file that opens, else a new one.
    void keeperThatCannotPutBackTellsWhatIsTrue_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("recentOther");
        QTest::newRow("removed, a recent file") << true << true;
        QTest::newRow("removed, no other recent file") << true << false;
        QTest::newRow("damaged, a recent file") << false << true;
    }
    void keeperThatCannotPutBackTellsWhatIsTrue()
    {
        QFETCH(bool, removed);
        QFETCH(bool, recentOther);
        const QString other = makeOther(QStringLiteral("other.mdb"));
        if (recentOther)
            form->recent.append(other);
        const QString path = db->path();
        const QString why = removed ? QStringLiteral(" was not found")
                                    : QStringLiteral(" is corrupt or is not a Varnolt database");
        const QString state = recentOther ? "Database " + other + " is open instead."
                                          : QStringLiteral("A new database is open instead.");
        answer(Messages::Ok, "the step broke");
        answer(Messages::Ok,
               "Database " + path + why + ", so it could not be opened again.  " + state);
        QVERIFY(!EventGuard::run([&] {
            MODULE1::CurrentDbKeeper keeper;
            MODULE1::CloseDB();
            if (removed)
                QVERIFY(FileCopy::removeFile(path));
            else
                QVERIFY(FileHelpers::damageHeader(path));
            throw std::runtime_error("the step broke");
        }));
        QCOMPARE(Messages::Test::shownTexts().size(), 2);
        QVERIFY(currentIsOpen());
        QCOMPARE(CurDbPath, recentOther ? other : tmpDbPath());
        if (!removed)
            QVERIFY(!FileHelpers::isLocked(path));
        MODULE1::CloseDB();
        FileCopy::removeFile(tmpDbPath());
    }

    void restoreAfterCancel()
    {
        // A named database current: the given path becomes current again.
        const QString other = makeOther(QStringLiteral("other.mdb"));
        CurDbPath = other;
        Common::RestoreCurDb(db->path(), 2);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(form->statusText, "Current Transaction Database:  " + db->path());

        // The new database current: only the Open command goes back to the first recent entry.
        makeNewDb();
        Common::RestoreCurDb(other, 2);
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(currentIsOpen());
        Common::RestoreCurDb(other, 1);
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());

        // A discarded new database and no recent entry: a fresh new database, never a missing
        // file.
        makeNewDb();
        MODULE1::CloseDB();
        QVERIFY(QFile::remove(tmpDbPath()));
        form->recent.clear();
        Common::RestoreCurDb(tmpDbPath(), 1);
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(currentIsOpen());
    }

    void recentFilesInOrderWithoutDuplicates()
    {
        form->recent.clear();
        const QString other = makeOther(QStringLiteral("other.mdb"));
        const QString upper = makeOther(QStringLiteral("VN.MDB")); // another file on Linux
        for (const QString &path : {db->path(), other, QDir(db->folder()).filePath("./vn.mdb"),
                                    other, upper, tmpDbPath()}) {
            CurDbPath = path;
            Common::AddMruEntry();
        }
        QCOMPARE(form->recent, (QStringList{db->path(), other, upper}));
    }
};

int main(int argc, char **argv)
{
    if (const auto code = DaoHelpers::DatabaseHolder::runIfHolder(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestFileCommands test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filecommands.moc"
