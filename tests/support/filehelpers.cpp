// Small helpers for tests on database files.
#include "support/filehelpers.h"

#include "db/state.h"
#include "platform/dao/dao.h"
#include "platform/filecopy.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace FileHelpers {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool damageHeader(const QString &path)
{
    QFile file(path);
    // An SQLite file header is 100 bytes long. ReadWrite does not truncate, so the rest of the
    // file stays as it was.
    return file.open(QIODevice::ReadWrite) && file.write(QByteArray(100, '\0')) == 100;
}

bool damageMiddle(const QString &path)
{
    QFile file(path);
    const qint64 size = file.size();
    // The integer divisions round the middle down to a page boundary: 100000 bytes give 50000,
    // then page index 12, offset 49152. Three whole pages are overwritten from there; a file
    // shorter than five pages grows by this.
    return file.open(QIODevice::ReadWrite) && file.seek(size / 2 / 4096 * 4096) &&
           file.write(QByteArray(3 * 4096, '\x5a')) == 3 * 4096;
}

bool currentIsOpen()
{
    // An open database is not enough: a shared recordset must be open too, and the open file must
    // be the one CurDbPath names.
    return TranDb.isOpen() && NameInfoTbl.isOpen() && FileCopy::sameFile(TranDb.path(), CurDbPath);
}

