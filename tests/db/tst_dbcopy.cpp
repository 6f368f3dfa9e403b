// Tests of backup, restore and the anonymous copy on real files in temporary folders, with
// scripted boxes and dialogs: what is copied, kept and blanked, the refusals, and failures that
// must leave every old file whole and the current database open.
#include "db/dbcopy.h"
#include "db/filecommands.h"
#include "db/module1.h"
#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/dialogs.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "support/allstate.h"
#include "support/daohelpers.h"
#include "support/dbfixture.h"
#include "support/fakemainform.h"
#include "support/filehelpers.h"
#include "support/testenv.h"
#include "support/thrown.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <new>
#include <stdexcept>

using Messages::Test::answer;
namespace Dlg = Dialogs::Test;
using FileHelpers::bytesOf;
using FileHelpers::currentIsOpen;

namespace {

// The personal fields of a portfolio, by position in NameInfo (3 to 12, then 14).
const QList<int> PersonalFields = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};

// The portfolio IDs of a database file, in ID order.
QStringList idsIn(const QString &path)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    dao::Recordset rs =
        db.openSnapshot(QStringLiteral("SELECT [NmeID] FROM [NameInfo] ORDER BY [NmeID]"));
    QStringList ids;
    for (; !rs.eof(); rs.moveNext())
        ids << rs.fieldText(0).trimmed();
    return ids;
}

// Every NameInfo row of a file, each field as text ("<null>" for Null), in ID order.
QList<QStringList> rowsIn(const QString &path)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    dao::Recordset rs =
        db.openSnapshot(QStringLiteral("SELECT * FROM [NameInfo] ORDER BY [NmeID]"));
    QList<QStringList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << (rs.isNull(i) ? QStringLiteral("<null>") : rs.field(i).toString());
        rows << row;
    }
    return rows;
}

qint64 tranCount(const QString &path)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    return db.openTable(QStringLiteral("Portf")).recordCount();
}

// Gives a portfolio every personal field, with texts the raw-byte test looks for.
void fillPersonal(const QString &id, const QString &mark)
{
    TranDb.execute(QStringLiteral("UPDATE [NameInfo] SET [Name] = ?, [Account] = ?, [TaxId] = ?, "
                                  "[Address 1] = ?, [Address 2] = ?, [Address 3] = ?, [City] = ?, "
                                  "[State] = ?, [Zip] = ?, [Country] = ?, [Phone] = ?, "
                                  "[Allocation Code] = ?, [Memo] = ? WHERE [NmeID] = ?"),
                   {mark + "Name", mark + "Acct", mark + "Tax", mark + "Street", mark + "Floor",
                    mark + "Suite", mark + "City", "ZZ", mark + "Zip", mark + "Land", mark + "Tel",
                    "A", mark + "Memo", id});
}

// Gives the current database the free texts a user types beside the portfolios, each holding
// the mark: two report title lines, a memo on every transaction record, and an import definition
// with its memo and the file and folder it last read.
void fillFreeTexts(const QString &mark)
{
    for (const QString &line : {mark + "Title Family Office", mark + "Title Springfield, IL"})
        TranDb.execute(QStringLiteral("INSERT INTO [RepTitle] ([TitleLne]) VALUES (?)"), {line});
    TranDb.execute(QStringLiteral("UPDATE [Portf] SET [Memo] = ? || [Tran Type]"), {mark + "Note"});
    TranDb.execute(QStringLiteral("INSERT INTO [MacroFile] ([Name], [AA], [FileType], "
                                  "[Mult/Single], [DateTyp], [FileName], [PathName], [Memo]) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {"BROKER", "A", "C", "M", "1", mark + "File.csv", "/home/" + mark + "Folder",
                    mark + "Comment"});
}

// The personal texts fillPersonal and fillFreeTexts give with the mark "Zq", and the names the
// fixture gives.
const QList<QByteArray> PersonalValues = {"ZqName", "ZqAcct",   "ZqTax",     "ZqStreet", "ZqCity",
                                          "ZqZip",  "ZqTel",    "ZqMemo",    "ZqTitle",  "ZqNote",
                                          "ZqFile", "ZqFolder", "ZqComment", "Beta Fund"};

// Every Portf row of a file as "ID date type amount", in the index's order.
QStringList tranRowsIn(const QString &path)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    dao::Recordset rs = db.openSnapshot(
        QStringLiteral("SELECT [PF ID], [Tran Date], [Tran Type], [Equities] FROM [Portf] "
                       "ORDER BY [PF ID], [Tran Date], [Tran Type]"));
    QStringList rows;
    for (; !rs.eof(); rs.moveNext())
        rows << QStringList{rs.fieldText(0), rs.fieldText(1), rs.fieldText(2), rs.fieldText(3)}
                    .join(' ');
    return rows;
}

