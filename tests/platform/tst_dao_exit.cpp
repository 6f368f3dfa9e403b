// A database still open in a global when the program ends closes cleanly during static
// destruction, as the program's shared database does when it ends without closing it.
#include "platform/dao/dao.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
dao::Database heldAtExit;
dao::Recordset tableAtExit;
} // namespace

class TestDaoExit : public QObject
{
    Q_OBJECT
private slots:
    void leaveOpenForStaticDestruction()
    {
        static QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("held.mdb"));
        heldAtExit = dao::Database::create(path);
        heldAtExit.createTable(QStringLiteral("T"),
                               {dao::FieldDef::text(QStringLiteral("A"), 3, false)});
        tableAtExit = heldAtExit.openTable(QStringLiteral("T"));
        tableAtExit.addNew();
        tableAtExit.setField(0, QStringLiteral("x"));
        tableAtExit.update();
        // A second handle on the same file shares the process's connection.
        dao::Database again = dao::Database::open(path);
        QVERIFY(again.isOpen());
        QVERIFY(heldAtExit.isOpen());
    }
};

QTEST_APPLESS_MAIN(TestDaoExit)
#include "tst_dao_exit.moc"
