// Tests of the start-up settings: the data folder, the dialog folder and the regional formats.
#include "common/startup.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "support/daohelpers.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Job of a child process: an instance of the program writing a work file (or a work folder with
// a file in it) for the target, told to the test by its path, until released or killed.
int writeWorkJob(const QStringList &arguments)
{
    const QString target = arguments.value(1);
    if (arguments.value(0) == QLatin1String("folder")) {
        FileCopy::WorkFolder folder(target);
        QFile inside(folder.create() ? folder.filePath(QStringLiteral("copy.mdb")) : QString());
        if (!inside.open(QIODevice::WriteOnly) || inside.write("half a copy") < 0)
            return 1;
        inside.close();
        DaoHelpers::ChildProcess::tell(QFile::encodeName(folder.path()));
        DaoHelpers::ChildProcess::waitForRelease();
        return 0;
    }
    FileCopy::NewFile file(target);
    if (!file.create() || !file.write("half a copy", 11))
        return 1;
    // "journal": the database engine's journal beside the work file, as a compaction has it.
    QFile journal(file.path() + QStringLiteral("-journal"));
    const bool withJournal = arguments.value(0) == QLatin1String("journal");
    if (withJournal &&
        (!journal.open(QIODevice::WriteOnly) || journal.write(QByteArray(512, 'j')) < 0))
        return 1;
    journal.close();
    DaoHelpers::ChildProcess::tell(QFile::encodeName(file.path()));
    DaoHelpers::ChildProcess::waitForRelease();
    if (withJournal)
        journal.remove();
    return 0;
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        TestEnv::freshSettings();
        resetDbState();
        resetCommonState();
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TestEnv::checkUiScripts();
    }

    void dataFolder_data();
    void dataFolder();
    void runValues();
    void staleWorkFilesRemoved_data();
    void staleWorkFilesRemoved();
};

void TestStartUp::dataFolder_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QString>("dataDir");      // "<program>" for the per-user program folder
    QTest::addColumn<QString>("settingAfter"); // "<missing>" when the key stays unset
    QTest::newRow("first run") << false << ""
                               << "<program>"
                               << "<missing>";
    QTest::newRow("trailing slash") << true << "/data/funds/"
                                    << "/data/funds"
                                    << "/data/funds/";
    QTest::newRow("blanks only") << true << "   "
                                 << "<program>"
                                 << "<program>";
    QTest::newRow("empty") << true << ""
                           << "<program>"
                           << "<program>";
    QTest::newRow("other folder") << true << "/srv/vn"
                                  << "/srv/vn"
                                  << "/srv/vn";
}

void TestStartUp::dataFolder()
{
    QFETCH(bool, stored);
    QFETCH(QString, dataPath);
    QFETCH(QString, dataDir);
    QFETCH(QString, settingAfter);
    const QString program = Folders::userFolder();
    const auto expand = [&program](QString text) {
        return text.replace(QStringLiteral("<program>"), program);
    };
    if (stored)
        Settings::saveSetting(QStringLiteral("DataPath"), dataPath);
    Common::StartUp();
    QCOMPARE(DataDir, expand(dataDir));
    QCOMPARE(LastDbDir, DataDir);
    QCOMPARE(Settings::getSetting(QStringLiteral("DataPath"), QStringLiteral("<missing>")),
             expand(settingAfter));
    QCOMPARE(defaultDbPath(), DataDir + QStringLiteral("/vn.mdb"));
}

void TestStartUp::runValues()
{
    InclCents = false;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString before = QDir::currentPath();
    Common::StartUp();
    QCOMPARE(QDir::currentPath(), QDir(Folders::userFolder()).canonicalPath());
    QDir::setCurrent(before);
    QVERIFY(InclCents);
    QCOMPARE(WinDir, QStringLiteral("/usr/"));
    QCOMPARE(DecSep, QChar(u','));
    QVERIFY(tmpDbPath().startsWith(Folders::userFolder()));
}

// Work files of copies that a killed run left (in the per-user folder and in the data folder)
// are gone after the next start, and with them the database engine's journals of work files
// (a compaction killed midway leaves one); those another running instance is writing stay, and
// so do a link and files that only look alike.
void TestStartUp::staleWorkFilesRemoved_data()
{
    QTest::addColumn<QString>("kind"); // "file": a work file; "journal": one with its journal;
                                       // "folder": a private work folder
    QTest::addColumn<bool>("inDataFolder");
    QTest::newRow("work file, per-user folder") << "file" << false;
    QTest::newRow("work file, data folder") << "file" << true;
    QTest::newRow("work folder, data folder") << "folder" << true;
    QTest::newRow("work file and its journal, per-user folder") << "journal" << false;
    QTest::newRow("work file and its journal, data folder") << "journal" << true;
}

void TestStartUp::staleWorkFilesRemoved()
{
    QFETCH(QString, kind);
    QFETCH(bool, inDataFolder);
    QTemporaryDir data;
    Settings::saveSetting(QStringLiteral("DataPath"), data.path());
    const QString folder = inDataFolder ? data.path() : Folders::userFolder();
    const QString target = QDir(folder).filePath(QStringLiteral("vn.mdb"));

    // The running one first: a new work file clears the folder's stale ones itself.
    DaoHelpers::ChildProcess running;
    const QString written = QFile::decodeName(running.start("work", {kind, target}));
    QVERIFY(QFileInfo::exists(written));
    DaoHelpers::ChildProcess killed;
    const QString left = QFile::decodeName(killed.start("work", {kind, target}));
    QVERIFY(QFileInfo::exists(left));
    QVERIFY(killed.kill());
    QVERIFY(QFileInfo::exists(left));
    // Alike but not ours to remove: a link of the pattern, a name that is not quite one.
    const QString link = QDir(folder).filePath(QStringLiteral(".vn.mdb.0123456789abc.new"));
    QVERIFY(QFile::link(target, link));
    const QString lookalike = QDir(folder).filePath(QStringLiteral(".vn.mdb.new"));
    QFile alike(lookalike);
    QVERIFY(alike.open(QIODevice::WriteOnly));
    alike.close();

    // A journal whose work file is gone already, and a database's own journal.
    const QString orphan =
        QDir(folder).filePath(QStringLiteral(".vn.mdb.zyxwvutsrqpon.new-journal"));
    const QString ownJournal = target + QStringLiteral("-journal");
    for (const QString &path : {orphan, ownJournal}) {
        QFile journal(path);
        QVERIFY(journal.open(QIODevice::WriteOnly));
    }
    const bool journals = kind == QLatin1String("journal");
    QCOMPARE(QFileInfo::exists(left + "-journal"), journals);

    Common::StartUp();
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(!QFileInfo::exists(left + "-journal"));
    QVERIFY(!QFileInfo::exists(orphan));
    QVERIFY(QFileInfo::exists(written));
    QCOMPARE(QFileInfo::exists(written + "-journal"), journals);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(lookalike));
    QVERIFY(QFileInfo::exists(ownJournal));
    // Released, the other instance removes its own unfinished work itself.
    QVERIFY(running.release());
    QVERIFY(!QFileInfo::exists(written));
    QFile::remove(link);
    QFile::remove(lookalike);
    QFile::remove(ownJournal);
}

int main(int argc, char **argv)
{
    if (const auto code = DaoHelpers::ChildProcess::runIfChild(
            argc, argv, {{QStringLiteral("work"), writeWorkJob}}))
        return *code;
    QCoreApplication app(argc, argv);
    TestStartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