bool isLocked(const QString &path)
{
    // A lock on a description of our own conflicts with every other one, ours included.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as not locked.
    if (fd < 0)
        return false;
    // LOCK_NB makes the call fail at once instead of waiting for the holder. When the lock is
    // granted, the close below gives it back.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

bool writeForeignSqliteFile(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        // SQLite can hand out a handle even when the open fails, so it is closed on this path as
        // well.
        sqlite3_close(db);
        return false;
    }
    // The table has the name of one of ours but other contents, so the name alone does not tell
    // the two kinds of file apart.
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE NameInfo (NmeID TEXT, Name TEXT);"
                                "INSERT INTO NameInfo VALUES ('A', 'Someone else');",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

namespace {

// The number of one page of the file that the query (on SQLite's own tables) gives first.
int pageOf(const QString &path, const char *query)
{
    sqlite3 *db = nullptr;
    // SQLite numbers pages from 1, so 0 stands for a failed query or one without a row, and
    // junkOverPage() refuses it.
    int page = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            page = sqlite3_column_int(s, 0);
        // The statement is finalized before the close, which would otherwise be refused; a null
        // statement is harmless here.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return page;
}

bool junkOverPage(const QString &path, int page)
{
    constexpr int PageSize = 4096;
    QFile file(path);
    // Page 1 starts at offset 0, so page 3 is written at 8192.
    return page > 0 && file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * PageSize) &&
           file.write(QByteArray(PageSize, '\x5a')) == PageSize;
}

bool writeHoldingData(const QString &path)
{
    QFile::remove(path);
    // The copy takes over the permissions of the asset, which may be read-only, so writing is
    // allowed explicitly.
    if (!QFile::copy(Folders::assetFile(QStringLiteral("Sample.mdb")), path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    try {
        dao::Database db = dao::Database::open(path);
        dao::Transaction transaction(db);
        // This gives 50 IDs, X0 to X49, with 60 rows each on successive days. The volume matters:
        // the index damage needs at least four leaf pages.
        for (int i = 0; i < 3000; ++i)
            db.execute(QStringLiteral("INSERT INTO Portf ([PF ID], [Tran Date], [Tran Type], "
                                      "[Cash], [Memo]) VALUES (?, ?, ?, ?, ?)"),
                       {QStringLiteral("X%1").arg(i % 50), dao::Value::fromDay(40000 + i),
                        QStringLiteral("D"), dao::Value(Currency::fromUnits(i)),
                        QStringLiteral("deposit number %1").arg(i)});
        transaction.commit();
    } catch (const dao::DaoError &) {
        return false;
    }
    return true;
}

} // namespace

bool junkOverRootPage(const QString &path, const QString &name)
{
    // The name goes into the SQL text as it is, so it must not contain a single quote.
    const QByteArray query =
        "SELECT rootpage FROM sqlite_schema WHERE name = '" + name.toUtf8() + "'";
    return junkOverPage(path, pageOf(path, query.constData()));
}

QList<DamageKind> damageKinds()
{
    return {{"junk in the header", Damage::HeaderJunk},
            {"junk in a data page", Damage::DataPageJunk},
            {"junk in the table definitions", Damage::DefinitionJunk},
            {"junk in an index page", Damage::IndexPageJunk},
            {"truncated", Damage::Truncated},
            {"zero length", Damage::ZeroLength},
            {"another program's SQLite file", Damage::OtherProgram},
            {"ours without our tables", Damage::OursWithoutTables}};
}

// Call it from a test's _data function; the test then fetches the column "damage" and runs once
// per kind.
void addDamageRows()
{
    QTest::addColumn<Damage>("damage");
    for (const DamageKind &kind : damageKinds())
        QTest::newRow(kind.name) << kind.damage;
}

bool writeDamagedDatabase(const QString &path, Damage kind)
{
    QFile::remove(path);
    // These kinds are built from nothing and return here. The others leave through default and
    // damage a filled database below.
    switch (kind) {
    case Damage::ZeroLength: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    case Damage::OtherProgram:
        return writeForeignSqliteFile(path);
    case Damage::OursWithoutTables:
        try {
            dao::Database::create(path).close();
            return true;
        } catch (const dao::DaoError &) {
            return false;
        }
    default:
        break;
    }
    if (!writeHoldingData(path))
        return false;
    QFile file(path);
    switch (kind) {
    case Damage::HeaderJunk:
        // Four characters 25 times cover the 100 bytes of the SQLite header exactly.
        return file.open(QIODevice::ReadWrite) &&
               file.write(QByteArray("junk").repeated(25)) == 100;
    case Damage::DataPageJunk:
        // The header and the schema entry stay readable, so the damage shows only when the table
        // itself is read.
        return junkOverRootPage(path, QStringLiteral("NameInfo"));
    case Damage::DefinitionJunk:
        return junkOverRootPage(path, QStringLiteral("vn_sys_tables"));
    case Damage::IndexPageJunk:
        // Takes the fourth leaf page of the index in file order. With fewer leaves, or an SQLite
        // built without dbstat, the page is 0 and the function gives false.
        return junkOverPage(path, pageOf(path, "SELECT pageno FROM dbstat WHERE name = "
                                               "'Portf.PFIndeX' AND pagetype = 'leaf' "
                                               "ORDER BY pageno LIMIT 1 OFFSET 3"));
    case Damage::Truncated:
        return file.resize(file.size() / 2);
    default:
        return false;
    }
}

void SmallDisk::addRows()
{
    QTest::addColumn<bool>("mounted");
    QTest::newRow("small file system") << true;
    QTest::newRow("injected write failure") << false;
}

SmallDisk::SmallDisk(bool mounted, qint64 bytes, const QString &fallback)
{
    if (!mounted) {
        // Without a mount m_mountPoint stays empty, which keeps the destructor from removing the
        // caller's folder.
        m_path = fallback;
        m_usable = QDir().mkpath(fallback);
        return;
    }
    char pattern[] = "/tmp/smalldisk-XXXXXX";
    if (!::mkdtemp(pattern))
        return;
    // Set before the mount is tried, so the destructor removes the new folder even when mounting
    // fails.
    m_mountPoint = m_path = QString::fromLocal8Bit(pattern);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    // Mounting needs root; for another user m_usable ends up false.
    m_mounted = ::geteuid() == 0 &&
                ::mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    m_usable = m_mounted;
}

SmallDisk::~SmallDisk()
{
    FileCopy::Test::setWriteLimit(-1);
    // The unmount comes before the removal, as a mount point cannot be removed. MNT_DETACH lets it
    // succeed even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    if (!m_mountPoint.isEmpty())
        QDir(m_mountPoint).removeRecursively();
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    // There is no disk of its own to fill in this mode, so the limit is injected into the file
    // copying instead.
    if (!m_mounted) {
        FileCopy::Test::setWriteLimit(bytes);
        return m_usable;
    }
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return false;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::Append))
        return false;
    // With 1000000 bytes free and 300000 asked for, 700000 are written. Appending keeps the
    // earlier filler, so repeated calls can only shrink the free space; when it is already small
    // enough nothing is written.
    return free <= bytes || filler.write(QByteArray(free - bytes, 'f')) == free - bytes;
}

