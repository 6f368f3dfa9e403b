// The settings store: defaults for missing keys, save and read back, the test store file.
#include "platform/settings.h"
#include "support/testenv.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init() { TestEnv::freshSettings(); }

    void missingKeyGivesCallersDefault()
    {
        QCOMPARE(Settings::getSetting("DataPath", "/home/u/data"), QStringLiteral("/home/u/data"));
        QCOMPARE(Settings::getSetting("DataPath"), QString());
        // A saved empty value is a value, not a missing key.
        QVERIFY(Settings::saveSetting("DataPath", ""));
        QCOMPARE(Settings::getSetting("DataPath", "/home/u/data"), QString());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "FontSize"
                               << "10";
        QTest::newRow("key with a blank") << "DbBackup Path"
                                          << "/home/u/backup";
        QTest::newRow("commas and equals") << "MainPos"
                                           << "120,240,9000,6000=x";
        QTest::newRow("leading at sign") << "Title"
                                         << "@Variant(x)";
        QTest::newRow("non-ASCII and quotes") << "FontName" << QString::fromUtf8("Grüße \"Q\" — ;");
        QTest::newRow("leading and trailing blanks") << "Pad"
                                                     << "  a  ";
        QTest::newRow("truth value text") << "FontBold"
                                          << "False";
    }
    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(Settings::saveSetting(key, value));
        QCOMPARE(Settings::getSetting(key, "default"), value);
        QVERIFY(Settings::saveSetting(key, "second"));
        QCOMPARE(Settings::getSetting(key, "default"), QStringLiteral("second"));
    }

    // Every write of the store replaces its file (a new file in its place) and waits for the
    // disk. A batch is stored whole; values stored as they already are write nothing, so the
    // window placement saved on leaving an unmoved window costs no write; one change writes.
    void writesOnlyChanges()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Varnolt.conf");
        Settings::setStoreFileForTest(path);
        const QList<std::pair<QString, QString>> placement = {{"DAZMainWidth", "9000"},
                                                              {"DAZMainHeight", "6000"},
                                                              {"DAZMainTop", "0"},
                                                              {"DAZMainLeft", "0"}};
        QVERIFY(Settings::saveSettings(placement));
        for (const auto &[key, value] : placement)
            QCOMPARE(Settings::getSetting(key), value);
        const auto fileId = [&path] {
            struct stat st
            {
            };
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
        };
        const qint64 written = fileId();
        QVERIFY(written > 0);
        QVERIFY(Settings::saveSettings(placement));
        QVERIFY(Settings::saveSetting("DAZMainTop", "0"));
        QCOMPARE(fileId(), written);
        QVERIFY(Settings::saveSetting("DAZMainTop", "120"));
        QVERIFY(fileId() != written);
        QCOMPARE(Settings::getSetting("DAZMainTop"), QStringLiteral("120"));
        QCOMPARE(Settings::getSetting("DAZMainLeft"), QStringLiteral("0"));
        TestEnv::freshSettings();
    }

    void storeFileLayoutAndHandEditedLists()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Varnolt.conf");
        Settings::setStoreFileForTest(path);
        QVERIFY(Settings::saveSetting("Version", "1.0"));
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value("Settings/Version").toString(), QStringLiteral("1.0"));
        QCOMPARE(raw.childGroups(), QStringList{"Settings"});

        // An unquoted comma list typed into the file by hand still reads as the text it shows.
        {
            QFile file(dir.filePath("edited.conf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Settings]\nColors=red, green,blue\n");
        }
        Settings::setStoreFileForTest(dir.filePath("edited.conf"));
        QCOMPARE(Settings::getSetting("Colors"), QStringLiteral("red,green,blue"));
        TestEnv::freshSettings();
    }
};

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
