// Program start-up as a user meets it: the first and second run, the recovery dialogue for every
// way the default database can fail to open, the placement of the last run, and the way out.
#include "app/state.h"
#include "shell/dazmain.h"
#include "shell/initandrun.h"
#include "shell/placement.h"
#include "support/allstate.h"

#include "db/commondb.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/ui/guardedapp.h"
#include "platform/ui/screen.h"
#include "platform/uiscript.h"
#include "report/ui/rpttitle.h"
#include "shell/newdbnotice.h"
#include "support/daohelpers.h"
#include "support/filehelpers.h"
#include "support/helptext.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMoveEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using FileHelpers::bytesOf;
using Messages::Test::answer;

namespace {
const QString NotFound =
    QStringLiteral("Transaction data file vn.mdb not found; will create empty vn.mdb.");
const QString CreateQuestion = QStringLiteral("Do you want to create a new empty database?");
const QString Corrupt =
    QStringLiteral("Database vn.mdb is corrupted or is not a Varnolt database.  ");
const QString CannotRepair = QStringLiteral("Varnolt cannot repair database.");
const QString WhatsNew =
    QStringLiteral("Do you want to review a summary of changes and new features in version 1?");
} // namespace

// Child mode of this program: --start-under-limit <folder> <bytes> starts the program as its
// main does, in `folder` as the data and per-user folder, with every file it writes limited to
// `bytes` (ulimit -f) and the limit's signal as a shell hands it to a program: at its default,
// which ends the process. (The test runs under the program's application object, and an ignored
// signal stays ignored across exec.) Then, as the user goes on, the File menu is opened, Open
// Database cancelled and Exit chosen. Every box gets its safe answer; their texts are printed, one
// a line, then what the user saw of the commands.
int startUnderLimit(int argc, char **argv)
{
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    limit.rlim_cur = rlim_t(QByteArray(argv[3]).toLongLong());
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    Ui::GuardedApplication app(argc, argv);
    TestEnv::isolate();
    Folders::setUserFolderForTest(QString::fromLocal8Bit(argv[2]));
    UiScript::setFailureHandler([](const QString &) {});
    std::unique_ptr<DAZMain> main = InitAndRun::Main();
    QStringList seen;
    if (main) {
        QMenu *file = main->mnuMenu[0];
        file->popup(main->mapToGlobal(QPoint(0, 0)));
        seen << (file->isVisible() ? "File menu shown" : "File menu not shown");
        Dialogs::Test::answerCancel();
        main->mnuFile.at(1)->trigger();
        file->hide();
        seen << main->statusText();
        main->mnuFile.last()->trigger();
        seen << (InitAndRun::programEnded() ? "Program ended" : "Program running");
    }
    for (const QString &text : Messages::Test::shownTexts() + seen)
        std::cout << text.toStdString() << std::endl;
    if (main) {
        main->Exiting = true;
        main.reset();
    }
    MODULE1::CloseDB();
    return 0;
}

// A window manager that frames a window some time after it shows, as a stacking one under X
// does: the window shows without a frame, and frame() gives it one and tells it of the move.
void frameLater(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, false);
    window->show();
    QWindow *handle = window->windowHandle();
    handle->destroy();
    handle->create();
    handle->setVisible(true);
    QMoveEvent moved(window->pos(), window->pos());
    QCoreApplication::sendEvent(window, &moved);
}