FileSizeLimit::FileSizeLimit(Signal signal)
{
    m_saved = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
    // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets that
    // write fail with an error the code under test can handle.
    m_ignoring = m_saved && signal == Signal::Ignored;
    if (m_ignoring)
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_saved)
        return;
    // The limit goes before the signal handling is restored, or a write in between could still end
    // the process.
    lift();
    if (m_ignoring)
        std::signal(SIGXFSZ, m_oldSignal);
}

bool FileSizeLimit::limitTo(qint64 bytes)
{
    // Only the soft limit of the copy is changed. The hard limit stays, so lift() can raise the
    // soft one again without privileges.
    struct rlimit limited = m_before;
    limited.rlim_cur = rlim_t(bytes);
    return m_saved && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

bool FileSizeLimit::lift()
{
    return m_saved && ::setrlimit(RLIMIT_FSIZE, &m_before) == 0;
}

RefusedStep::RefusedStep(const char *step)
{
    // The hook keeps its own copy of the name and shares the counter with this object. Only the
    // first arrival at the step throws, so a retry gets through.
    FileCopy::Test::setStepHook([step = QByteArray(step), reached = m_reached](const char *name) {
        if (step == name && ++*reached == 1)
            throw std::runtime_error("the " + step.toStdString() + " was refused");
    });
}

RefusedStep::~RefusedStep()
{
    lift();
}

void RefusedStep::lift()
{
    FileCopy::Test::setStepHook({});
}

Pipe::Pipe(const QString &path) : m_path(QFile::encodeName(path))
{
    // mkfifo() fails when the path already exists. Then no thread is started and the destructor
    // leaves that path alone.
    m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    if (!m_made)
        return;
    // The thread opens the pipe and closes it again without writing, so a reader waiting in its
    // open gets through and then finds the end of the data.
    m_writer = std::thread([this] {
        while (!m_stop) {
            // Without a reader an open for writing that does not wait fails (ENXIO).
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

Pipe::~Pipe()
{
    // The thread is stopped and joined before the pipe is unlinked, as it uses m_path and m_stop
    // until it ends.
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
    if (m_made)
        ::unlink(m_path.constData());
}

namespace {

// Puts a new descriptor of `file`, opened with `flags`, in place of `fd`; false when it could not.
bool replaceDescriptor(const QByteArray &file, int fd, int flags)
{
    const int other = ::open(file.constData(), flags | O_CLOEXEC);
    // dup2() closes the old descriptor and puts the new one under the same number, so the owner of
    // that number goes on using it unaware of the change.
    const bool put = other >= 0 && ::dup2(other, fd) >= 0;
    if (other >= 0)
        ::close(other);
    return put;
}

} // namespace

FailingFile::FailingFile(const QString &path, DbFile which)
{
    // The links in /proc/self/fd show resolved paths, so a path through a symbolic link would not
    // match without this.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    m_file = QFile::encodeName(which == DbFile::Journal ? canonical + QStringLiteral("-journal")
                                                        : canonical);
    // Of the database's two descriptors SQLite's is the one that does not hold the file's lock
    // (the layer's own descriptor holds it, so taking it again on SQLite's fails).
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::System | QDir::Files)) {
        const int fd = name.toInt();
        if (QFile::encodeName(QFile::symLinkTarget(fds.filePath(name))) == m_file &&
            (which == DbFile::Journal || ::flock(fd, LOCK_EX | LOCK_NB) != 0)) {
            // Reads through the read-only descriptor still work while writes fail. The file must
            // already be open in this process, or no entry matches and nothing is replaced.
            if (replaceDescriptor(m_file, fd, O_RDONLY))
                m_fd = fd;
            return;
        }
    }
}

FailingFile::~FailingFile()
{
    mend();
}

bool FailingFile::mend()
{
    if (m_fd < 0)
        return false;
    // The number must still belong to this file when it is put back, so the file has to stay open
    // in SQLite until then.
    const bool put = replaceDescriptor(m_file, m_fd, O_RDWR);
    // Makes a second call do nothing, such as the destructor's after a test has called mend()
    // itself.
    m_fd = -1;
    return put;
}

} // namespace FileHelpers
