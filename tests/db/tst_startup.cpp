// Tests of the start-up settings: the data folder, the dialog folder and the regional formats.
#include "common/startup.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/state.h"
#include "entry/state.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "support/testenv.h"

#include <QDir>
#include <QTest>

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

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
