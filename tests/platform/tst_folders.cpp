// The program's folders: the private per-user folder and the asset folder beside the program.
#include "platform/folders.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Checks which folders get created and with what rights, and which asset folder is picked when
// both or neither exist. The tests share one temporary directory and keep apart by using different
// names in it, while the asset search builds a fresh root for each row. The overrides set here
// outlast the test that sets them, so a test that relies on one sets it first.
class TestFolders : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        TestEnv::isolate();
        QVERIFY(m_dir.isValid());
    }

    void userFolderIsCreatedPrivate()
    {
        const QString base = m_dir.filePath("home");
        const QString user = base + "/share/Varnolt/Varnolt";
        Folders::setUserFolderForTest(user);
        // Setting the folder creates nothing; the userFile() call below makes the whole chain from
        // home down, although it is asked just for a path.
        QVERIFY(!QFileInfo::exists(base));
        QCOMPARE(Folders::userFile("{TMP}.MDB"), user + "/{TMP}.MDB");
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const QString &folder : {base, base + "/share", base + "/share/Varnolt", user}) {
            const QFileInfo info(folder);
            QVERIFY2(info.isDir(), qPrintable(folder));
            // permissions() also reports the running user's own rights as separate flags, so the
            // mask keeps them out of the comparison.
            QCOMPARE(info.permissions() & (ownerOnly | others), ownerOnly);
        }
    }

    void existingUserFolderIsMadePrivate()
    {
        // The per-user folder is made owner-only also when it exists with wider rights; a folder
        // that merely exists on the way (or one the user chose) keeps its mode.
        const QString shared = m_dir.filePath("shared");
        const QString user = shared + "/Varnolt";
        QVERIFY(QDir().mkpath(user));
        const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther;
        // The modes are set outright because those mkpath() leaves depend on the umask.
        QVERIFY(QFile::setPermissions(shared, wide));
        QVERIFY(QFile::setPermissions(user, wide));
        Folders::setUserFolderForTest(user);
        QCOMPARE(Folders::userFolder(), user);
        const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(QFileInfo(user).permissions() & (wide | QFile::WriteGroup | QFile::WriteOther),
                 ownerOnly);
        QCOMPARE(QFileInfo(shared).permissions() & (wide | QFile::WriteGroup | QFile::WriteOther),
                 wide);
        // An existing folder counts as success and keeps its mode, so true does not mean that the
        // folder is owner-only.
        QVERIFY(Folders::makePrivateFolder(shared));
        QCOMPARE(QFileInfo(shared).permissions() & (wide | QFile::WriteGroup | QFile::WriteOther),
                 wide);
    }

    void cannotCreateUnderAFile()
    {
        const QString file = m_dir.filePath("plain.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A plain file cannot hold a folder, so this fails whatever rights the user running the
        // test has.
        QVERIFY(!Folders::makePrivateFolder(file + "/sub"));
    }

    void assetFolder_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the program") << QStringList{"bin/data"} << "bin/data";
        QTest::newRow("installed") << QStringList{"share/varnolt"} << "share/varnolt";
        QTest::newRow("beside wins") << QStringList{"bin/data", "share/varnolt"} << "bin/data";
        // With neither folder there the answer is still a path, bin/data, and not an empty string.
        QTest::newRow("neither: named beside") << QStringList{} << "bin/data";
    }
    void assetFolder()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin"));
        for (const QString &folder : existing)
            QVERIFY(QDir(root.path()).mkpath(folder));
        QCOMPARE(Folders::findAssetFolder(root.filePath("bin")), root.filePath(expected));
    }

    void testRedirection()
    {
        Folders::setAssetFolderForTest(m_dir.filePath("assets"));
        QCOMPARE(Folders::assetFile("Sample.mdb"), m_dir.filePath("assets/Sample.mdb"));
        // An empty name lifts the override, and the search from the program's own folder applies
        // again.
        Folders::setAssetFolderForTest(QString());
        QCOMPARE(Folders::assetFolder(),
                 Folders::findAssetFolder(QCoreApplication::applicationDirPath()));
    }
};

// applicationDirPath() needs an application object, which this main creates and the APPLESS one
// does not.
QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
