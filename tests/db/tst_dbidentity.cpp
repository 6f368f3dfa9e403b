// Which database a window's figures came from: the file commands that put another database in
// front (another file, a restore over the file, a new file in its place, a write by someone else
// while it was closed) give it another identity; those that keep the database (closing and opening
// again, a compaction, a repair, a backup) keep it.
#include "db/dbcopy.h"
#include "db/dbidentity.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/filecopy.h"
#include "support/allstate.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

enum class Change {
    ReopenedUnchanged,
    OpenedAgainWhileOpen,
    Compacted,
    Repaired,
    BackedUp,
    OtherOpenedThenThisAgain,
    OtherOpen,
    NoneOpen,
    Restored,
    NewFileInItsPlace,
    WrittenWhileClosed,
};

void openPath(const QString &path)
{
    MODULE1::CloseDB();
    CurDbPath = path;
    MODULE1::OpenDB();
}

} // namespace

class TestDbIdentity : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeMainForm> form;
    // The other database (a backup of another content, a file opened instead) and ours.
    std::unique_ptr<DbFixture> other;
    std::unique_ptr<DbFixture> db;

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        form = std::make_unique<FakeMainForm>();
        other = std::make_unique<DbFixture>();
        other->addPortfolio(QStringLiteral("GRO"), QStringLiteral("Growth Stock Portfolio"));
        db = std::make_unique<DbFixture>();
        db->addPortfolio(QStringLiteral("GRO"), QStringLiteral("Growth Account"));
        db->addTran(QStringLiteral("GRO"), QStringLiteral("2024-01-31"), QStringLiteral("B"),
                    QStringLiteral("1000"));
        DataChanged = true;
    }
    void cleanup()
    {
        TestEnv::checkUiScripts();
        db.reset();
        other.reset();
        form.reset();
        resetAllState();
    }

    void changes_data()
    {
        QTest::addColumn<Change>("change");
        // Empty: the same database; else the warning of a window made before: "restore" (its
        // file is not open), "replaced" (its file holds another database).
        QTest::addColumn<QString>("warning");
        const QString restore = QStringLiteral("restore");
        const QString replaced = QStringLiteral("replaced");
        QTest::newRow("closed and opened again") << Change::ReopenedUnchanged << QString();
        QTest::newRow("opened again while open") << Change::OpenedAgainWhileOpen << QString();
        QTest::newRow("compacted") << Change::Compacted << QString();
        QTest::newRow("repaired") << Change::Repaired << QString();
        QTest::newRow("backed up") << Change::BackedUp << QString();
        QTest::newRow("another opened, then this one again")
            << Change::OtherOpenedThenThisAgain << QString();
        QTest::newRow("another open") << Change::OtherOpen << restore;
        QTest::newRow("none open") << Change::NoneOpen << restore;
        QTest::newRow("restored from another's backup") << Change::Restored << replaced;
        QTest::newRow("a new file in its place") << Change::NewFileInItsPlace << replaced;
        QTest::newRow("written while closed") << Change::WrittenWhileClosed << replaced;
    }
    void changes()
    {
        QFETCH(Change, change);
        QFETCH(QString, warning);
        const DbIdentity before = DbIdentity::current();
        QVERIFY(!before.isNone());
        QVERIFY(before.isCurrent());
        QCOMPARE(before.path(), db->path());
        switch (change) {
        case Change::ReopenedUnchanged:
            openPath(db->path());
            break;
        case Change::OpenedAgainWhileOpen:
            MODULE1::OpenDB();
            break;
        case Change::Compacted:
            Common::CompactDb(QStringLiteral("Tran"));
            MODULE1::OpenDB();
            break;
        case Change::Repaired:
            Common::RepairDb(QStringLiteral("Tran"));
            MODULE1::OpenDB();
            break;
        case Change::BackedUp: {
            QTemporaryDir backup;
            QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Backup, db->folder(), backup.path(),
                                       {QStringLiteral("vn.mdb")}, QStringLiteral(" Backup ")),
                     DbCopy::Outcome::Ended);
            break;
        }
        case Change::OtherOpenedThenThisAgain:
            openPath(other->path());
            QVERIFY(!before.isCurrent());
            openPath(db->path());
            break;
        case Change::OtherOpen:
            openPath(other->path());
            break;
        case Change::NoneOpen:
            MODULE1::CloseDB();
            break;
        case Change::Restored:
            QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, other->folder(), db->folder(),
                                       {QStringLiteral("vn.mdb")}, QStringLiteral(" Target ")),
                     DbCopy::Outcome::Ended);
            break;
        case Change::NewFileInItsPlace:
            MODULE1::CloseDB();
            QVERIFY(QFile::remove(db->path()));
            QVERIFY(QFile::copy(other->path(), db->path()));
            MODULE1::OpenDB();
            break;
        case Change::WrittenWhileClosed: {
            MODULE1::CloseDB();
            {
                dao::Database writer = dao::Database::open(db->path());
                writer.execute(QStringLiteral("UPDATE [NameInfo] SET [Name] = 'Renamed'"));
            }
            MODULE1::OpenDB();
            break;
        }
        }
        QCOMPARE(before.isCurrent(), warning.isEmpty());
        QCOMPARE(before == DbIdentity::current(), warning.isEmpty());
        if (warning.isEmpty())
            return;
        const QString text = before.warning(QStringLiteral("graphing this report"),
                                            QStringLiteral("this report was made"));
        if (warning == QLatin1String("restore"))
            QCOMPARE(text, QStringLiteral("You must restore ") + db->path() +
                               QStringLiteral(" as active database before graphing this report."));
        else
            QCOMPARE(text, QStringLiteral("The database ") + db->path() +
                               QStringLiteral(" has been replaced since this report was made."));
        // The identity of the database open now is another one, and it is current.
        if (change != Change::NoneOpen)
            QVERIFY(DbIdentity::current().isCurrent());
        else
            QVERIFY(DbIdentity::current().isNone());
    }

    // No database is never the open one, and an identity outlives the reset of the notes.
    void noDatabase()
    {
        QVERIFY(!DbIdentity().isCurrent());
        const DbIdentity before = DbIdentity::current();
        MODULE1::CloseDB();
        resetDbState();
        QVERIFY(DbIdentity::current().isNone());
        CurDbPath = db->path();
        MODULE1::OpenDB();
        QVERIFY(!before.isCurrent());
    }
};

QTEST_GUILESS_MAIN(TestDbIdentity)
#include "tst_dbidentity.moc"