class TestStartUp : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_user;
    std::unique_ptr<DAZMain> m_main;

    QString vnPath() const { return m_user->filePath(QStringLiteral("vn.mdb")); }

    // One start of the program; the main window stays for the test to look at.
    void start()
    {
        m_main.reset();
        resetAllState();
        m_main = InitAndRun::Main();
    }

    // A settings store as a run before this one left it.
    static void notFirstRun() { Settings::saveSetting("DAZMainHeight", "3000"); }

    // A complete empty database made the way the program makes one, copied to path.
    void makeDatabase(const QString &path)
    {
        MODULE2::NewDB();
        MODULE1::CloseDB();
        QVERIFY(QFile::copy(CurDbPath, path));
        QFile::remove(CurDbPath);
    }

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QStringList dataFiles() const
    {
        return QDir(m_user->path()).entryList({"*.mdb", "*.MDB"}, QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }

    void init()
    {
        m_user = std::make_unique<QTemporaryDir>();
        Folders::setUserFolderForTest(m_user->path());
        TestEnv::freshSettings();
    }

    void cleanup()
    {
        if (m_main) {
            m_main->Exiting = true;
            m_main.reset();
        }
        MODULE1::CloseDB();
        TestEnv::checkUiScripts();
    }

    // A first run in an empty data folder makes the default database without a word, starts
    // adding a portfolio, and leaves the what's-new question to the second run.
    void firstAndSecondRun()
    {
        start();
        QVERIFY(Messages::Test::shown().isEmpty());
        QVERIFY(m_main->isVisible());
        QVERIFY(QFile::exists(vnPath()));
        QCOMPARE(CurDbPath, vnPath());
        QCOMPARE(m_main->statusText(), "Current Database:  " + vnPath());
        QCOMPARE(FuncMode.text(), Mode::PFAdd.toString());
        QCOMPARE(CurPfID, QStringLiteral("   "));
        QCOMPARE(m_main->recentFiles(), QStringList{vnPath()});
        QCOMPARE(Settings::getSetting("Version", "none"), QStringLiteral("none"));

        // Leaving saves the placement, which makes the next run no first run, and removes the
        // work copy the new database was made in.
        m_main->close();
        QVERIFY(InitAndRun::programEnded());
        QVERIFY(!m_main->isVisible());
        QVERIFY(Settings::getSetting("DAZMainHeight") != QString());
        QVERIFY(!QFile::exists(Folders::userFile("{TMP}.MDB")));

        answer(Messages::No, WhatsNew);
        start();
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown()[0].buttons, Messages::YesNo);
        QCOMPARE(Messages::Test::shown()[0].icon, Messages::NoIcon);
        QCOMPARE(Settings::getSetting("Version"), QStringLiteral("1"));
        m_main->close();

        start();
        QCOMPARE(Messages::Test::shown().size(), 1);
    }

    // Under a limit on the size of the files the program may write (ulimit -f), a first start in
    // an empty data folder cannot make the default database: it says so as of a full disk, goes
    // on with no database open, and leaves no work file or journal behind. The user's ways out
    // are there, with no other box: the File menu opens, Open Database cancelled leaves no
    // database open, Exit ends the program (every opening of the menu tried to put back the
    // database that had never been open and told of it in place of the menu). The limit's signal
    // ended the program there without a word (exit 153), leaving ".{TMP}.MDB.<random>.new" and
    // its journal; the message, where the signal was ignored, said nothing of the room. No data
    // file is left: neither a database nor a work file nor a journal.
    void startUnderAFileSizeLimit()
    {
        QProcess child;
        // The new database takes 90,112 bytes; 40 KB stops it half made.
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--start-under-limit"), m_user->path(), QString::number(40 << 10)});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QStringList told =
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(told, (QStringList{QStringLiteral("Could not create database.  Disk Full - free "
                                                   "up disk space on %1 and try again.")
                                        .arg(m_user->path()),
                                    "File menu shown", "No database is open.", "Program ended"}));
        QCOMPARE(
            QDir(m_user->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .filter(QStringLiteral(".mdb"), Qt::CaseInsensitive),
            QStringList());
    }

    // A first run is a first run as long as the placement and the printer font are unset (or
    // "NotSet"), unless the default database already holds a portfolio.
    void firstRunTest_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("portfolio");
        QTest::addColumn<bool>("asked");
        QTest::newRow("NotSet, empty database") << "NotSet" << false << false;
        QTest::newRow("NotSet, database with a portfolio") << "NotSet" << true << true;
        QTest::newRow("placement saved") << "3000" << false << true;
    }
    void firstRunTest()
    {
        QFETCH(QString, height);
        QFETCH(bool, portfolio);
        QFETCH(bool, asked);
        Settings::saveSetting("DAZMainHeight", height);
        Settings::saveSetting("FontName", "NotSet");
        makeDatabase(vnPath());
        if (portfolio) {
            CurDbPath = vnPath();
            MODULE1::OpenDBBasic();
            MODULE2::AddNameRec("ABC");
            MODULE1::CloseDB();
        }
        if (asked)
            answer(Messages::Yes, WhatsNew);
        start();
        QCOMPARE(Settings::getSetting("Version", "none"), asked ? "1" : "none");
        QCOMPARE(FuncMode.text(), portfolio ? QString() : Mode::PFAdd.toString());
    }

    // Every way the default database can fail to open, with the user's answers. The answers are
    // "box <answer> <text>" and "open <file name>" or "open cancel" for the open dialog.
    void recovery_data()
    {
        QTest::addColumn<QString>("fixture"); // missing, damaged, foreign, locked
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("current"); // the database open afterwards; "" none
        QTest::addColumn<QString>("kept");    // where the unopened vn.mdb went; "" nowhere
        QTest::addColumn<bool>("ended");

        QTest::newRow("missing, OK") << "missing" << QStringList{"box Ok " + NotFound} << "vn.mdb"
                                     << "" << false;
        QTest::newRow("missing, Cancel, cancel, Yes")
            << "missing"
            << QStringList{"box Cancel " + NotFound, "open cancel", "box Yes " + CreateQuestion}
            << "vn.mdb"
            << "" << false;
        QTest::newRow("missing, Cancel, cancel, No, cancel, Cancel")
            << "missing"
            << QStringList{"box Cancel " + NotFound, "open cancel", "box No " + CreateQuestion,
                           "open cancel", "box Cancel " + CreateQuestion}
            << ""
            << "" << true;
        QTest::newRow("missing, another database")
            << "missing"
            << QStringList{"box Cancel " + NotFound, "open other.accdb",
                           "box Ok Extension must be .MDB", "open other.mdb"}
            << "other.mdb"
            << "" << false;
        QTest::newRow("damaged, repair fails, new database")
            << "damaged"
            << QStringList{"box Yes " + Corrupt, "box Ok Varnolt cannot repair /", "open cancel",
                           "box Yes " + CreateQuestion, "box Ok vn-unopened.mdb"}
            << "vn.mdb"
            << "vn-unopened.mdb" << false;
        QTest::newRow("foreign, no repair, another database")
            << "foreign" << QStringList{"box No " + Corrupt, "open other.MDB"} << "other.MDB"
            << "" << false;
        QTest::newRow("foreign, no repair, exit")
            << "foreign"
            << QStringList{"box No " + Corrupt, "open cancel", "box Cancel " + CreateQuestion} << ""
            << "" << true;
        QTest::newRow("folder in its place")
            << "folder"
            << QStringList{"box No " + Corrupt, "open cancel", "box Yes " + CreateQuestion,
                           "box Ok vn-unopened.mdb"}
            << "vn.mdb"
            << "vn-unopened.mdb" << false;
        QTest::newRow("locked") << "locked" << QStringList{"box Ok already in use", "open cancel"}
                                << ""
                                << "" << false;
    }
    void recovery()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, script);
        QFETCH(QString, current);
        QFETCH(QString, kept);
        QFETCH(bool, ended);
        notFirstRun();
        Settings::saveSetting("Version", "1");
        makeDatabase(m_user->filePath("other.mdb"));
        QFile::copy(m_user->filePath("other.mdb"), m_user->filePath("other.MDB"));
        QByteArray original;
        if (fixture == "damaged") {
            // Our database with its first page overwritten.
            makeDatabase(vnPath());
            QFile f(vnPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, '\0'));
        } else if (fixture == "foreign") {
            writeBytes(vnPath(), QByteArray("Dear diary,\n").repeated(400));
        } else if (fixture == "folder") {
            QVERIFY(QDir(m_user->path()).mkdir("vn.mdb"));
        } else if (fixture == "locked") {
            makeDatabase(vnPath());
        }
        original = bytesOf(vnPath());

        DaoHelpers::DatabaseHolder holder;
        if (fixture == "locked")
            QCOMPARE(holder.start(vnPath()), QByteArray("held"));
        for (const QString &step : script) {
            const QString kind = step.section(' ', 0, 0);
            const QString arg = step.section(' ', 1, 1);
            const QString rest = step.section(' ', 2);
            if (kind == "box") {
                static const QHash<QString, Messages::Answer> answers = {
                    {"Ok", Messages::Ok},
                    {"Cancel", Messages::Cancel},
                    {"Yes", Messages::Yes},
                    {"No", Messages::No}};
                answer(answers.value(arg), rest);
            } else if (arg == "cancel") {
                Dialogs::Test::answerCancel();
            } else {
                Dialogs::Test::answerPath(m_user->filePath(arg));
            }
        }
        start();
        if (fixture == "locked") {
            QVERIFY(holder.release());
            QVERIFY(m_main->Exiting);
        }

        QCOMPARE(InitAndRun::programEnded(), ended);
        QCOMPARE(m_main->isVisible(), !ended);
        if (!current.isEmpty()) {
            QCOMPARE(CurDbPath, m_user->filePath(current));
            QCOMPARE(m_main->statusText(), "Current Database:  " + CurDbPath);
        }
        if (!original.isEmpty()) {
            // What could not be opened is never lost: it stays where it was or is kept aside.
            QCOMPARE(bytesOf(kept.isEmpty() ? vnPath() : m_user->filePath(kept)), original);
        }
        if (kept.isEmpty())
            QVERIFY(!QFile::exists(m_user->filePath("vn-unopened.mdb")));
        else
            QVERIFY(QFileInfo::exists(m_user->filePath(kept)));
        // A repair works on the file after keeping it as it was.
        if (script.first().startsWith("box Yes " + Corrupt))
            QCOMPARE(bytesOf(m_user->filePath("vn.BAK")), original);
        if (ended && fixture == "missing")
            QVERIFY(!QFile::exists(vnPath()));
        // A new default database is a working one.
        if (current == "vn.mdb") {
            QVERIFY(bytesOf(vnPath()) != original);
            dao::Database::open(vnPath());
        }
        // Each box of the dialogue with its buttons and icon.
        struct Look
        {
            QString text;
            Messages::Buttons buttons;
            Messages::Icon icon;
        };
        const QList<Look> looks = {
            {NotFound, Messages::OkCancel, Messages::NoIcon},
            {CreateQuestion, Messages::YesNoCancel, Messages::NoIcon},
            {Corrupt, Messages::YesNo, Messages::Information},
            {CannotRepair, Messages::OkOnly, Messages::Information},
            {"Extension must be .MDB", Messages::OkOnly, Messages::Exclamation}};
        // A file in use: the engine's text, and (afterwards, from the opener) the same text again.
        if (fixture == "locked") {
            QCOMPARE(Messages::Test::shown().first().buttons, Messages::OkOnly);
            QCOMPARE(Messages::Test::shown().first().icon, Messages::Critical);
        }
        for (const Messages::Box &box : Messages::Test::shown()) {
            QCOMPARE(box.title, QStringLiteral("Varnolt"));
            for (const Look &look : looks) {
                if (box.text.contains(look.text) && !box.text.startsWith("Database /")) {
                    QCOMPARE(box.buttons, look.buttons);
                    QCOMPARE(box.icon, look.icon);
                }
            }
        }
        // The open dialog starts in the data folder and shows database files.
        for (const Dialogs::Shown &d : Dialogs::Test::shown()) {
            if (d.file.filter.contains("(*.mdb)")) {
                QCOMPARE(d.file.folder, m_user->path());
                QVERIFY(d.file.mustExist);
            }
        }
    }

    // The new default database cannot be made (its first table refused), on a first run and
    // from the recovery dialogue: the user is told once that it could not be made, the status
    // bar says that no database is open, and no file is left in the data folder. The start went
    // on to put the file never made in place ("Error 3024.  Could not find file '.../vn.mdb'.")
    // and left the status bar empty.
    void newDatabaseRefusedAtStart_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QStringList>("script"); // answers before the refusal, as recovery's
        QTest::newRow("first run") << true << QStringList{};
        QTest::newRow("missing, OK") << false << QStringList{"box Ok " + NotFound};
        QTest::newRow("missing, Cancel, cancel, Yes")
            << false
            << QStringList{"box Cancel " + NotFound, "open cancel", "box Yes " + CreateQuestion};
    }
    void newDatabaseRefusedAtStart()
    {
        QFETCH(bool, firstRun);
        QFETCH(QStringList, script);
        if (!firstRun) {
            notFirstRun();
            Settings::saveSetting("Version", "1");
        }
        for (const QString &step : script) {
            if (step == "open cancel")
                Dialogs::Test::answerCancel();
            else
                answer(step.section(' ', 1, 1) == "Ok"       ? Messages::Ok
                       : step.section(' ', 1, 1) == "Cancel" ? Messages::Cancel
                                                             : Messages::Yes,
                       step.section(' ', 2));
        }
        answer(Messages::Ok, "Could not create database");
        const FileHelpers::RefusedStep refused("table");
        start();
        FileHelpers::RefusedStep::lift();
        QCOMPARE(refused.reached(), 1);
        const QStringList told = Messages::Test::shownTexts();
        QCOMPARE(told.size(), script.size() - int(script.count("open cancel")) + 1);
        QCOMPARE(told.last(),
                 "Could not create database in Varnolt's work folder " + m_user->path() + ".");
        QVERIFY(!InitAndRun::programEnded());
        QVERIFY(m_main->isVisible());
        QVERIFY(!TranDb.isOpen());
        QCOMPARE(m_main->statusText(), QStringLiteral("No database is open."));
        QCOMPARE(
            QDir(m_user->path())
                .entryList({"*.mdb", "*.MDB", "*{TMP}*", "*-journal"}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    // After a start that could not make the default database, every command of the File menu
    // runs as it should with no database open, the disk still full or room made since: the menu
    // opens, Open's dialog cancelled leaves none open, Set Data Path opens its panel, Create New
    // Database makes one where there is room and says once that it cannot where there is none,
    // Backup, Restore and Make Anonymous Database open their window, Load Sample Data opens the
    // sample, a related product's import offers its file, and Exit ends the program. The one box
    // is the start's. Every opening of the menu tried to
    // put back the default database that had never been open: by turns "Could not create
    // database" and "... was not found, so it could not be opened again.  No database is
    // open." instead of the menu, and with room made the menu's opening made a new database.
    void commandsAfterAStartWithoutADatabase_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("roomMade");
        QTest::addColumn<QString>("told");
        const int exit = 17;
        for (const bool room : {false, true}) {
            const char *when = room ? "room made" : "disk full";
            QTest::addRow("menu only, %s", when) << -1 << room << QString();
            QTest::addRow("open, %s", when) << 1 << room << QString();
            QTest::addRow("set data path, %s", when) << 11 << room << QString();
            QTest::addRow("exit, %s", when) << exit << room << QString();
        }
        // Commands on files the user chooses, or that open one: each works with none open.
        QTest::addRow("backup") << 7 << true << QString();
        QTest::addRow("restore") << 8 << true << QString();
        QTest::addRow("make anonymous database") << 9 << true << QString();
        QTest::addRow("load sample data") << 13 << true << QString();
        QTest::addRow("import from a related product") << 100 << true << QString();
        QTest::addRow("new, room made") << 0 << true << QString();
        QTest::addRow("new, disk full")
            << 0 << false << QStringLiteral("Could not create database");
    }
    void commandsAfterAStartWithoutADatabase()
    {
        QFETCH(int, item);
        QFETCH(bool, roomMade);
        QFETCH(QString, told);
        answer(Messages::Ok, "Could not create database");
        std::optional<FileHelpers::RefusedStep> refused(std::in_place, "table");
        start();
        QVERIFY(!TranDb.isOpen());
        // The refusal is of the first table only: a disk still full refuses the next one too.
        if (roomMade)
            refused.reset();
        else
            refused.emplace("table");

        QMenu *file = m_main->mnuMenu[0];
        file->popup(m_main->mapToGlobal(QPoint(0, 0)));
        QVERIFY(file->isVisible());
        QVERIFY(!TranDb.isOpen());
        if (item == 1 || item == 100)
            Dialogs::Test::answerCancel();
        if (item >= 7 && item <= 9) {
            QTimer::singleShot(0, [] {
                if (QWidget *copyWindow = QApplication::activeModalWidget())
                    copyWindow->close();
            });
        }
        if (item == 0) {
            if (!told.isEmpty())
                answer(Messages::Ok, told);
            QTimer::singleShot(0, [] {
                if (auto *notice = qobject_cast<NewDbNotice *>(QApplication::activeModalWidget()))
                    notice->CmdNew->click();
            });
        }
        if (item == 100)
            m_main->Menus.action("mnuCnv", 1)->trigger();
        else if (item >= 0)
            m_main->mnuFile.at(item)->trigger();
        file->hide();

        QCOMPARE(Messages::Test::shownTexts().size(), told.isEmpty() ? 1 : 2);
        QCOMPARE(InitAndRun::programEnded(), item == 17);
        if (item == 17)
            return;
        if (item == 11) {
            QPointer<RptTitle> panel;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<RptTitle *>(top); found && found->isVisible())
                    panel = found;
            }
            QVERIFY(panel);
            panel->close();
        }
        const bool made = (item == 0 && roomMade) || item == 13;
        QCOMPARE(TranDb.isOpen(), made);
        QCOMPARE(Common::isNewDbCurrent(), made && item == 0);
        if (!made)
            QCOMPARE(m_main->statusText(), QStringLiteral("No database is open."));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != m_main.get() && top->isVisible())
                top->close();
        }
    }

    // After a start that could not make the default database, a command that works on the open
    // database says once, before its window or dialog opens, that no database is open and what
    // to do, however it is reached: its menu item, its key, a toolbar button or a button's list.
    // Add Portfolio took a whole portfolio, then its Save said "Error 3420.  Object invalid or no
    // longer set."; Ctrl+T said "Database contains no Portfolio.", Ctrl+M "Database is empty.",
    // the four portfolio commands gave two boxes each, Ctrl+G did nothing, and Save As spoke of
    // "the Current Database". The status bar names no database after any of them.
    void commandsNeedingADatabase_data()
    {
        QTest::addColumn<QString>("route"); // "menu", "key", "button" or "list"
        QTest::addColumn<QString>("array"); // the menu item, for "menu" and "key"
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("button"); // the toolbar key, for "button" and "list"
        // A menu item, by its menu or by its key.
        const auto item = [](const char *route, const char *name, const char *array, int index) {
            QTest::addRow("%s %s", route, name) << route << array << index << QString();
        };
        const auto menu = [&item](const char *name, const char *array, int index) {
            item("menu", name, array, index);
        };
        menu("Save Database As", "mnuFile", 2);
        menu("Repair Database", "mnuFile", 15);
        menu("Export Portfolio Data", "mnuExport", 0);
        menu("Export Transaction Data", "mnuExport", 1);
        menu("Import Portfolio ID Data", "mnuVNWin", 0);
        menu("Import Transaction Data", "mnuVNWin", 1);
        menu("Import User Defined", "mnuCnv", 3);
        menu("Undo Varnolt format", "mnuUndo", 0);
        menu("Undo Tessaline Database", "mnuUndo", 1);
        menu("Undo Holdarin Database", "mnuUndo", 2);
        menu("Undo User Defined", "mnuUndo", 3);
        menu("Add Portfolio", "mnuPF", 0);
        menu("Change/Delete Portfolio", "mnuPF", 1);
        menu("Merge Portfolios", "mnuPF", 3);
        menu("Duplicate Portfolio", "mnuPF", 4);
        menu("Change Portfolio ID", "mnuPF", 5);
        menu("Single Portfolio", "mnuTran", 0);
        menu("Multiple Portfolios", "mnuTran", 1);
        menu("Balance graph", "mnuGraph", 0);
        menu("Total Return graph", "mnuGraph", 1);
        menu("Rolling Period Return graph", "mnuGraph", 2);
        menu("Rate of Return", "mnuPerformance", 1);
        menu("Portfolio Gain/Loss", "mnuPerformance", 2);
        menu("Transaction Listing", "mnuReports", 0);
        menu("Portfolio ID Listing", "mnuReports", 1);
        menu("Report Title", "mnuReports", 3);
        item("key", "Ctrl+T", "mnuTran", 0);
        item("key", "Ctrl+M", "mnuTran", 1);
        item("key", "Ctrl+G", "mnuGraph", 0);
        item("key", "Ctrl+R", "mnuGraph", 1);
        item("key", "Ctrl+P", "mnuPerformance", 1);
        for (const char *button : {"PfAdd", "Trans", "Graph", "DAZRpt", "PfList", "TranList"})
            QTest::addRow("button %s", button) << "button" << QString() << 0 << button;
        for (const char *entry : {"PfChange", "Merge", "TranMult", "Bal", "Rol"})
            QTest::addRow("list %s", entry) << "list" << QString() << 0 << entry;
    }
    void commandsNeedingADatabase()
    {
        QFETCH(QString, route);
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, button);
        answer(Messages::Ok, "Could not create database");
        {
            const FileHelpers::RefusedStep refused("table");
            start();
        }
        QVERIFY(!TranDb.isOpen());
        answer(Messages::Ok, MODULE1::noDatabaseText());
        if (route == "menu") {
            m_main->Menus.action(array, index)->trigger();
        } else if (route == "key") {
            const QKeySequence keys = m_main->Menus.action(array, index)->shortcut();
            m_main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
            QTest::keyClick(m_main.get(), keys[0].key(), keys[0].keyboardModifiers());
        } else if (route == "button") {
            m_main->Toolbar1_ButtonClick(button);
        } else {
            m_main->Toolbar1_ButtonMenuClick(button);
        }
        const QList<Messages::Box> shown = Messages::Test::shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().text, MODULE1::noDatabaseText());
        QCOMPARE(shown.last().icon, Messages::Information);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(top == m_main.get() || !top->isVisible(), qPrintable(top->objectName()));
        QCOMPARE(m_main->statusText(), QStringLiteral("No database is open."));
    }

    // A start whose new database cannot be written says which folder refused it and why, with
    // the error icon, and the help's topic says what to do for that cause. Every new database is
    // built in the work folder, which Set Data Path does not change: the box said "Could not
    // create database" alone with the information icon, and the help sent the user to Set Data
    // Path, after which the same box came. The default database goes to the data folder, which
    // the user may choose anew.
    void newDatabaseFolderRefused_data()
    {
        QTest::addColumn<QString>("fault");   // "missing", "read-only" or "no permission"
        QTest::addColumn<bool>("dataFolder"); // the data folder refuses, else the work folder
        QTest::addColumn<QString>("reason");  // the box's reason; "@" stands for the folder
        QTest::addColumn<QString>("advice");  // what the help's topic says to do for it
        QTest::newRow("work folder missing")
            << "missing" << false << "Varnolt's work folder @ does not exist and could not be made."
            << "make sure the folders above it exist";
        QTest::newRow("work folder on a read-only disk")
            << "read-only" << false
            << "Varnolt's work folder @ lies on a disk that can only be read."
            << "make that disk writable";
        QTest::newRow("work folder without permission")
            << "no permission" << false
            << "You have no permission to write in Varnolt's work folder @."
            << "give your user account permission to write in it";
        QTest::newRow("data folder missing")
            << "missing" << true << "The data folder @ does not exist."
            << "choose another data folder with File > Set Data Path";
    }
    void newDatabaseFolderRefused()
    {
        QFETCH(QString, fault);
        QFETCH(bool, dataFolder);
        QFETCH(QString, reason);
        QFETCH(QString, advice);
        QString folder = QStringLiteral("/dev/null/Varnolt");
        std::optional<FileHelpers::SmallDisk> disk;
        if (fault == "read-only") {
            disk.emplace(true, 1 << 20, QString());
            if (!disk->isUsable())
                QSKIP("No file system can be mounted here.");
            folder = disk->path();
            QVERIFY(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                            MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        } else if (fault == "no permission") {
            if (::geteuid() == 0)
                QSKIP("The superuser may write in any folder.");
            folder = m_user->filePath("closed");
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        if (dataFolder) {
            Settings::saveSetting("DataPath", folder);
        } else {
            Settings::saveSetting("DataPath", m_user->path());
            Folders::setUserFolderForTest(folder);
        }
        reason.replace('@', folder);
        answer(Messages::Ok, "Could not create database.  " + reason);
        start();
        Folders::setUserFolderForTest(m_user->path());
        const QList<Messages::Box> shown = Messages::Test::shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.startsWith("Could not create database.  " + reason),
                 qPrintable(shown.first().text));
        QCOMPARE(shown.first().icon, Messages::Critical);
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!Common::isNewDbCurrent());
        QCOMPARE(m_main->statusText(), QStringLiteral("No database is open."));
        QCOMPARE(dataFiles(), QStringList());
        // The help names the cause as the box does and says what to do about it.
        const QString help = HelpText::topicText(QStringLiteral("Could_Not_Create_Database"));
        QVERIFY2(help.contains(reason.section(folder, 0, 0).trimmed(), Qt::CaseInsensitive) &&
                     help.contains(reason.section(folder, 1).trimmed(), Qt::CaseInsensitive),
                 qPrintable(help));
        QVERIFY2(help.contains(advice, Qt::CaseInsensitive), qPrintable(help));
    }

    // A default database that is damaged, or no database of ours, at start-up: the repair is
    // offered; a repaired file is tested again and becomes current, with vn.BAK holding the
    // damaged file's own bytes. A file that cannot be repaired, or No, leads to the open dialog
    // (cancelled here, and the program ended) with the file as it was.
    void damagedDefaultDatabase_data()
    {
        using FileHelpers::Damage;
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("repair");     // the answer to the repair question
        QTest::addColumn<bool>("repairable"); // the repair gives a file that opens
        QTest::addColumn<int>("portfolios");  // rows of NameInfo after the repair
        for (const FileHelpers::DamageKind &kind : FileHelpers::damageKinds()) {
            // Damage in a data page is met when the tables are read, after the file itself
            // opened: the rows of that page are lost, the transactions kept. Damage in the index
            // of Portf is met by the look at open: the index is built again, no row is lost.
            // Our file without our tables is sound as a file: the repair finds nothing to mend.
            const bool repairable =
                kind.damage == Damage::DataPageJunk || kind.damage == Damage::IndexPageJunk;
            const int portfolios = kind.damage == Damage::IndexPageJunk ? 5 : 0;
            QTest::addRow("%s, repaired", kind.name)
                << kind.damage << true << repairable << portfolios;
            QTest::addRow("%s, not repaired", kind.name)
                << kind.damage << false << repairable << portfolios;
        }
    }
    void damagedDefaultDatabase()
    {
        QFETCH(FileHelpers::Damage, damage);
        QFETCH(bool, repair);
        QFETCH(bool, repairable);
        QFETCH(int, portfolios);
        notFirstRun();
        Settings::saveSetting("Version", "1");
        QVERIFY(FileHelpers::writeDamagedDatabase(vnPath(), damage));
        const QByteArray damaged = bytesOf(vnPath());
        answer(repair ? Messages::Yes : Messages::No, Corrupt);
        const bool repaired = repair && repairable;
        const bool sound = damage == FileHelpers::Damage::OursWithoutTables;
        // A repair that fails says so once; a file it repaired that still cannot be opened is
        // one the program cannot repair. The failed repair's box was followed by the opener's
        // "is corrupt" and by "Varnolt cannot repair database.", three boxes for one failure.
        if (repair && !repairable)
            answer(Messages::Ok, sound ? CannotRepair : "Varnolt cannot repair " + vnPath() + ".");
        if (!repaired) {
            Dialogs::Test::answerCancel();
            answer(Messages::Cancel, CreateQuestion);
        }
        start();
        QCOMPARE(InitAndRun::programEnded(), !repaired);
        // The question comes once, with the repair offer, and nothing is reported before it.
        QCOMPARE(Messages::Test::shown().first().buttons, Messages::YesNo);
        QVERIFY(Messages::Test::shown().first().text.startsWith(Corrupt));
        if (repaired) {
            QCOMPARE(CurDbPath, vnPath());
            QVERIFY(FileHelpers::currentIsOpen());
            QCOMPARE(m_main->statusText(), "Current Database:  " + vnPath());
            QCOMPARE(NameInfoTbl.recordCount(), portfolios);
            QVERIFY(PortfTbl.recordCount() > 3000);
        } else {
            // The file stays as it was (a sound one may have been compacted), and nothing holds
            // it.
            if (!(repair && sound))
                QCOMPARE(bytesOf(vnPath()), damaged);
            QVERIFY(!FileHelpers::isLocked(vnPath()));
        }
        // A repair keeps the file as it was beside it, even when the repair succeeded.
        if (repair)
            QCOMPARE(bytesOf(m_user->filePath("vn.BAK")), damaged);
        else
            QVERIFY(!QFile::exists(m_user->filePath("vn.BAK")));
    }

    // The window comes back where it was left, fitted to a smaller screen.
    void placementRestored_data()
    {
        QTest::addColumn<QStringList>("saved"); // width, height, top, left in twips
        QTest::addColumn<bool>("fitted");
        QTest::newRow("inside the screen") << QStringList{"9000", "2400", "450", "600"} << false;
        QTest::newRow("from a larger screen")
            << QStringList{"40000", "30000", "20000", "25000"} << true;
    }
    void placementRestored()
    {
        QFETCH(QStringList, saved);
        QFETCH(bool, fitted);
        Settings::saveSetting("Version", "1");
        makeDatabase(vnPath());
        const char *const keys[] = {"DAZMainWidth", "DAZMainHeight", "DAZMainTop", "DAZMainLeft"};
        for (int i = 0; i < 4; ++i)
            Settings::saveSetting(keys[i], saved[i]);
        start();
        const Common::MainPlacement p = m_main->placement();
        if (!fitted) {
            QCOMPARE(p.Width, saved[0].toDouble());
            QCOMPARE(p.Height, saved[1].toDouble());
            QCOMPARE(p.Top, saved[2].toDouble());
            QCOMPARE(p.Left, saved[3].toDouble());
        } else {
            QCOMPARE(p.Width, double(ScreenW - 2 * BorderW));
            QCOMPARE(p.Height, double(ScreenH - 2 * BorderW));
            QVERIFY(p.Left >= 0 && p.Left + p.Width <= ScreenW);
            QVERIFY(p.Top >= 0 && p.Top < ScreenH - 3 * CaptionH);
        }
        // Leaving saves what the window holds now.
        m_main->close();
        QCOMPARE(Settings::getSetting("DAZMainWidth").toDouble(), p.Width);
        QCOMPARE(Settings::getSetting("DAZMainLeft").toDouble(), p.Left);
    }

    // Three starts and exits under a window manager that frames the main window only after it
    // shows, as a stacking one under X does: each start comes back at the size the last one
    // left. The client area took the whole saved frame and the frame came on top, so the
    // window grew by its frame at every start (760x137, 764x168, 768x199 in the client).
    void placementKeptOverStarts()
    {
        Settings::saveSetting("Version", "1");
        makeDatabase(vnPath());
        const QStringList saved{"11400", "2520", "450", "600"};
        const char *const keys[] = {"DAZMainWidth", "DAZMainHeight", "DAZMainTop", "DAZMainLeft"};
        for (int i = 0; i < 4; ++i)
            Settings::saveSetting(keys[i], saved[i]);
        start(); // the window metrics of the run
        m_main->Exiting = true;
        m_main.reset();
        for (int run = 1; run <= 3; ++run) {
            MODULE1::CloseDB();
            DAZMain main;
            main.setWindowFlag(Qt::FramelessWindowHint);
            main.Form_Load();
            QCOMPARE(main.frameGeometry(), main.geometry());
            frameLater(&main);
            QVERIFY(main.frameGeometry() != main.geometry());
            const Common::MainPlacement p = main.placement();
            QCOMPARE(p.Width, saved[0].toDouble());
            QCOMPARE(p.Height, saved[1].toDouble());
            Common::SaveMainPlacement(QStringLiteral("DAZ"));
            QStringList now;
            for (const char *key : keys)
                now << Settings::getSetting(QLatin1String(key));
            QCOMPARE(now, saved);
            main.Exiting = true;
        }
    }

    // Esc runs File > Exit, which closes the database, removes the work files and ends the
    // program; not while another window is open (here the first start's Add Portfolio), which
    // the Esc may have been meant for: that window comes to the front and the program goes on.
    void leaving()
    {
        Settings::saveSetting("Version", "1");
        makeDatabase(vnPath());
        start();
        writeBytes(Folders::userFile("{RPT}.TMP"), "report");
        QWidget *add = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == u"IDAdd" && window->isVisible())
                add = window;
        QVERIFY(add);
        QTest::keyClick(m_main.get(), Qt::Key_Escape);
        QVERIFY(!InitAndRun::programEnded());
        QVERIFY(add->isVisible());
        // Every other window closed (the help of an earlier run's "what's new" too), Esc on the
        // main window ends the program.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != m_main.get() && window->isVisible())
                window->close();
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_Escape);
        QVERIFY(InitAndRun::programEnded());
        QVERIFY(!m_main->isVisible());
        QVERIFY(!TranDb.isOpen());
        QVERIFY(!QFile::exists(Folders::userFile("{RPT}.TMP")));
        QVERIFY(!Settings::getSetting("DAZMainWidth").isEmpty());
    }

    // Closing the window while an unnamed new database is current asks to save it; cancelling
    // the save keeps the program running with the database, discarding it lets the program end.
    void closingWithNewDatabase()
    {
        Settings::saveSetting("Version", "1");
        makeDatabase(vnPath());
        start();
        MODULE1::CloseDB();
        MODULE2::NewDB();
        QVERIFY(Common::isNewDbCurrent());
        answer(Messages::Yes, "Save new Database?");
        answer(Messages::Ok, "In the next window you must assign");
        Dialogs::Test::answerCancel();
        m_main->close();
        QVERIFY(m_main->isVisible());
        QVERIFY(!InitAndRun::programEnded());
        QVERIFY(!m_main->Exiting);
        QVERIFY(Common::isNewDbCurrent());
        QVERIFY(TranDb.isOpen());

        answer(Messages::No, "Save new Database?");
        answer(Messages::Yes, "Are you sure you want to discard Database?");
        m_main->close();
        QVERIFY(InitAndRun::programEnded());
        QVERIFY(!m_main->isVisible());
        QVERIFY(!QFile::exists(tmpDbPath()));
        QVERIFY(QFile::exists(vnPath()));
    }
};
int main(int argc, char *argv[])
{
    if (const auto code = DaoHelpers::DatabaseHolder::runIfHolder(argc, argv))
        return *code;
    if (argc == 4 && qstrcmp(argv[1], "--start-under-limit") == 0)
        return startUnderLimit(argc, argv);
    Ui::GuardedApplication app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shellstartup.moc"