// One text field of every row of a table of a file, in row order.
QStringList columnIn(const QString &path, const QString &table, const QString &field)
{
    dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
    dao::Recordset rs =
        db.openSnapshot(QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid").arg(field, table));
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values << (rs.isNull(0) ? QStringLiteral("<null>") : rs.fieldText(0));
    return values;
}

// Every file under folder (hidden files and folders too), with the personal values it holds.
QHash<QString, QList<QByteArray>> personalValuesUnder(const QString &folder)
{
    QHash<QString, QList<QByteArray>> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir())
            continue;
        QList<QByteArray> values;
        const QByteArray raw = bytesOf(path);
        for (const QByteArray &value : PersonalValues) {
            if (raw.contains(value))
                values << value;
        }
        found.insert(QDir(folder).relativeFilePath(path), values);
    }
    return found;
}

// What a failing step says when it throws an error of its own.
const QString StepBroke = QStringLiteral("the step broke");

// Work files, work folders and journals in a folder: what a step that failed may not leave.
QStringList leftBehindIn(const QString &folder)
{
    QStringList left;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1String("-journal")))
            left << name;
    }
    return left;
}

// Job of a child process: the anonymous copy of a source to a target, killed at a step.
int anonymousCopyJob(const QStringList &arguments)
{
    const QString step = arguments.value(2);
    if (!step.isEmpty())
        DaoHelpers::ChildProcess::killAt(step, arguments.value(3).toInt());
    const FileCopy::Result made = DbCopy::makeAnonymousCopy(arguments.value(0), arguments.value(1));
    DaoHelpers::ChildProcess::tell(made ? "done" : made.text.toUtf8());
    return 0;
}

} // namespace

class TestDbCopy : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeMainForm> form;
    std::unique_ptr<DbFixture> db; // "vn.mdb", current and open: AAA and BBB
    std::unique_ptr<QTemporaryDir> other;

    QString inDb(const QString &name) const { return QDir(db->folder()).filePath(name); }
    QString inOther(const QString &name) const { return QDir(other->path()).filePath(name); }
    // A database at path: a copy of the current one plus a portfolio of that ID.
    void makeDb(const QString &path, const QString &extraId)
    {
        MODULE1::CloseDB();
        FileCopy::copyReplacing(CurDbPath, path);
        {
            dao::Database second = dao::Database::open(path);
            second.execute(QStringLiteral("INSERT INTO NameInfo ([NmeID], [NameType], [Name]) "
                                          "VALUES (?, ?, ?)"),
                           {extraId, "P", "Other"});
        }
        MODULE1::OpenDB();
    }

