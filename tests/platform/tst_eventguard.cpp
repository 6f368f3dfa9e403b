// The guarded slot: it takes the signal's arguments it declares, and an error that escapes its
// work is shown and ends neither the emission nor the program.
#include "platform/dao/dao.h"
#include "platform/eventguard.h"
#include "platform/messages.h"

#include <QObject>
#include <QTest>

#include <stdexcept>

class TestEventGuard : public QObject
{
    Q_OBJECT
private slots:
    void init() { Messages::Test::begin(); }
    void cleanup()
    {
        const QStringList problems = Messages::Test::finish();
        Messages::Test::end();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A slot with the signal's argument gets it; one without takes none, as connect() allows.
    void slotTakesTheArgumentsItDeclares()
    {
        QObject sender;
        QStringList seen;
        int bare = 0;
        QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                         EventGuard::guarded([&seen](const QString &name) { seen << name; }));
        QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                         EventGuard::guarded([&bare] { ++bare; }));
        sender.setObjectName(QStringLiteral("CmdOK"));
        sender.setObjectName(QStringLiteral("CmdExit"));
        QCOMPARE(seen, QStringList({QStringLiteral("CmdOK"), QStringLiteral("CmdExit")}));
        QCOMPARE(bare, 2);
    }

    void escapedErrorIsShown_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("shown");
        // The database error in the numbered form of errorText(), any other with its own text.
        QTest::newRow("database error") << true << "Error 3021.  No current record.";
        QTest::newRow("other error") << false << "The file is locked.";
    }

    // The box shows the error, the slots after the failing one still run, and so does the next
    // emission.
    void escapedErrorIsShown()
    {
        QFETCH(bool, database);
        QFETCH(QString, shown);
        QObject sender;
        QStringList after;
        QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                         EventGuard::guarded([database](const QString &name) {
                             if (name != QLatin1String("fails"))
                                 return;
                             if (database)
                                 throw dao::DaoError(3021, QStringLiteral("No current record."));
                             throw std::runtime_error("The file is locked.");
                         }));
        QObject::connect(&sender, &QObject::objectNameChanged, &sender,
                         [&after](const QString &name) { after << name; });
        Messages::Test::answer(Messages::Ok, shown);
        sender.setObjectName(QStringLiteral("fails"));
        sender.setObjectName(QStringLiteral("goes on"));
        QCOMPARE(after, QStringList({QStringLiteral("fails"), QStringLiteral("goes on")}));
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Messages::Test::shown().first().text, shown);
        QCOMPARE(Messages::Test::shown().first().icon, Messages::Exclamation);
    }
};

QTEST_APPLESS_MAIN(TestEventGuard)
#include "tst_eventguard.moc"
