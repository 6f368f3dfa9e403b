// Database files: exclusive open against other processes, reopen in one process, missing,
// foreign and damaged files, repair, compaction and a full disk.
#include "platform/dao/dao.h"
#include "platform/filecopy.h"
#include "support/daohelpers.h"
#include "support/filehelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <iostream>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

using namespace dao;
using DaoHelpers::DatabaseHolder;
using DaoHelpers::errorOf;
using FileHelpers::DbFile;

namespace {

// Child mode of this executable, run by the tests as a second process (besides the holder):
//   --try-open <path> <mode>: opens the file (mode "x" exclusive, "r" read-only) and prints the
//                              error number (0 when it opened).
int childMain(int argc, char **argv)
{
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (qstrcmp(argv[1], "--try-open") == 0 && argc >= 4) {
        const auto mode = qstrcmp(argv[3], "r") == 0 ? Database::OpenMode::ReadOnly
                                                     : Database::OpenMode::Exclusive;
        std::cout << errorOf([&] { Database::open(path, mode); }) << std::endl;
        return 0;
    }
    if (qstrcmp(argv[1], "--sqlite") == 0) {
        // Any other SQLite program: reads the schema and prints "ok" or SQLite's message.
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        std::cout << (rc == SQLITE_OK ? "ok" : sqlite3_errmsg(db)) << std::endl;
        sqlite3_close(db);
        return 0;
    }
    return 2;
}

// Rows of a table, read through the layer.
qint64 rowsOf(const QString &path, const QString &table)
{
    return Database::open(path, Database::OpenMode::ReadOnly).openTable(table).recordCount();
}

// Files in the folder, hidden ones too: what a failed copy may have left behind.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QList<FieldDef> nameFields()
{
    return {FieldDef::text(QStringLiteral("NmeID"), 3), FieldDef::text(QStringLiteral("Name"), 30),
            FieldDef::memo(QStringLiteral("Memo"), true)};
}

// A database with `rows` rows in NameInfo and its unique index, closed again.
void makeFile(const QString &path, int rows)
{
    Database db = Database::create(path);
    db.createTable(QStringLiteral("NameInfo"), nameFields());
    db.createIndex(QStringLiteral("NameInfo"),
                   {QStringLiteral("NameIDIndex"), {QStringLiteral("NmeID")}, true, true});
    Transaction t(db);
    Recordset rs = db.openTable(QStringLiteral("NameInfo"));
    for (int i = 0; i < rows; ++i) {
        rs.addNew();
        rs.setField(0, QString::number(i, 36).rightJustified(3, u'0'));
        rs.setField(1, QStringLiteral("Portfolio %1").arg(i));
        rs.setField(2, QString(200, QChar(u'a' + i % 26)));
        rs.update();
    }
    t.commit();
}

// What makes a write fail, on which file, and when: inside a statement (as pages leave the cache,
// or as a change journals the pages it changes) or at the commit.
struct Fault
{
    enum Cause { None, Room, Io };
    Cause cause = None;
    FileHelpers::DbFile file = FileHelpers::DbFile::Database;
    bool inStatement = false;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestDaoFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_count = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("f%1.mdb").arg(++m_count)); }

    // The error number a second process gets when it opens the file.
    int openFromOtherProcess(const QString &path, const char *mode = "x")
    {
        return childOutput({QStringLiteral("--try-open"), path, QString::fromLatin1(mode)}).toInt();
    }
    // What another SQLite program gets when it reads the file.
    QByteArray sqliteFromOtherProcess(const QString &path)
    {
        return childOutput({QStringLiteral("--sqlite"), path});
    }
    QByteArray childOutput(const QStringList &arguments)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(30000))
            return "no answer";
        return child.readAllStandardOutput().trimmed();
    }