private slots:
    void initTestCase() { TestEnv::isolate(); }
    void init()
    {
        resetAllState();
        form = std::make_unique<FakeMainForm>();
        db = std::make_unique<DbFixture>();
        other = std::make_unique<QTemporaryDir>();
        db->addPortfolio("AAA", "Alpha Fund", "111");
        db->addPortfolio("BBB", "Beta Fund", "222");
        db->addTran("AAA", "2024-01-31", "B", "1000", "", "opening balance");
        db->addTran("AAA", "2024-02-15", "D", "250");
        db->addTran("BBB", "2024-02-29", "B", "1300");
        LastDbDir = db->folder();
        DataDir = db->folder();
    }
    void cleanup()
    {
        FileCopy::Test::setWriteLimit(-1);
        TestEnv::checkUiScripts();
        db.reset();
        other.reset();
        form.reset();
        resetAllState();
    }

    void names_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("anon");
        QTest::newRow("default") << "vn.mdb"
                                 << "vn.OLD"
                                 << "vnAnon.mdb";
        QTest::newRow("upper case") << "VN.MDB"
                                    << "VN.OLD"
                                    << "VNAnon.mdb";
        QTest::newRow("mixed case") << "Vn.mdb"
                                    << "Vn.OLD"
                                    << "VnAnon.mdb";
        QTest::newRow("two dots") << "my.data.mdb"
                                  << "my.OLD"
                                  << "my.dataAnon.mdb";
    }
    void names()
    {
        QFETCH(QString, file);
        QFETCH(QString, kept);
        QFETCH(QString, anon);
        QCOMPARE(DbCopy::keptName(file), kept);
        QCOMPARE(DbCopy::anonName(file), anon);
    }

    void fileListAndPreselection()
    {
        // The unnamed new database's work file "{TMP}.MDB" is left out in any letter case.
        for (const char *name :
             {"b.MDB", "A.mdb", "notes.txt", "VN.Mdb", "c.mdbx", "{TMP}.MDB", "{tmp}.mdb"})
            QFile(inOther(QLatin1String(name))).open(QIODevice::WriteOnly);
        const QStringList files = DbCopy::databaseFiles(other->path());
        QCOMPARE(files, QStringList({"A.mdb", "b.MDB", "VN.Mdb"}));
        QCOMPARE(DbCopy::defaultSelection(files), 2);
        QCOMPARE(DbCopy::defaultSelection({"x.mdb", "y.mdb"}), 0);
        QCOMPARE(DbCopy::defaultSelection({}), -1);
    }

    void backupOfSeveralFilesReplacesOlderCopies()
    {
        makeDb(inDb("second.mdb"), "SSS");
        // Older copies in the backup folder, with other contents.
        FileCopy::copyReplacing(inDb("second.mdb"), inOther("vn.mdb"));
        FileCopy::copyReplacing(db->path(), inOther("second.mdb"));
        int steps = 0;
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Backup, db->folder(), other->path(),
                                   {"second.mdb", "vn.mdb"}, " Target ", [&] { ++steps; }),
                 DbCopy::Outcome::Ended);
        QCOMPARE(steps, 2);
        QCOMPARE(idsIn(inOther("vn.mdb")), QStringList({"AAA", "BBB"}));
        QCOMPARE(idsIn(inOther("second.mdb")), QStringList({"AAA", "BBB", "SSS"}));
        QCOMPARE(tranCount(inOther("vn.mdb")), 3);
        QCOMPARE(QFileInfo(inOther("vn.mdb")).permissions() & 0x0077, QFile::Permissions());
        QVERIFY(!QFileInfo::exists(inOther("vn.OLD")));
        QVERIFY(currentIsOpen());
        QCOMPARE(CurDbPath, db->path());
    }

    void oneFolderUnderTwoSpellings_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void oneFolderUnderTwoSpellings()
    {
        QFETCH(bool, restore);
        const QString link = inOther("link");
        QVERIFY(QFile::link(db->folder(), link));
        const QString word = restore ? " Backup " : " Target ";
        answer(Messages::Ok, "Select" + word + "Drive/Folder different from " + link + "/.");
        QCOMPARE(DbCopy::copyFiles(restore ? DbCopy::Mode::Restore : DbCopy::Mode::Backup,
                                   db->folder(), link, {"vn.mdb"}, word),
                 DbCopy::Outcome::Refused);
        QVERIFY(currentIsOpen());
        QVERIFY(!QFileInfo::exists(inDb("vn.OLD")));
    }

    void restoreKeepsWhatItReplaces()
    {
        // The backup folder holds vn.mdb with SSS and my.data.mdb and new.mdb; the database
        // folder an older vn.OLD, the current vn.mdb and an old my.data.mdb.
        makeDb(inOther("vn.mdb"), "SSS");
        makeDb(inOther("my.data.mdb"), "MMM");
        makeDb(inOther("new.mdb"), "NNN");
        makeDb(inDb("vn.OLD"), "OOO");
        FileCopy::copyReplacing(db->path(), inDb("my.data.mdb"));
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, other->path(), db->folder(),
                                   {"my.data.mdb", "new.mdb", "vn.mdb"}, " Backup "),
                 DbCopy::Outcome::Ended);
        QCOMPARE(idsIn(inDb("vn.OLD")), QStringList({"AAA", "BBB"}));
        QCOMPARE(idsIn(inDb("my.OLD")), QStringList({"AAA", "BBB"}));
        QCOMPARE(idsIn(inDb("my.data.mdb")), QStringList({"AAA", "BBB", "MMM"}));
        QCOMPARE(idsIn(inDb("new.mdb")), QStringList({"AAA", "BBB", "NNN"}));
        QVERIFY(!QFileInfo::exists(inDb("new.OLD")));
        // The current database is the restored file.
        QVERIFY(currentIsOpen());
        QCOMPARE(CurDbPath, db->path());
        QCOMPARE(NameInfoTbl.recordCount(), 3);
    }

    void restoreOfAPairWithOneKeptNameIsRefused()
    {
        makeDb(inOther("my.mdb"), "MMM");
        makeDb(inOther("my.data.mdb"), "DDD");
        makeDb(inDb("my.mdb"), "OOO");
        const QByteArray before = bytesOf(inDb("my.mdb"));
        answer(Messages::Ok,
               "my.data.mdb and my.mdb would both be kept as my.OLD when replaced.  Restore "
               "them one at a time.");
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, other->path(), db->folder(),
                                   {"my.data.mdb", "my.mdb"}, " Backup "),
                 DbCopy::Outcome::Refused);
        QCOMPARE(bytesOf(inDb("my.mdb")), before);
        QVERIFY(!QFileInfo::exists(inDb("my.data.mdb")));
        QVERIFY(!QFileInfo::exists(inDb("my.OLD")));
        QVERIFY(currentIsOpen());
    }

    void restoreOfADamagedFileKeepsItAsItWas()
    {
        makeDb(inOther("vn.mdb"), "SSS");
        MODULE1::CloseDB();
        QVERIFY(FileHelpers::damageHeader(db->path()));
        const QByteArray damaged = bytesOf(db->path());
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, other->path(), db->folder(), {"vn.mdb"},
                                   " Backup "),
                 DbCopy::Outcome::Ended);
        QCOMPARE(bytesOf(inDb("vn.OLD")), damaged);
        QCOMPARE(idsIn(db->path()), QStringList({"AAA", "BBB", "SSS"}));
        QVERIFY(currentIsOpen());
    }

    void failuresLeaveEveryOldFileWhole_data()
    {
        QTest::addColumn<bool>("keepFails");
        QTest::newRow("keeping the replaced file") << true;
        QTest::newRow("copying the backup") << false;
    }
    void failuresLeaveEveryOldFileWhole()
    {
        QFETCH(bool, keepFails);
        // A larger backup: its copy fails where the kept file still fits.
        makeDb(inOther("vn.mdb"), "SSS");
        {
            dao::Database backup = dao::Database::open(inOther("vn.mdb"));
            dao::Transaction t(backup);
            for (int i = 0; i < 400; ++i)
                backup.execute(
                    QStringLiteral("INSERT INTO [Portf] ([PF ID], [Tran Date], "
                                   "[Tran Type], [Memo]) VALUES (?, ?, ?, ?)"),
                    {"SSS", dao::Value::fromDay(40000 + i), "D", QString(200, QLatin1Char('m'))});
            t.commit();
        }
        makeDb(inDb("vn.OLD"), "OOO");
        MODULE1::CloseDB();
        const QByteArray current = bytesOf(db->path());
        const QByteArray oldKept = bytesOf(inDb("vn.OLD"));
        const QByteArray backup = bytesOf(inOther("vn.mdb"));
        MODULE1::OpenDB();
        FileCopy::Test::setWriteLimit(keepFails ? 1 : current.size());
        answer(Messages::Ok, "There is not enough space on the disk.");
        QCOMPARE(DbCopy::copyFiles(DbCopy::Mode::Restore, other->path(), db->folder(), {"vn.mdb"},
                                   " Backup "),
                 DbCopy::Outcome::Ended);
        FileCopy::Test::setWriteLimit(-1);
        QCOMPARE(Messages::Test::shown().last().icon, Messages::Critical);
        QVERIFY(currentIsOpen());
        MODULE1::CloseDB();
        QCOMPARE(bytesOf(db->path()), current);
        QCOMPARE(bytesOf(inOther("vn.mdb")), backup);
        if (keepFails)
            QCOMPARE(bytesOf(inDb("vn.OLD")), oldKept);
        else
            QCOMPARE(idsIn(inDb("vn.OLD")), QStringList({"AAA", "BBB"}));
        QStringList leftovers =
            QDir(db->folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        leftovers.sort();
        QCOMPARE(leftovers, QStringList({"vn.OLD", "vn.mdb"}));
    }

    void anonymousCopyBlanksPersonalFieldsOnly()
    {
        fillPersonal("AAA", "Zq");
        fillPersonal("BBB", "Xv");
        // A portfolio deleted before the copy must not survive in its free pages either.
        db->addPortfolio("DEL", "Gone Person", "999");
        fillPersonal("DEL", "Wk");
        TranDb.execute(QStringLiteral("DELETE FROM [NameInfo] WHERE [NmeID] = ?"), {"DEL"});
        const QList<QStringList> before = rowsIn(db->path());
        const QString target = inOther("vnAnon.mdb");
        Dlg::answerPath(target, "Save File As");
        QCOMPARE(DbCopy::Anon(db->folder(), "vn.mdb", other->path()), DbCopy::Outcome::Ended);
        QCOMPARE(Dlg::shown().last().file.fileName, other->path() + "/vnAnon.mdb");

        const QList<QStringList> after = rowsIn(target);
        QCOMPARE(after.size(), before.size());
        for (int r = 0; r < after.size(); ++r) {
            for (int i = 0; i < after[r].size(); ++i) {
                const QString expected = i == 2                       ? QStringLiteral("Anonymous")
                                         : PersonalFields.contains(i) ? QString()
                                                                      : before[r][i];
                QCOMPARE(after[r][i], expected);
            }
        }
        QCOMPARE(tranCount(target), 3);
        // Nothing of the names, tax IDs and addresses is left anywhere in the file.
        const QByteArray raw = bytesOf(target);
        for (const char *mark : {"Zq", "Xv", "Wk", "Alpha", "Beta", "Gone Person"})
            QVERIFY2(!raw.contains(mark), mark);
        QVERIFY(!QFileInfo::exists(target + "-journal"));
        QCOMPARE(QFileInfo(target).permissions() & 0x0077, QFile::Permissions());
        // The earlier database is current again, unchanged.
        QCOMPARE(CurDbPath, db->path());
        QCOMPARE(LastDbDir, db->folder());
        QVERIFY(currentIsOpen());
        QCOMPARE(rowsIn(db->path()), before);
    }

    // The anonymous copy killed at any point of its work (a hard kill of its process): the target
    // folder holds no file of the target's name, and no file with a personal value stands beside
    // it; what was being worked on is only in a private work folder, which the next clean-up of
    // the folder (at start-up, or before a copy into it) removes whole. Not killed, the copy is
    // at the target's name, blanked, and nothing else is left.
    void anonymousCopyKilledHalfway_data()
    {
        QTest::addColumn<QString>("step"); // where the child kills itself; empty: never
        QTest::addColumn<int>("count");    // at the step's count-th pass
        QTest::newRow("while the copy is put in its work place") << "place" << 1;
        QTest::newRow("after the copy") << "copied" << 1;
        QTest::newRow("inside the blanking, first portfolio") << "blanking" << 1;
        QTest::newRow("inside the blanking, second portfolio") << "blanking" << 2;
        QTest::newRow("free texts blanked, before the commit") << "texts blanked" << 1;
        QTest::newRow("blanked, before the compaction") << "blanked" << 1;
        QTest::newRow("inside the compaction") << "place" << 2;
        QTest::newRow("checked, before the rename into place") << "place" << 3;
        QTest::newRow("not killed") << "" << 0;
    }
    void anonymousCopyKilledHalfway()
    {
        QFETCH(QString, step);
        QFETCH(int, count);
        fillPersonal("AAA", "Zq");
        fillFreeTexts("Zq");
        // Enough rows for a journal of several pages.
        db->addDeposits("AAA", 2000);
        MODULE1::CloseDB();
        const QString target = inOther("vnAnon.mdb");
        QFile notes(inOther("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("a file of the user's own");
        notes.close();

        DaoHelpers::ChildProcess child;
        const QByteArray said =
            child.start("anon", {db->path(), target, step, QString::number(count)});
        const bool killed = !step.isEmpty();
        QCOMPARE(said, killed ? QByteArray() : QByteArray("done"));
        QCOMPARE(child.endedByKill(), killed);

        // Beside the target: no file of its name, no journal, no personal value outside the
        // private work folder, which nobody else can enter.
        const QHash<QString, QList<QByteArray>> left = personalValuesUnder(other->path());
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            if (!it.value().isEmpty())
                QVERIFY2(it.key().contains('/'), qPrintable(it.key()));
        }
        const QStringList beside =
            QDir(other->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : beside) {
            const QFileInfo info(inOther(name));
            if (info.isDir()) {
                QVERIFY(FileCopy::isWorkName(name));
                QCOMPARE(info.permissions() & 0x0077, QFile::Permissions());
                for (const QFileInfo &inside :
                     QDir(info.filePath()).entryInfoList(QDir::Files | QDir::Hidden))
                    QCOMPARE(inside.permissions() & 0x0077, QFile::Permissions());
            }
        }
        QCOMPARE(QFileInfo::exists(target), !killed);
        QVERIFY(!QFileInfo::exists(target + "-journal"));

        // The next clean-up of the folder leaves the user's file and, when finished, the copy.
        FileCopy::removeStaleWorkFiles(other->path());
        QStringList expected = {"notes.txt"};
        if (!killed)
            expected << "vnAnon.mdb";
        QCOMPARE(QDir(other->path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
        for (const QList<QByteArray> &values : personalValuesUnder(other->path()))
            QCOMPARE(values, QList<QByteArray>());
        if (!killed) {
            QCOMPARE(rowsIn(target).first()[2], "Anonymous");
            QCOMPARE(tranCount(target), 2003);
        }
        // The source is as it was.
        QCOMPARE(rowsIn(db->path()).first()[2], "ZqName");
    }

    // The copy is made to be handed to someone else: the report title (the user's name and
    // address), the memos of the records, and the memo, file and folder of an import definition
    // are blanked, in the file's bytes too; dates, types, amounts and IDs stay. A file whose free
    // text fields refuse empty text gets one blank in each.
    void anonymousCopyBlanksFreeTexts_data()
    {
        QTest::addColumn<bool>("refuseEmpty");
        QTest::addColumn<QString>("blank");
        QTest::newRow("fields taking empty text") << false << "";
        QTest::newRow("fields refusing empty text") << true << " ";
    }
    void anonymousCopyBlanksFreeTexts()
    {
        QFETCH(bool, refuseEmpty);
        QFETCH(QString, blank);
        const QList<QPair<QString, QString>> texts = {{"RepTitle", "TitleLne"},
                                                      {"Portf", "Memo"},
                                                      {"MacroFile", "FileName"},
                                                      {"MacroFile", "PathName"},
                                                      {"MacroFile", "Memo"}};
        fillFreeTexts("Qj");
        // A title line given up before the copy must not survive in its free pages either.
        TranDb.execute(QStringLiteral("INSERT INTO [RepTitle] ([TitleLne]) VALUES (?)"),
                       {"QjTitle Old Address"});
        TranDb.execute(QStringLiteral("DELETE FROM [RepTitle] WHERE [TitleLne] = ?"),
                       {"QjTitle Old Address"});
        const QStringList trans = tranRowsIn(db->path());
        MODULE1::CloseDB();
        if (refuseEmpty) {
            dao::Database file = dao::Database::open(db->path());
            for (const auto &[table, field] : texts)
                file.setAllowZeroLength(table, field, false);
        }
        MODULE1::OpenDB();
        const QString target = inOther("vnAnon.mdb");
        Dlg::answerPath(target);
        QCOMPARE(DbCopy::Anon(db->folder(), "vn.mdb", other->path()), DbCopy::Outcome::Ended);

        const QByteArray raw = bytesOf(target);
        for (const char *text : {"Qj", "Family Office", "Springfield", "Old Address", ".csv"})
            QVERIFY2(!raw.contains(text), text);
        for (const auto &[table, field] : texts) {
            const QStringList values = columnIn(target, table, field);
            QVERIFY2(!values.isEmpty(), qPrintable(table));
            for (const QString &value : values)
                QCOMPARE(value, blank);
        }
        QCOMPARE(tranRowsIn(target), trans);
        QCOMPARE(columnIn(target, "MacroFile", "Name"), QStringList({"BROKER"}));
        QCOMPARE(idsIn(target), QStringList({"AAA", "BBB"}));
        // The source keeps its texts.
        QCOMPARE(columnIn(db->path(), "RepTitle", "TitleLne"),
                 QStringList({"QjTitle Family Office", "QjTitle Springfield, IL"}));
    }

    void fieldsRefusingEmptyTextGetABlank()
    {
        fillPersonal("AAA", "Zq");
        fillPersonal("BBB", "Xv");
        MODULE1::CloseDB();
        {
            dao::Database file = dao::Database::open(db->path());
            for (const char *field : {"Account", "City", "Memo"})
                file.setAllowZeroLength("NameInfo", QLatin1String(field), false);
        }
        MODULE1::OpenDB();
        const QString target = inOther("vnAnon.mdb");
        Dlg::answerPath(target);
        DbCopy::Anon(db->folder(), "vn.mdb", other->path());
        for (const QStringList &row : rowsIn(target)) {
            QCOMPARE(row[2], "Anonymous");
            QCOMPARE(row[3], " ");
            QCOMPARE(row[4], "");
            QCOMPARE(row[8], " ");
            QCOMPARE(row[14], " ");
        }
    }

    void anonymousCopyRefusals_data()
    {
        QTest::addColumn<QString>(
            "target"); // "<current>", "<source>" or a name in the other folder
        QTest::addColumn<QString>("message");
        QTest::newRow("other extension") << "x.txt"
                                         << "Extension must be .MDB";
        QTest::newRow("reserved name")
            << "{tmp}.mdb"
            << "The file name {TMP}.MDB is reserved for use by the Varnolt program; please "
               "select a different file name.";
        QTest::newRow("the source itself")
            << "<source>"
            << "Choose a file name different from the current file name.";
        QTest::newRow("the earlier current database")
            << "<current>"
            << "Choose a file name different from the current file name.";
        QTest::newRow("data folder file of the source's name")
            << "<datafile>"
            << "Target Path and Filename cannot be same as Source Path and Database name.";
    }
    void anonymousCopyRefusals()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        // The source is another database in another folder; vn.mdb stays current.
        makeDb(inOther("src.mdb"), "SSS");
        const QString dataFile = QDir(DataDir).filePath("src.mdb");
        const QString path = target == "<source>"     ? inOther("src.mdb")
                             : target == "<current>"  ? db->path()
                             : target == "<datafile>" ? dataFile
                                                      : inOther(target);
        const QByteArray current = bytesOf(db->path());
        Dlg::answerPath(path);
        answer(Messages::Ok, message);
        Dlg::answerCancel();
        QCOMPARE(DbCopy::Anon(other->path(), "src.mdb", other->path()), DbCopy::Outcome::Ended);
        // The dialog came again with the proposed name.
        QCOMPARE(Dlg::shown().size(), 2);
        QCOMPARE(Dlg::shown().last().file.fileName, other->path() + "/srcAnon.mdb");
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(idsIn(inOther("src.mdb")), QStringList({"AAA", "BBB", "SSS"}));
        MODULE1::CloseDB();
        QCOMPARE(bytesOf(db->path()), current);
        QVERIFY(!QFileInfo::exists(inOther("srcAnon.mdb")));
    }

    void reservedSourceIsRefused()
    {
        makeDb(inOther("{TMP}.MDB"), "TTT");
        answer(Messages::Ok, "Selected file is not a transaction data file.");
        QCOMPARE(DbCopy::Anon(other->path(), "{TMP}.MDB", other->path()), DbCopy::Outcome::Refused);
        QVERIFY(currentIsOpen());
        QCOMPARE(CurDbPath, db->path());
    }

    void failedAnonymousCopyEndsTheCommand_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("disk full") << true;
        QTest::newRow("a folder of the target's name") << false;
    }
    void failedAnonymousCopyEndsTheCommand()
    {
        QFETCH(bool, diskFull);
        fillPersonal("AAA", "Zq");
        const QString target = inOther("vnAnon.mdb");
        QByteArray older;
        if (diskFull) {
            // An older file of the target's name stays as it was.
            makeDb(target, "OLD");
            older = bytesOf(target);
            FileCopy::Test::setWriteLimit(1);
            answer(Messages::Ok, "Disk Full - cannot copy file  " + db->path());
        } else {
            QVERIFY(QDir().mkdir(target));
            answer(Messages::Ok);
        }
        Dlg::answerPath(target);
        QCOMPARE(DbCopy::Anon(db->folder(), "vn.mdb", other->path()), DbCopy::Outcome::Ended);
        // One message, and the command ended: no second dialog, nothing blanked.
        QCOMPARE(Messages::Test::shown().size(), 1);
        QCOMPARE(Dlg::shown().size(), 1);
        if (diskFull) {
            QCOMPARE(bytesOf(target), older);
        } else {
            QVERIFY(Messages::Test::shown().last().text.endsWith("  Cannot complete operation."));
            QVERIFY(QFileInfo(target).isDir());
        }
        QCOMPARE(CurDbPath, db->path());
        QVERIFY(currentIsOpen());
        QCOMPARE(rowsIn(db->path()).first()[2], "ZqName");
    }

    // The save dialog opens in the Target Folder the window shows, the program's own folder too
    // (the data folder of a first start), with the copy's proposed name.
    // Whatever error stops a command that closes the current database, at whichever step of
    // its file work (each pass of a file into place, each step of the anonymous copy): the
    // error is told once, the database of before is current and open again, nothing is left
    // beside the files, and a portfolio saved afterwards is in the file.
    void failedStepLeavesTheDatabaseOpen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Thrown>("thrown");
        const std::pair<const char *, Thrown> kinds[] = {{"runtime_error", Thrown::RuntimeError},
                                                         {"bad_alloc", Thrown::OutOfMemory},
                                                         {"throw 42", Thrown::Int}};
        for (const char *command :
             {"backup", "restore", "anonymous copy", "save as", "compaction"}) {
            for (const auto &[name, thrown] : kinds)
                QTest::addRow("%s, %s", command, name) << QString::fromLatin1(command) << thrown;
        }
    }
    void failedStepLeavesTheDatabaseOpen()
    {
        QFETCH(QString, command);
        QFETCH(Thrown, thrown);
        makeDb(inOther("vn.mdb"), "SSS");
        const QString before = db->path();
        const QString beforeDir = LastDbDir;
        // The boxes and the dialog of the command up to its file work.
        const auto scriptCommand = [&] {
            if (command == QLatin1String("anonymous copy")) {
                Dlg::answerPath(inOther("vnAnon.mdb"));
            } else if (command == QLatin1String("save as")) {
                answer(Messages::Ok, "The 'Save Database As' function");
                Dlg::answerPath(inOther("copy.mdb"));
            }
        };
        const auto runCommand = [&] {
            if (command == QLatin1String("backup"))
                DbCopy::copyFiles(DbCopy::Mode::Backup, db->folder(), other->path(), {"vn.mdb"},
                                  " Target ");
            else if (command == QLatin1String("restore"))
                DbCopy::copyFiles(DbCopy::Mode::Restore, other->path(), db->folder(), {"vn.mdb"},
                                  " Backup ");
            else if (command == QLatin1String("anonymous copy"))
                DbCopy::Anon(db->folder(), "vn.mdb", other->path());
            else if (command == QLatin1String("save as"))
                Common::SaveDbAs();
            else
                Common::CompactDb("Tran");
        };
        int passed = 0;
        for (int failAt = 1;; ++failAt) {
            // The file work ahead of the command: compacted first where the command does.
            DataChanged = true;
            passed = 0;
            FileCopy::Test::setStepHook([&passed, failAt, thrown](const char *) {
                if (++passed == failAt)
                    throwOne(thrown, StepBroke);
            });
            const auto noHook = qScopeGuard([] { FileCopy::Test::setStepHook({}); });
            const qsizetype boxes = Messages::Test::shown().size();
            scriptCommand();
            answer(Messages::Ok, wordsFor(thrown, StepBroke));
            // As the window's or menu's handler runs it.
            const bool ended = EventGuard::run(runCommand);
            FileCopy::Test::setStepHook({});
            if (passed < failAt) {
                // The command passed fewer steps than that and ended well: all were tried.
                QVERIFY(ended);
                Messages::Test::finish();
                Dlg::finish();
                break;
            }
            const QString at = QStringLiteral(" (failed at step %1)").arg(failAt);
            QVERIFY2(!ended, qPrintable(at));
            QCOMPARE(Messages::Test::shown().size(), boxes + (command == "save as" ? 2 : 1));
            // The blanking's transaction, dropped, adds that the changes were not saved.
            QVERIFY2(Messages::Test::shown().last().text.startsWith(wordsFor(thrown, StepBroke)),
                     qPrintable(Messages::Test::shown().last().text));
            Dlg::finish(); // a dialog the failure came before
            QVERIFY2(currentIsOpen(), qPrintable(at));
            QCOMPARE(CurDbPath, before);
            QCOMPARE(LastDbDir, beforeDir);
            QCOMPARE(leftBehindIn(db->folder()), QStringList());
            QCOMPARE(leftBehindIn(other->path()), QStringList());
            QVERIFY2(!QFileInfo::exists(inOther("vnAnon.mdb")), qPrintable(at));
            QVERIFY2(!QFileInfo::exists(inOther("copy.mdb")), qPrintable(at));
            // A later save is kept (and taken away again: the next pass meets the same rows).
            db->addPortfolio("NEW");
            MODULE1::CloseDB();
            QVERIFY2(idsIn(before).contains("NEW"), qPrintable(at));
            MODULE1::OpenDB();
            QVERIFY(currentIsOpen());
            TranDb.execute(QStringLiteral("DELETE FROM [NameInfo] WHERE [NmeID] = ?"), {"NEW"});
        }
        // Every command passes at least one step of file work.
        QVERIFY(passed >= 1);
    }

    void dialogOpensInTheTargetFolder()
    {
        const QString target = Folders::userFolder();
        Dlg::answerCancel("Save File As");
        QCOMPARE(DbCopy::Anon(db->folder(), "vn.mdb", target), DbCopy::Outcome::Ended);
        QCOMPARE(Dlg::shown().last().file.folder, target);
        QCOMPARE(Dlg::shown().last().file.fileName, target + "/vnAnon.mdb");
    }

    void cancelGoesBackToTheEarlierDatabase()
    {
        makeDb(inOther("src.mdb"), "SSS");
        Dlg::answerCancel("Save File As");
        QCOMPARE(DbCopy::Anon(other->path(), "src.mdb", other->path()), DbCopy::Outcome::Ended);
        QCOMPARE(CurDbPath, db->path());
        QCOMPARE(LastDbDir, db->folder());
        QVERIFY(currentIsOpen());
        QCOMPARE(NameInfoTbl.recordCount(), 2);
    }
};

int main(int argc, char **argv)
{
    if (const auto code = DaoHelpers::ChildProcess::runIfChild(
            argc, argv, {{QStringLiteral("anon"), anonymousCopyJob}}))
        return *code;
    QCoreApplication app(argc, argv);
    TestDbCopy test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dbcopy.moc"
