// The settings store: defaults for missing keys, save and read back, the test store file.
#include "platform/settings.h"
#include "support/testenv.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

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