private slots:
    void otherProcessIsKeptOut()
    {
        const QString path = freshPath();
        makeFile(path, 3);
        QCOMPARE(openFromOtherProcess(path), 0); // nobody holds it
        {
            Database db = Database::open(path);
            QCOMPARE(openFromOtherProcess(path), Err::InUse);
            QCOMPARE(openFromOtherProcess(path, "r"), Err::InUse);
        }
        QCOMPARE(openFromOtherProcess(path), 0);

        // The other way round: while a second process holds it, this one is kept out.
        DatabaseHolder holder;
        QCOMPARE(holder.start(path), QByteArray("held"));
        QCOMPARE(errorOf([&] { Database::open(path); }), Err::InUse);
        QCOMPARE(errorOf([&] { Database::open(path, Database::OpenMode::ReadOnly); }), Err::InUse);
        QCOMPARE(errorOf([&] { compactDatabase(path, freshPath()); }), Err::InUse);
        QVERIFY(holder.release());
        Database again = Database::open(path);
        QCOMPARE(again.openTable(QStringLiteral("NameInfo")).recordCount(), 3);
    }

    void sqliteProgramsAreKeptOut_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("opened") << false;
        QTest::newRow("created") << true;
    }
    void sqliteProgramsAreKeptOut()
    {
        QFETCH(bool, created);
        const QString path = freshPath();
        if (!created)
            makeFile(path, 3);
        {
            // Held from the start, before anything was read or written through the handle.
            Database db = created ? Database::create(path) : Database::open(path);
            QCOMPARE(sqliteFromOtherProcess(path), QByteArray("database is locked"));
            if (!created) {
                // Reading and copying through the handle keep SQLite's lock.
                QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(), 3);
                copyDatabase(path, freshPath());
                QCOMPARE(sqliteFromOtherProcess(path), QByteArray("database is locked"));
            }
        }
        // Closing gives both locks back.
        QCOMPARE(sqliteFromOtherProcess(path), QByteArray("ok"));
        QCOMPARE(openFromOtherProcess(path), 0);
    }

    void copiesOnlyOfAQuietFile()
    {
        const QString path = freshPath();
        makeFile(path, 50);
        const QString folder = QFileInfo(path).absolutePath();
        const QString backup = QDir(folder).filePath(QStringLiteral("quiet.BAK"));
        {
            QFile old(backup);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the backup of before");
        }
        const QString copy = freshPath();
        QStringList before = filesIn(folder);
        {
            // Another instance keeps writing into the file: no copy of it, nothing replaced.
            DatabaseHolder writer;
            QCOMPARE(writer.start(path, true), QByteArray("held"));
            QTest::qWait(200);
            QCOMPARE(errorOf([&] { copyDatabase(path, copy); }), 3045);
            QCOMPARE(errorOf([&] { compactInPlace(path, backup); }), 3045);
            QCOMPARE(errorOf([&] { compactDatabase(path, copy); }), 3045);
            QVERIFY(writer.release());
        }
        QCOMPARE(filesIn(folder), before);
        QCOMPARE(FileHelpers::bytesOf(backup), QByteArray("the backup of before"));

        // Quiet again: the copy is whole and checked, and so is the compacted file.
        const qint64 churn = rowsOf(path, QStringLiteral("Churn"));
        QVERIFY(churn > 0);
        copyDatabase(path, copy);
        QCOMPARE(rowsOf(copy, QStringLiteral("Churn")), churn);
        QCOMPARE(repairDatabase(copy), RepairResult::Intact);
        compactInPlace(path, backup);
        QCOMPARE(rowsOf(path, QStringLiteral("Churn")), churn);
        QCOMPARE(rowsOf(backup, QStringLiteral("Churn")), churn);
        QCOMPARE(repairDatabase(path), RepairResult::Intact);
        before << QFileInfo(copy).fileName();
        before.sort();
        QCOMPARE(filesIn(folder), before);

        // A handle of this process on the file would go on with the replaced one: refused.
        Database kept = Database::open(path);
        QCOMPARE(errorOf([&] { compactInPlace(path, QString()); }), 3045);
    }

    void copyThatFillsTheDisk_data() { FileHelpers::SmallDisk::addRows(); }
    void copyThatFillsTheDisk()
    {
        QFETCH(bool, mounted);
        FileHelpers::SmallDisk disk(mounted, 256 * 1024, m_dir.filePath(QStringLiteral("full")));
        if (!disk.isUsable())
            QSKIP("No file system can be mounted here; the injected failure stands in.");
        const QString folder = disk.path();
        const QString path = QDir(folder).filePath(QStringLiteral("vn.mdb"));
        makeFile(path, 100);
        const QByteArray before = FileHelpers::bytesOf(path);
        QVERIFY(disk.leaveFree(QFileInfo(path).size() / 2));
        const QString target = QDir(folder).filePath(QStringLiteral("copy.mdb"));
        const QString backup = QDir(folder).filePath(QStringLiteral("vn.BAK"));
        const QStringList files = filesIn(folder);
        const int copyError = errorOf([&] { copyDatabase(path, target); });
        const int compactError = errorOf([&] { compactInPlace(path, backup); });
        QVERIFY2(copyError == Err::DiskFull || copyError == Err::DiskFullIo,
                 qPrintable(QString::number(copyError)));
        QVERIFY2(compactError == Err::DiskFull || compactError == Err::DiskFullIo,
                 qPrintable(QString::number(compactError)));
        // The source is intact and nothing half-written is left.
        QCOMPARE(FileHelpers::bytesOf(path), before);
        QCOMPARE(filesIn(folder), files);
    }

    // A file copy refused, whatever refuses it (a step that throws, the gate of a failed
    // command, a missing folder, no room), closes the source it opened and leaves no work file:
    // many refused copies leave as many descriptors open as before.
    void refusedCopyLeavesNoDescriptor_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a step that throws") << "step";
        QTest::newRow("the gate of a failed command") << "gate";
        QTest::newRow("a missing folder") << "folder";
        QTest::newRow("no room") << "room";
    }
    void refusedCopyLeavesNoDescriptor()
    {
        QFETCH(QString, refusal);
        const QString source = m_dir.filePath(QStringLiteral("source.txt"));
        const QString target = m_dir.filePath(refusal == u"folder" ? QStringLiteral("none/target")
                                                                   : QStringLiteral("target"));
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("what the copy reads");
        }
        const QStringList files = filesIn(m_dir.path());
        const auto descriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        const qsizetype before = descriptors();
        if (refusal == u"gate")
            dao::setFailedCommandCheck([] { return true; });
        if (refusal == u"room")
            FileCopy::Test::setWriteLimit(0);
        for (int i = 0; i < 100; ++i) {
            const std::optional<FileHelpers::RefusedStep> refused =
                refusal == u"step" ? std::make_optional<FileHelpers::RefusedStep>("place")
                                   : std::nullopt;
            bool copied = false;
            try {
                copied = bool(FileCopy::copyReplacing(source, target));
            } catch (const std::runtime_error &) {
                QCOMPARE(refusal, QStringLiteral("step"));
            } catch (const dao::StepFailed &) {
                QCOMPARE(refusal, QStringLiteral("gate"));
            }
            QVERIFY(!copied);
        }
        dao::setFailedCommandCheck(nullptr);
        FileCopy::Test::setWriteLimit(-1);
        QCOMPARE(descriptors(), before);
        QCOMPARE(filesIn(m_dir.path()), files);
    }

    void sameProcessOpensAgain()
    {
        const QString path = freshPath();
        makeFile(path, 1);
        Database first = Database::open(path);
        Recordset kept = first.openTable(QStringLiteral("NameInfo"));
        // A second open of a held file shares it: changes are seen both ways.
        Database second = Database::open(
            QDir(m_dir.path()).filePath(QStringLiteral("./") + QFileInfo(path).fileName()));
        second.execute(QStringLiteral("UPDATE NameInfo SET Name = ?"), {"changed"});
        QCOMPARE(kept.field(1), Value("changed"));
        // Replacing the first handle (as the opener does) leaves the second and its recordsets.
        first = Database();
        QCOMPARE(kept.field(1), Value("changed"));
        QCOMPARE(openFromOtherProcess(path), Err::InUse);
        // A recordset keeps the handle it came from, and so the file, until it is closed too.
        second.close();
        QCOMPARE(kept.field(1), Value("changed"));
        QCOMPARE(openFromOtherProcess(path), Err::InUse);
        kept.close();
        QCOMPARE(openFromOtherProcess(path), 0);
        // A closed database is one file: no journal is left beside it.
        QCOMPARE(
            QDir(m_dir.path()).entryList({QFileInfo(path).fileName() + u'*'}, QDir::Files).size(),
            1);
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // "" for no file at all
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("readOnlyExpected");
        QTest::newRow("missing") << QByteArray() << Err::FileNotFound << Err::FileNotFound;
        QTest::newRow("text file") << QByteArray(5000, 'x') << Err::NotDatabase << Err::NotDatabase;
        QTest::newRow("empty file of another program")
            << QByteArray("sqlite") << Err::NotDatabase << 0;
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        QFETCH(int, readOnlyExpected);
        const QString path = freshPath();
        if (content == "sqlite") {
            // A real SQLite database without our mark.
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE t(a TEXT, b INTEGER)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(errorOf([&] { Database::open(path); }), expected);
        QCOMPARE(errorOf([&] {
                     Database db = Database::open(path, Database::OpenMode::ReadOnly);
                     QCOMPARE(db.tableNames(), QStringList{QStringLiteral("t")});
                     QCOMPARE(db.tableDef(QStringLiteral("t")).fields[1].type, FieldType::Long);
                 }),
                 readOnlyExpected);
        if (content.isEmpty())
            QVERIFY(!QFile::exists(path)); // a failed open creates nothing
    }

    void createRefusesExistingFile()
    {
        const QString path = freshPath();
        makeFile(path, 1);
        QCOMPARE(errorOf([&] { Database::create(path); }), Err::DatabaseExists);
        QCOMPARE(Database::open(path).openTable(QStringLiteral("NameInfo")).recordCount(), 1);
        QCOMPARE(
            errorOf([&] { Database::create(m_dir.filePath(QStringLiteral("no/such/dir.mdb"))); }),
            Err::FileNotFound);
    }

    void compactKeepsEverything()
    {
        const QString path = freshPath();
        makeFile(path, 300);
        {
            Database db = Database::open(path);
            db.execute(QStringLiteral("DELETE FROM NameInfo WHERE Name LIKE '%1%'"));
        }
        const QString target = freshPath();
        compactDatabase(path, target);
        QVERIFY(QFileInfo(target).size() < QFileInfo(path).size());
        Database db = Database::open(target);
        QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(),
                 Database::open(path).openTable(QStringLiteral("NameInfo")).recordCount());
        QVERIFY(db.tableDef(QStringLiteral("NameInfo")).indexes[0].unique);
        QCOMPARE(errorOf([&] { compactDatabase(path, target); }), Err::DatabaseExists);
        QCOMPARE(errorOf([&] { compactDatabase(freshPath(), freshPath()); }), Err::FileNotFound);
        // Repair replaces the file: not while this program holds it.
        QCOMPARE(errorOf([&] { repairDatabase(target); }), Err::InUse);
        db.close();
        QCOMPARE(repairDatabase(target), RepairResult::Intact);
    }

    void damagedFileIsRepaired()
    {
        const QString path = freshPath();
        makeFile(path, 2000);
        const qint64 size = QFileInfo(path).size();
        {
            // Overwrite a run of pages in the middle of the file.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(size / 2 / 4096 * 4096));
            f.write(QByteArray(3 * 4096, '\x5a'));
        }
        const int before = errorOf([&] {
            Database db = Database::open(path);
            Recordset rs = db.openTable(QStringLiteral("NameInfo"));
            while (!rs.eof())
                rs.moveNext();
        });
        QCOMPARE(before, Err::Damaged);
        QCOMPARE(repairDatabase(path), RepairResult::Rebuilt);
        QCOMPARE(repairDatabase(path), RepairResult::Intact);
        Database db = Database::open(path);
        const TableDef def = db.tableDef(QStringLiteral("NameInfo"));
        QCOMPARE(def.fields.size(), 3);
        QCOMPARE(def.indexes[0].name, QStringLiteral("NameIDIndex"));
        Recordset rs = db.openTable(QStringLiteral("NameInfo"));
        const qint64 kept = rs.recordCount();
        QVERIFY2(kept > 1000 && kept < 2000, qPrintable(QString::number(kept)));
        rs.setIndex(QStringLiteral("NameIDIndex"));
        QVERIFY(rs.seek({"001"}));
        QCOMPARE(rs.field(1), Value("Portfolio 1"));
        QCOMPARE(errorOf([&] {
                     rs.addNew();
                     rs.setField(0, QStringLiteral("001"));
                     rs.setField(1, QStringLiteral("dup"));
                     rs.update();
                 }),
                 Err::DuplicateKey);
    }

    // Junk over the first page of one of the definitions' own tables: the look at open finds it
    // (the file itself opens), so the user is asked about the damaged file at once.
    void damagedDefinitionsFoundAtOpen_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("tables") << "vn_sys_tables";
        QTest::newRow("fields") << "vn_sys_fields";
        QTest::newRow("indexes") << "vn_sys_indexes";
    }
    void damagedDefinitionsFoundAtOpen()
    {
        QFETCH(QString, table);
        const QString path = freshPath();
        makeFile(path, 300);
        const auto lookAtOpen = [&path] {
            Database::open(path).checkDamage(QStringLiteral("NameInfo"),
                                             QStringLiteral("NameIDIndex"));
        };
        // Sound, the look passes.
        QCOMPARE(errorOf(lookAtOpen), 0);
        QVERIFY(FileHelpers::junkOverRootPage(path, table));
        const auto [error, text] = DaoHelpers::errorAndTextOf(lookAtOpen);
        QCOMPARE(error, Err::Damaged);
        QVERIFY2(text.contains(path), qPrintable(text));
    }

    // A copy or compaction of a damaged file fails with a message that names the damaged file
    // itself, not the backup or copy it was making; nothing is replaced or left beside it.
    void damagedSourceIsNamed_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("compaction with its backup") << "compact";
        QTest::newRow("copy") << "copy";
        QTest::newRow("compaction to another name") << "compactTo";
    }
    void damagedSourceIsNamed()
    {
        QFETCH(QString, operation);
        const QString path = freshPath();
        makeFile(path, 2000);
        QVERIFY(FileHelpers::damageMiddle(path));
        const QString folder = QFileInfo(path).absolutePath();
        const QStringList before = filesIn(folder);
        const QString other = m_dir.filePath(QStringLiteral("other.BAK"));
        const auto [error, text] = DaoHelpers::errorAndTextOf([&] {
            if (operation == QLatin1String("compact"))
                compactInPlace(path, other);
            else if (operation == QLatin1String("copy"))
                copyDatabase(path, other);
            else
                compactDatabase(path, other);
        });
        QCOMPARE(error, Err::Damaged);
        QVERIFY2(text.contains(QStringLiteral("'") + path + QStringLiteral("'")), qPrintable(text));
        QVERIFY2(!text.contains(other), qPrintable(text));
        QCOMPARE(filesIn(folder), before);
    }

    void unreadableHeader()
    {
        const QString path = freshPath();
        makeFile(path, 10);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, '\0'));
        }
        QCOMPARE(errorOf([&] { Database::open(path); }), Err::NotDatabase);
        QCOMPARE(errorOf([&] { repairDatabase(path); }), Err::NotDatabase);
    }

    void fullDisk()
    {
        const QString path = freshPath();
        makeFile(path, 5);
        Database db = Database::open(path);
        // The file may not grow past its present size: the next pages cannot be written.
        Recordset pages = db.openSnapshot(QStringLiteral("PRAGMA page_count"));
        db.openSnapshot(
            QStringLiteral("PRAGMA max_page_count = %1").arg(pages.field(0).toLongLong()));
        Recordset rs = db.openTable(QStringLiteral("NameInfo"));
        const int error = errorOf([&] {
            Transaction t(db);
            for (int i = 0; i < 1000; ++i) {
                rs.addNew();
                rs.setField(0, QStringLiteral("N%1").arg(i, 2, 36, QLatin1Char('0')));
                rs.setField(1, QStringLiteral("x"));
                rs.setField(2, QString(500, u'z'));
                rs.update();
            }
            t.commit();
        });
        QCOMPARE(error, Err::DiskFull);
        // Nothing of the failed transaction stays, and the database goes on working.
        QCOMPARE(rs.recordCount(), 5);
        rs.moveFirst();
        QCOMPARE(rs.field(0), Value("000"));
    }

    // Each failure of a write is read by its own cause, whatever failed before it on the same open
    // database: a write refused for room (a file-size limit while rows are added or at the
    // commit) is "Disk full", a disk's I/O error (a file that cannot be written, the database or
    // its journal, at the commit) is "Disk or I/O error". The cause of a failure once outlived
    // it: an I/O error after a refusal for room was told "Disk full", a refusal for room after
    // an I/O error "Disk or I/O error". After each the file is as it was, and once the disk
    // works again a write is kept.
    void failureReadByItsOwnCause_data()
    {
        QTest::addColumn<Fault>("first");
        QTest::addColumn<Fault>("second");
        const struct
        {
            const char *name;
            Fault fault;
        } rooms[] = {{"room while adding", {Fault::Room, DbFile::Database, true}},
                     {"room at the commit", {Fault::Room, DbFile::Database, false}},
                     {"room for the journal", {Fault::Room, DbFile::Journal, false}}},
          ios[] = {{"database I/O while adding", {Fault::Io, DbFile::Database, true}},
                   {"database I/O at the commit", {Fault::Io, DbFile::Database, false}},
                   {"journal I/O while changing", {Fault::Io, DbFile::Journal, true}},
                   {"journal I/O at the commit", {Fault::Io, DbFile::Journal, false}}};
        for (const auto &io : ios)
            QTest::addRow("%s alone", io.name) << Fault{} << io.fault;
        for (const auto &room : rooms) {
            for (const auto &io : ios) {
                QTest::addRow("%s, then %s", room.name, io.name) << room.fault << io.fault;
                QTest::addRow("%s, then %s", io.name, room.name) << io.fault << room.fault;
            }
        }
    }
    void failureReadByItsOwnCause()
    {
        QFETCH(Fault, first);
        QFETCH(Fault, second);
        const QString path = freshPath();
        constexpr int Rows = 400; // about 100 KB of rows
        makeFile(path, Rows);
        Database db = Database::open(path);
        int next = Rows;
        const auto failWith = [&](const Fault &fault) {
            const bool room = fault.cause == Fault::Room;
            const bool journal = fault.file == DbFile::Journal;
            FileHelpers::FileSizeLimit sizeLimit;
            // No more than about 64 KB more may be written to a file; the journal of a deletion
            // of every row may not pass 64 KB.
            if (room)
                QVERIFY(
                    sizeLimit.limitTo(journal ? 64 << 10 : QFileInfo(path).size() + (64 << 10)));
            std::optional<FileHelpers::FailingFile> failing;
            const auto breakFile = [&] {
                if (!room)
                    QVERIFY(failing.emplace(path, fault.file).isFailing());
            };
            const auto [error, text] = DaoHelpers::errorAndTextOf([&] {
                Transaction t(db);
                if (journal) {
                    // The journal is open from the first change on; each page a change
                    // touches first is journaled then.
                    db.execute(
                        QStringLiteral("UPDATE NameInfo SET Name = 'y' WHERE NmeID = '000'"));
                    if (fault.inStatement)
                        breakFile();
                    db.execute(room ? QStringLiteral("DELETE FROM NameInfo")
                                    : QStringLiteral("UPDATE NameInfo SET Memo = 'changed'"));
                } else {
                    // Many rows run out of room as pages leave the cache; a few, at the commit.
                    const int rows = fault.inStatement ? 2000 : room ? 150 : 1;
                    if (fault.inStatement)
                        breakFile();
                    Recordset rs = db.openTable(QStringLiteral("NameInfo"));
                    for (int i = next; i < next + rows; ++i) {
                        rs.addNew();
                        rs.setField(0, QString::number(i, 36).rightJustified(3, u'0'));
                        rs.setField(1, QStringLiteral("x"));
                        rs.setField(2, QString(2000, u'z'));
                        rs.update();
                    }
                    next += rows;
                }
                if (!fault.inStatement)
                    breakFile();
                t.commit();
            });
            QCOMPARE(error, room ? Err::DiskFull : Err::DiskIo);
            const QString cause =
                room ? QStringLiteral("Disk full") : QStringLiteral("Disk or I/O error");
            QVERIFY2(text.startsWith(cause), qPrintable(text));
            if (failing)
                QVERIFY(failing->mend());
            QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(), Rows);
        };
        if (first.cause != Fault::None)
            failWith(first);
        if (QTest::currentTestFailed())
            return;
        failWith(second);
        if (QTest::currentTestFailed())
            return;
        Transaction t(db);
        Recordset rs = db.openTable(QStringLiteral("NameInfo"));
        rs.addNew();
        rs.setField(0, QStringLiteral("zzz"));
        rs.setField(1, QStringLiteral("kept"));
        rs.update();
        t.commit();
        db.close();
        db = Database::open(path);
        db.checkDamage();
        QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(), Rows + 1);
        QCOMPARE(db.openSnapshot(QStringLiteral("SELECT count(*) FROM NameInfo WHERE Name = 'y'"))
                     .field(0),
                 Value(0));
    }

    // A write that runs out of room part-way (a file-size limit, a full file system) fails as a
    // full disk, also where the limit meets SQLite's own writes at the commit (SQLite's system
    // error is 0 there; it read "Disk or I/O error"), and leaves the connection as a fresh one
    // would be: the transaction rolled back, the recordsets open before it read the file as it
    // is, new reads work, and a save made once there is room again is kept. A table recordset
    // standing on a row, a seek and a dynaset open through the failure keep their place although
    // the connection's statements were reset. (The posting that left every later read failing is
    // held by tst_importstaging.)
    void writeThatRunsOutOfRoom_data()
    {
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<int>("rows");
        // Many rows run out of room as pages leave the cache; a few, at the commit.
        QTest::newRow("file-size limit, while adding") << false << 2000;
        QTest::newRow("file-size limit, at the commit") << false << 150;
        QTest::newRow("small file system, while adding") << true << 2000;
        QTest::newRow("small file system, at the commit") << true << 150;
        QTest::newRow("small file system, many small rows") << true << -40000;
    }
    void writeThatRunsOutOfRoom()
    {
        QFETCH(bool, mounted);
        QFETCH(int, rows);
        QTemporaryDir dir;
        FileHelpers::SmallDisk disk(mounted, 4 << 20, dir.filePath(QStringLiteral("disk")));
        if (!disk.isUsable())
            QSKIP("no small file system can be mounted here");
        const QString path = QDir(disk.path()).filePath(QStringLiteral("full.mdb"));
        makeFile(path, 5);
        Database db = Database::open(path);
        // Kept open through the failure, standing on a row: a running read of the connection.
        Recordset names = db.openTable(QStringLiteral("NameInfo"));
        names.setIndex(QStringLiteral("NameIDIndex"));
        names.moveFirst();
        names.moveNext();
        Recordset kept = db.openDynaset(QStringLiteral("SELECT * FROM NameInfo ORDER BY NmeID"));

        // No more than about 64 KB more may be written to a file.
        FileHelpers::FileSizeLimit sizeLimit;
        QVERIFY(sizeLimit.isSaved());
        if (mounted)
            QVERIFY(disk.leaveFree(64 << 10));
        else
            QVERIFY(sizeLimit.limitTo(QFileInfo(path).size() + (64 << 10)));
        const auto addRows = [&](int from, int count) {
            const bool small = count < 0;
            count = std::abs(count);
            Recordset rs = db.openTable(QStringLiteral("NameInfo"));
            Transaction t(db);
            // A look-up that stays with its row while the rows are added, as a posting's
            // duplicate check does.
            QVERIFY(names.seek({QStringLiteral("001")}));
            for (int i = from; i < from + count; ++i) {
                rs.addNew();
                rs.setField(0, QString::number(i, 36).rightJustified(3, u'0'));
                rs.setField(1, QStringLiteral("x"));
                rs.setField(2, QString(small ? 20 : 2000, u'z'));
                rs.update();
            }
            t.commit();
        };
        const int error = errorOf([&] { addRows(100, rows); });
        QCOMPARE(error, Err::DiskFull);
        QCOMPARE(db.transactionDepth(), 0);

        // Reads, old and new, see the file as it was.
        QCOMPARE(names.field(0), Value("001"));
        names.moveNext();
        QCOMPARE(names.field(0), Value("002"));
        QVERIFY(names.seek({QStringLiteral("003")}));
        QCOMPARE(names.recordCount(), 5);
        kept.moveLast();
        QCOMPARE(kept.field(0), Value("004"));
        QCOMPARE(db.openSnapshot(QStringLiteral("SELECT count(*) FROM NameInfo")).field(0),
                 Value(5));
        QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(), 5);

        // Once there is room again, a save is kept.
        if (mounted)
            QVERIFY(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
        else
            sizeLimit.lift();
        QCOMPARE(errorOf([&] { addRows(100, 3); }), 0);
        names.close();
        kept.close();
        db.close();
        db = Database::open(path);
        db.checkDamage();
        QCOMPARE(db.openTable(QStringLiteral("NameInfo")).recordCount(), 8);
    }
};

int main(int argc, char **argv)
{
    if (const auto code = DatabaseHolder::runIfHolder(argc, argv))
        return *code;
    if (argc >= 3 && (qstrcmp(argv[1], "--try-open") == 0 || qstrcmp(argv[1], "--sqlite") == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestDaoFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dao_files.moc"
