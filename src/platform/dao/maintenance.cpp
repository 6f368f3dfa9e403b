// File maintenance: compaction into a new file and repair by rebuilding from the readable rows.
#include "platform/dao/engine.h"

#include "platform/filecopy.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

using namespace detail;

namespace {

// A handle of our own on a file, closed when it goes out of scope.
struct ScopedHandle
{
    explicit ScopedHandle(std::shared_ptr<Connection> c)
        : handle(std::make_shared<DatabaseHandle>(std::move(c), false))
    {
    }
    ~ScopedHandle() { handle->close(); }
    Connection &conn() { return handle->conn(); }
    std::shared_ptr<DatabaseHandle> handle;
};

bool integrityOk(Connection &c)
{
    try {
        Statement s(c, QStringLiteral("PRAGMA integrity_check"));
        return s.step() &&
               readColumn(s.get(), 0, FieldType::Memo).toString() == QStringLiteral("ok");
    } catch (const DaoError &e) {
        if (e.number() == Err::Damaged || e.number() == Err::NotDatabase ||
            e.number() == Err::DiskIo)
            return false;
        throw;
    }
}

// Copies the readable rows of one table. Rows are read in row-id order; where reading fails the
// walk jumps ahead, further on each consecutive failure, so that one bad page costs a few tries
// and not one try per missing row.
void copyRows(Connection &from, Connection &to, const TableDef &def)
{
    QStringList cols;
    QStringList marks;
    for (const FieldDef &f : def.fields) {
        cols << quoteName(f.name);
        marks << QStringLiteral("?");
    }
    const QString table = quoteName(def.name);
    Statement read(from, QStringLiteral("SELECT rowid, ") + cols.join(QStringLiteral(", ")) +
                             QStringLiteral(" FROM ") + table +
                             QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid"));
    Statement write(to, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (rowid, ") +
                            cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?") +
                            QString(QStringLiteral(", ?")).repeated(cols.size()) + u')');
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 skip = 1;
    for (int failures = 0; failures < 64;) {
        read.reset();
        sqlite3_bind_int64(read.get(), 1, last);
        try {
            while (read.step()) {
                last = sqlite3_column_int64(read.get(), 0);
                for (int i = 0; i <= cols.size(); ++i)
                    sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
                try {
                    write.step();
                } catch (const DaoError &e) {
                    // A row the table's own rules refuse (a damaged value, a duplicate key that
                    // a damaged index let in) is left out; a full disk ends the repair.
                    if (e.number() == Err::DiskFull || e.number() == Err::DiskIo)
                        throw;
                }
                write.reset();
                skip = 1;
                failures = 0;
            }
            return;
        } catch (const DaoError &e) {
            if (e.number() != Err::Damaged && e.number() != Err::DiskIo)
                throw;
            ++failures;
            if (last > std::numeric_limits<qint64>::max() - skip)
                return;
            last = (last == std::numeric_limits<qint64>::min() ? 0 : last) + skip;
            // The jump stops growing at the largest row id rather than overflowing.
            skip = skip > std::numeric_limits<qint64>::max() / 2
                       ? std::numeric_limits<qint64>::max()
                       : skip * 2;
        }
    }
}

// A failed file step keeps its own number (61 for a full disk, 70, 75, 76, ...).
[[noreturn]] void failFile(const FileCopy::Result &r)
{
    fail(r.error, r.text);
}

// Permissions of the held file, kept by the file that replaces it.
mode_t modeOf(Connection &c)
{
    struct stat st;
    return ::fstat(c.lockFd, &st) == 0 ? (st.st_mode & 07777) : FileCopy::PrivateMode;
}

// The first line PRAGMA quick_check gives for the file at path: "ok" for a sound database.
QString quickCheckOf(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                        fileSystemName()) == SQLITE_OK &&
        sqlite3_create_collation_v2(db, TextCollation, SQLITE_UTF8, nullptr, compareText,
                                    nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    } else {
        result = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close_v2(db);
    return result;
}

// Runs the checks one after another; the first damage found ends them with 3343.
void checkWith(Connection &c, const QStringList &checks)
{
    c.parkAll();
    QString problem;
    try {
        for (const QString &sql : checks) {
            Statement s(c, sql);
            // The quick check gives "ok" or one line per problem; the index scan gives a count.
            while (problem.isEmpty() && s.step()) {
                if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT)
                    continue;
                const QString line = readColumn(s.get(), 0, FieldType::Memo).toString();
                if (line != QStringLiteral("ok"))
                    problem = line;
            }
        }
    } catch (const DaoError &e) {
        if (e.number() != Err::Damaged && e.number() != Err::NotDatabase &&
            e.number() != Err::DiskIo)
            throw;
        problem = e.text();
    }
    if (!problem.isEmpty())
        fail(Err::Damaged, QStringLiteral("The database '") + c.path +
                               QStringLiteral("' is damaged (") + problem + QStringLiteral(")."));
}

// Checks the complete copy in `out` and puts it in target's place with `mode`. A copy that fails
// the check is, as a rule, the copy of a damaged source: the source read on `source` is checked
// then, and the message names it when it is the damaged one.
void checkAndPlace(FileCopy::NewFile &out, const QString &target, mode_t mode, Connection &source)
{
    const QString check = quickCheckOf(out.path());
    if (check != QStringLiteral("ok")) {
        checkWith(source, {QStringLiteral("PRAGMA quick_check")});
        fail(Err::Damaged, QStringLiteral("The copy for '") + target +
                               QStringLiteral("' is damaged (") + check +
                               QStringLiteral("); nothing was replaced."));
    }
    const FileCopy::Result r = out.commit(mode);
    if (!r)
        failFile(r);
}

void createOrFail(FileCopy::NewFile &out)
{
    const FileCopy::Result r = out.create();
    if (!r)
        failFile(r);
}

// A compacted copy of the database on c in a new file.
void writeCompacted(Connection &c, FileCopy::NewFile &out)
{
    createOrFail(out);
    c.parkAll();
    // VACUUM INTO fills the empty file made for it.
    Statement s(c, QStringLiteral("VACUUM INTO ?1"));
    s.bind(1, Value(out.path()));
    try {
        s.step();
    } catch (const DaoError &e) {
        // Damage met while reading is the database's: the message names it.
        if (e.number() == Err::Damaged)
            checkWith(c, {QStringLiteral("PRAGMA quick_check")});
        throw;
    }
}

// A checked copy of the database on c (SQLite's backup from the open connection, so the source
// is read under its locks) put in target's place, owner-only.
void copyFrom(Connection &c, const QString &target)
{
    FileCopy::NewFile out(target);
    createOrFail(out);
    sqlite3 *dst = nullptr;
    const FileCallWatch watch;
    int rc = sqlite3_open_v2(QFile::encodeName(out.path()).constData(), &dst, SQLITE_OPEN_READWRITE,
                             fileSystemName());
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(dst, 1);
        // The copy is of no use before it is complete: no journal beside it.
        rc = sqlite3_exec(dst, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", c.db, "main");
        if (!b) {
            rc = sqlite3_errcode(dst);
        } else {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        const int code =
            dst && sqlite3_extended_errcode(dst) != SQLITE_OK ? sqlite3_extended_errcode(dst) : rc;
        const bool noRoom = refusedForRoom(code);
        sqlite3_close_v2(dst);
        if (noRoom)
            failFile(FileCopy::failureOf(ENOSPC, QStringLiteral("write"), target));
        failSqlite(nullptr, code, target);
    }
    sqlite3_close_v2(dst);
    checkAndPlace(out, target, FileCopy::PrivateMode, c);
}

// The file's bytes as they are, read through the held lock's descriptor, put in target's place.
void copyBytes(int fd, const QString &source, const QString &target)
{
    FileCopy::NewFile out(target);
    createOrFail(out);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk.data(), size_t(chunk.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failFile(FileCopy::failureOf(errno, QStringLiteral("read"), source));
        if (n == 0)
            break;
        const FileCopy::Result r = out.write(chunk.constData(), n);
        if (!r)
            failFile(r);
        at += n;
    }
    const FileCopy::Result r = out.commit();
    if (!r)
        failFile(r);
}

} // namespace

void Database::checkDamage() const
{
    checkWith(handle().conn(), {QStringLiteral("PRAGMA quick_check")});
}

void Database::checkDamage(const QString &table, const QString &index) const
{
    Connection &c = handle().conn();
    checkWith(c, {QStringLiteral("PRAGMA quick_check('sqlite_schema')")});
    // The definitions' own tables are a few pages: the quick check of each reads every page of
    // it and of its indexes, before any definition is read from them.
    QStringList definitions;
    {
        Statement names(c, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                          "AND name LIKE 'vn\\_sys\\_%' ESCAPE '\\' "
                                          "ORDER BY name"));
        while (names.step())
            definitions << QStringLiteral("PRAGMA quick_check(") +
                               quoteName(readColumn(names.get(), 0, FieldType::Memo).toString()) +
                               u')';
    }
    checkWith(c, definitions);
    const TableDef def = c.tableDef(table);
    const auto found =
        std::find_if(def.indexes.cbegin(), def.indexes.cend(), [&](const IndexDef &ix) {
            return ix.name.compare(index, Qt::CaseInsensitive) == 0;
        });
    if (found == def.indexes.cend())
        fail(Err::NotInCollection,
             QStringLiteral("Item '") + index + QStringLiteral("' not found in this collection."));
    // Counting through the index walks every page of its tree and nothing of the table's.
    checkWith(c, {QStringLiteral("SELECT count(*) FROM ") + quoteName(def.name) +
                  QStringLiteral(" INDEXED BY ") + quoteName(sqlIndexName(def.name, found->name))});
}

void compactDatabase(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        fail(Err::DatabaseExists,
             QStringLiteral("Database '") + target + QStringLiteral("' already exists."));
    ScopedHandle src(connect(source, Database::OpenMode::Exclusive));
    Connection &c = src.conn();
    FileCopy::NewFile out(target);
    writeCompacted(c, out);
    checkAndPlace(out, target, FileCopy::PrivateMode, c);
}

void compactInPlace(const QString &path, const QString &backup)
{
    ScopedHandle src(connect(path, Database::OpenMode::Exclusive));
    Connection &c = src.conn();
    // Another handle of this process would go on writing into the file this one replaces.
    if (c.openHandles > 1)
        fail(Err::InUse,
             QStringLiteral("Couldn't use '") + path + QStringLiteral("'; file already in use."));
    c.parkAll();
    if (!backup.isEmpty())
        copyFrom(c, backup);
    FileCopy::NewFile out(path);
    writeCompacted(c, out);
    // Renamed into place while the old file's locks are still held: nobody can change the old
    // file after it was read. The connection has written nothing, so closing it afterwards
    // deletes no journal (one of that name would by then belong to the new file).
    checkAndPlace(out, path, modeOf(c), c);
}

void copyDatabase(const QString &source, const QString &target)
{
    // Read-only is enough to keep writers out: no other instance can hold the file meanwhile.
    ScopedHandle src(connect(source, Database::OpenMode::ReadOnly));
    Connection &c = src.conn();
    c.parkAll();
    copyFrom(c, target);
}

RepairResult repairDatabase(const QString &path, const QString &backup)
{
    if (!QFileInfo::exists(path))
        fail(Err::FileNotFound,
             QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Repair replaces the file: not while a handle of this process holds it.
    if (heldConnection(canonical))
        fail(Err::InUse,
             QStringLiteral("Couldn't use '") + path + QStringLiteral("'; file already in use."));
    const int fd = lockFile(canonical, true);
    if (!backup.isEmpty()) {
        // The file as it is, damage included, read under its lock.
        try {
            copyBytes(fd, path, backup);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ScopedHandle src(openChecked(canonical, fd, false, path));
    Connection &from = src.conn();
    from.parkAll();
    if (integrityOk(from))
        return RepairResult::Intact;

    // The definitions must be readable; without them there is nothing to rebuild.
    QList<TableDef> defs;
    try {
        for (const QString &name : listTables(from))
            defs << from.tableDef(name);
    } catch (const DaoError &e) {
        fail(Err::Damaged, QStringLiteral("The database '") + path +
                               QStringLiteral("' cannot be repaired: ") + e.text());
    }

    const QString rebuilt = FileCopy::siblingName(canonical);
    try {
        {
            ScopedHandle dst(createFile(rebuilt));
            Connection &to = dst.conn();
            to.exec("BEGIN");
            for (const TableDef &def : std::as_const(defs)) {
                createTableOn(to, def.name, def.fields);
                for (const IndexDef &ix : def.indexes)
                    createIndexOn(to, def.name, ix);
                copyRows(from, to, def);
            }
            to.exec("COMMIT");
        }
        // The rebuilt file takes the damaged one's place while the damaged one is still held
        // (read only, so its connection leaves no journal to delete when it closes).
        const FileCopy::Result moved = FileCopy::putInPlace(rebuilt, canonical, modeOf(from));
        if (!moved)
            failFile(moved);
    } catch (...) {
        QFile::remove(rebuilt);
        throw;
    }
    return RepairResult::Rebuilt;
}

} // namespace dao
