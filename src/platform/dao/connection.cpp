// Connections: the exclusive file lock, the process-wide table of open files, the text
// collation, prepared statements and the metadata tables that keep our definitions.
#include "platform/dao/engine.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::detail {

// Opens database files for the whole process, with one shared Connection per file. connect() first
// asks the table of open files for a live connection and otherwise takes the file lock, opens
// SQLite on it, checks the file and enters it in the table; createFile() does the same for a new
// file and adds the metadata tables. DatabaseHandle objects count their use of a Connection, and
// closing the last one rolls back, closes SQLite and releases the lock. Statement wraps one
// prepared statement, and failures leave as exceptions through fail() or failSqlite().
static int foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Compares text ignoring letter case and trailing blanks. ASCII is compared byte by byte; from
// the first non-ASCII byte on, the rest is compared with Unicode case folding.
int compareText(void *, int n1, const void *p1, int n2, const void *p2)
{
    // SQLite passes lengths in bytes and no terminating zero, so nothing here may read past n1 or
    // n2. "Abc  " and "abc" compare equal: the blanks are cut first, then the letters are folded.
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        // Every byte before i was ASCII in both texts, so i is the start of a character in each
        // and the rest is valid to decode from there.
        if ((a[i] | b[i]) & 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(a + i), n1 - i);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(b + i), n2 - i);
            const int c = sa.compare(sb, Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int ca = foldAscii(a[i]);
        const int cb = foldAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One text is the beginning of the other, so the shorter sorts first: "ab" before "abc".
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

namespace {

// Files this process holds, so that a second open of the same file shares its connection
// instead of being refused by our own lock. Never destroyed: a database kept in a global closes
// itself during static destruction, possibly after this function's own statics are gone.
std::map<FileId, std::weak_ptr<Connection>> &openFiles()
{
    // The references are weak, so the table never keeps a file open; an entry can outlive its
    // connection and must be locked and tested before use.
    static auto *files = new std::map<FileId, std::weak_ptr<Connection>>;
    return *files;
}

// The column `fields` holds an index's column names joined by tabs, which tableDef() splits again.
// hasMetadata() looks for vn_sys_fields to tell whether a file carries these tables.
const char *MetadataSql =
    "CREATE TABLE vn_sys_tables(name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
    "seq INTEGER NOT NULL);"
    "CREATE TABLE vn_sys_fields(tbl TEXT NOT NULL COLLATE NOCASE, pos INTEGER NOT NULL, "
    "name TEXT NOT NULL COLLATE NOCASE, type TEXT NOT NULL, size INTEGER NOT NULL, "
    "allow_zero INTEGER NOT NULL, required INTEGER NOT NULL, PRIMARY KEY(tbl, pos), "
    "UNIQUE(tbl, name));"
    "CREATE TABLE vn_sys_indexes(tbl TEXT NOT NULL COLLATE NOCASE, "
    "name TEXT NOT NULL COLLATE NOCASE, seq INTEGER NOT NULL, fields TEXT NOT NULL, "
    "is_unique INTEGER NOT NULL, is_primary INTEGER NOT NULL, PRIMARY KEY(tbl, name));";

// The collation belongs to a connection, not to the file, so it has to be registered on every one
// before a statement that names it is prepared.
void setUp(Connection &c)
{
    sqlite3_extended_result_codes(c.db, 1);
    const int rc = sqlite3_create_collation_v2(c.db, TextCollation, SQLITE_UTF8, nullptr,
                                               compareText, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(c.db, rc);
    registerLength(c.db);
}

} // namespace

static QString inUseText(const QString &path)
{
    return QStringLiteral("Couldn't use '") + path + QStringLiteral("'; file already in use.");
}

// Opens the file and takes its lock without waiting; the caller owns the descriptor returned, and
// the lock lasts until it is closed. The lock belongs to this one opening of the file, so a second
// call for the same file conflicts even inside this process. That is why connect() asks
// heldConnection() first.
int lockFile(const QString &path, bool exclusive, int extraFlags)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would
    // hold the lock after this process had closed its own.
    const int fd =
        ::open(native.constData(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC | extraFlags, 0600);
    if (fd < 0) {
        // Kept at once, because the calls that build the message may change errno.
        const int e = errno;
        if (e == ENOENT)
            fail(Err::FileNotFound,
                 QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
        if (e == EEXIST)
            fail(Err::DatabaseExists,
                 QStringLiteral("Database '") + path + QStringLiteral("' already exists."));
        if (e == ENOSPC || e == EDQUOT || e == EFBIG)
            fail(Err::DiskFull,
                 QStringLiteral("Disk full while creating '") + path + QStringLiteral("'."));
        if (e == EACCES || e == EPERM || e == EROFS)
            fail(Err::NoPermission,
                 QStringLiteral("No permission to open '") + path + QStringLiteral("'."));
        if (e == EISDIR)
            fail(Err::NotDatabase,
                 QStringLiteral("'") + path + QStringLiteral("' is not a database file."));
        fail(Err::DiskIo, QStringLiteral("Cannot open '") + path + QStringLiteral("': ") +
                              QString::fromLocal8Bit(strerror(e)));
    }
    // LOCK_NB makes a lock held elsewhere an immediate failure. Readers take a shared lock and can
    // be many; a writer needs the file to itself.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        fail(Err::InUse, inUseText(path));
    }
    // A new database is the user's alone, whatever the umask.
    if ((extraFlags & O_CREAT) && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        fail(Err::NoPermission,
             QStringLiteral("No permission to create '") + path + QStringLiteral("'."));
    }
    return fd;
}

namespace {

// Device and inode name the file itself, so two paths that lead to it through links give the same
// id.
FileId fileIdOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// Opens SQLite on a file whose lock we already hold; closes the lock on failure.
std::shared_ptr<Connection> openLocked(const QString &path, int fd, bool readOnly)
{
    auto c = std::make_shared<Connection>();
    // From here the connection owns the lock: whatever throws below, its shutdown() closes the
    // descriptor.
    c->lockFd = fd;
    c->id = fileIdOf(fd);
    c->path = path;
    c->readOnly = readOnly;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &c->db, flags, fileSystemName());
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The error is taken from it first,
        // and only then does shutdown() close it.
        sqlite3 *db = c->db;
        try {
            failSqlite(db, rc, path);
        } catch (...) {
            c->shutdown();
            throw;
        }
    }
    setUp(*c);
    // SQLite's own lock is kept for as long as the file is open: after the first read (shared) or
    // write (exclusive) it is never given back, so other SQLite programs are kept out too.
    try {
        // Has to come before the first read or write, since the locks taken from then on are the
        // ones to be kept.
        c->exec("PRAGMA locking_mode=EXCLUSIVE");
    } catch (...) {
        c->shutdown();
        throw;
    }
    return c;
}

// Takes a field's type and size from a declared SQL type held in a result column.
void applyDeclaredType(sqlite3_stmt *s, int column, FieldDef &f)
{
    // A declared type that is not recognised leaves the field as it was, so the caller sets a
    // default beforehand.
    FieldType t;
    int size = 0;
    if (fieldTypeFromDeclared(reinterpret_cast<const char *>(sqlite3_column_text(s, column)), &t,
                              &size)) {
        f.type = t;
        f.size = size;
    }
}

// Takes SQLite's write lock at once; in exclusive locking mode it stays until the file closes.
void holdWriteLock(Connection &c)
{
    // Relies on the locking mode set in openLocked(); in SQLite's normal mode the COMMIT would
    // give the lock back. The transaction itself changes nothing.
    c.exec("BEGIN EXCLUSIVE");
    c.exec("COMMIT");
}

std::int32_t readApplicationId(Connection &c)
{
    // SQLite reports 0 for a file on which no id was ever set, the same as the result here when no
    // row comes back.
    Statement s(c, QStringLiteral("PRAGMA application_id"));
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Connection::~Connection()
{
    shutdown();
}

void Connection::parkAll()
{
    // Walks the list itself and not a copy as shutdown() does, so park() must not add or remove
    // recordsets.
    for (RecordsetImpl *r : std::as_const(cursors))
        r->park();
}

// Brings the connection back to a state without a transaction after a write failed. Recordsets and
// kept statements let go first, then SQLite rolls back, then our own count of levels is cleared.
// The connection stays open.
void Connection::recoverFromFailedWrite()
{
    if (!db)
        return;
    parkAll();
    // The kept statements go too: one of them may still hold a read.
    queries.clear();
    ++epoch;
    // SQLite rolls back by itself after some errors, such as a full disk; autocommit is then on
    // again and a second ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Asks our own depth and not SQLite's state: the levels still have to be ended when SQLite has
    // already rolled back by itself.
    if (txDepth > 0) {
        levelsEnded(*this);
        countDropped();
    }
    txDepth = 0;
    // The transaction undone may have created or changed tables, so what was remembered about them
    // can be out of date.
    schemaChanged();
}

// For callers that have only the SQLite handle. A connection enters the table at the end of
// openChecked() or createFile(), so for a handle still being opened this does nothing.
void recoverFromFailedWrite(sqlite3 *db)
{
    for (const auto &[id, weak] : openFiles()) {
        // The shared pointer keeps the connection alive until its recovery has finished.
        if (const std::shared_ptr<Connection> c = weak.lock(); c && c->db == db) {
            c->recoverFromFailedWrite();
            return;
        }
    }
}

// Can be called repeatedly: each step looks at what is still there. Recordsets and statements go
// before the SQLite handle they depend on, and the file lock goes after it, so that no other
// process gets in earlier.
void Connection::shutdown()
{
    // Recordsets unregister themselves in shutdown(); work on a copy.
    const QList<RecordsetImpl *> open = cursors;
    for (RecordsetImpl *r : open)
        r->shutdown();
    cursors.clear();
    queries.clear();
    if (db) {
        // Unlike sqlite3_close, this form accepts statements not yet finalized and puts off the
        // real close until the last of them is gone.
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (lockFd >= 0) {
        auto &files = openFiles();
        auto it = files.find(id);
        // When called from the destructor, the weak reference has already expired, so it cannot be
        // compared with this. An entry that belongs to another live connection stays.
        if (it != files.end() && (it->second.expired() || it->second.lock().get() == this))
            files.erase(it);
        ::close(lockFd);
        lockFd = -1;
    }
    defCache.clear();
}

// Runs all statements in the text, such as the three of MetadataSql, and discards any rows.
void Connection::exec(const char *sql)
{
    char *err = nullptr;
    const FileCallWatch watch;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message copy is not used, as failSqlite() gets the handle and the code; it must be freed
    // all the same, and freeing null is allowed.
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
}

void Connection::exec(const QString &sql)
{
    exec(sql.toUtf8().constData());
}

bool Connection::hasMetadata() const
{
    return tableExists(QStringLiteral("vn_sys_fields"));
}

// Uses the SQLite calls directly because Statement needs a connection that is not const. NOCASE
// ignores case for ASCII letters only.
bool Connection::tableExists(const QString &name) const
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1 "
                                "COLLATE NOCASE",
                                -1, &s, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
    bindValue(s, 1, Value(name));
    const FileCallWatch watch;
    // The code is kept over the finalize below, so the statement is released before a failure is
    // thrown.
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failSqlite(db, rc);
    return rc == SQLITE_ROW;
}

// Builds a table's definition in two layers: the columns as SQLite declares them, then our
// metadata laid over them by name. The result is cached under the lower-case name, so a change to
// a table must drop its entry or the old definition is returned.
TableDef Connection::tableDef(const QString &name)
{
    const QString key = name.toLower();
    auto it = defCache.constFind(key);
    if (it != defCache.constEnd())
        return *it;
    // Our own metadata tables are reported as not found, just like a table that does not exist.
    if (name.startsWith(QLatin1String(SysPrefix), Qt::CaseInsensitive) || !tableExists(name))
        fail(Err::NotInCollection,
             QStringLiteral("Item '") + name + QStringLiteral("' not found in this collection."));

    TableDef def;
    // The table's real name and its columns in order, with their declared types.
    {
        Statement s(*this, QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND "
                                          "name=?1 COLLATE NOCASE"));
        s.bind(1, Value(name));
        // The result needs no test, since tableExists() has just found the row. The name is read
        // again because the caller's letter case may differ from the stored one.
        s.step();
        def.name =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
    }
    {
        Statement s(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
        s.bind(1, Value(def.name));
        while (s.step()) {
            FieldDef f;
            f.name = readColumn(s.get(), 0, FieldType::Memo).toString();
            // The type that stays when the declared one is not recognised, as can happen in a file
            // of another program.
            f.type = FieldType::Memo;
            applyDeclaredType(s.get(), 1, f);
            f.allowZeroLength = true;
            def.fields.append(f);
        }
    }
    if (hasMetadata()) {
        Statement s(*this, QStringLiteral(
                               "SELECT name, type, size, allow_zero, required FROM vn_sys_fields "
                               "WHERE tbl=?1"));
        s.bind(1, Value(def.name));
        while (s.step()) {
            const int at = def.fieldIndex(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))));
            // A metadata row whose column the table does not have is passed over.
            if (at < 0)
                continue;
            FieldDef &f = def.fields[at];
            // The recorded type replaces the one taken from the column's declaration above.
            applyDeclaredType(s.get(), 1, f);
            f.allowZeroLength = sqlite3_column_int(s.get(), 3) != 0;
            f.required = sqlite3_column_int(s.get(), 4) != 0;
        }
        Statement ix(
            *this, QStringLiteral("SELECT name, fields, is_unique, is_primary FROM vn_sys_indexes "
                                  "WHERE tbl=?1 ORDER BY seq"));
        ix.bind(1, Value(def.name));
        while (ix.step()) {
            IndexDef d;
            d.name = readColumn(ix.get(), 0, FieldType::Memo).toString();
            d.fields = readColumn(ix.get(), 1, FieldType::Memo).toString().split(u'\t');
            d.unique = sqlite3_column_int(ix.get(), 2) != 0;
            d.primary = sqlite3_column_int(ix.get(), 3) != 0;
            def.indexes.append(d);
        }
    } else {
        // A file of another program: its indexes as SQLite knows them.
        Statement ix(
            *this,
            QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin='c'"));
        // Origin 'c' selects indexes made by CREATE INDEX; those SQLite makes for UNIQUE and
        // PRIMARY KEY constraints are left out, and d.primary keeps its default.
        ix.bind(1, Value(def.name));
        while (ix.step()) {
            IndexDef d;
            d.name = readColumn(ix.get(), 0, FieldType::Memo).toString();
            d.unique = sqlite3_column_int(ix.get(), 1) != 0;
            Statement cols(*this,
                           QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"));
            cols.bind(1, Value(d.name));
            while (cols.step())
                d.fields.append(readColumn(cols.get(), 0, FieldType::Memo).toString());
            def.indexes.append(d);
        }
    }
    // Stored only when complete: an exception on the way leaves no half-built definition in the
    // cache.
    defCache.insert(key, def);
    return def;
}

// Moves the query out of the cache, so a second user of the same key meanwhile prepares a
// statement of its own. On a hit the sql is not looked at, so a key must stand for one SQL text.
// keepQuery() puts the query back.
PreparedQuery Connection::takeQuery(const QString &key, const QString &sql)
{
    auto it = queries.find(key);
    if (it == queries.end())
        return PreparedQuery{Statement(*this, sql), nullptr, 0};
    PreparedQuery query = std::move(it->second);
    queries.erase(it);
    return query;
}

void Connection::keepQuery(const QString &key, PreparedQuery query)
{
    // Queries with their values written into the text would only fill the cache: when it is
    // full, the query kept longest ago makes room, so the statements in use stay prepared
    // however many others a long session has run.
    constexpr size_t MaxQueries = 32;
    // With the connection closed or the statement gone there is nothing to keep; the query ends
    // with this call.
    if (!db || !query.statement.isValid())
        return;
    // A key already present is replaced and needs no room. With 32 queries kept, a 33rd key drops
    // the one with the smallest lastKept.
    if (queries.size() >= MaxQueries && queries.find(key) == queries.end()) {
        const auto oldest =
            std::min_element(queries.begin(), queries.end(), [](const auto &a, const auto &b) {
                return a.second.lastKept < b.second.lastKept;
            });
        queries.erase(oldest);
    }
    // A statement left in mid-run would keep its read open while it sits in the cache.
    query.statement.reset();
    sqlite3_clear_bindings(query.statement.get());
    query.lastKept = ++keptCount;
    queries.insert_or_assign(key, std::move(query));
}

// ---------------------------------------------------------------------------------------------

DatabaseHandle::DatabaseHandle(std::shared_ptr<Connection> c, bool ro)
    : connection(std::move(c)), readOnly(ro)
{
    // Balanced by the single decrement in close(); the handle that brings the count to 0 shuts the
    // connection.
    ++connection->openHandles;
}

DatabaseHandle::~DatabaseHandle()
{
    close();
}

// Ends this handle's recordsets only; other handles on the same connection go on. With two handles
// open, the first close leaves 1 and the file stays open, the second reaches 0 and closes it.
void DatabaseHandle::close()
{
    if (!open)
        return;
    open = false;
    Connection &c = *connection;
    // A copy, since a recordset takes itself out of the connection's list as it shuts down.
    const QList<RecordsetImpl *> mine = c.cursors;
    for (RecordsetImpl *r : mine) {
        if (r->handle.get() == this)
            r->shutdown();
    }
    if (--c.openHandles == 0) {
        // An unfinished transaction of a closing database is rolled back, as the engine does.
        if (c.db && !sqlite3_get_autocommit(c.db))
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        c.txDepth = 0;
        levelsEnded(c);
        c.shutdown();
    }
}

// The way to the connection for work on an open handle: it fails when the handle was closed, and
// also when the connection was shut down underneath it.
Connection &DatabaseHandle::conn()
{
    if (!open || !connection->isOpen())
        fail(Err::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return *connection;
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Connection &conn, const QString &sql) : m_db(conn.db)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for long. `tail`
    // then points into utf8, just behind the first statement.
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &m_stmt, &tail);
    if (rc != SQLITE_OK)
        failSqlite(m_db, rc);
    // SQLite reports success without a statement for text that is empty or only a comment.
    if (!m_stmt)
        fail(Err::SyntaxError, QStringLiteral("The SQL text holds no statement."));
    // Only blanks and semicolons may follow: "SELECT 1; " passes, "SELECT 1; SELECT 2" fails.
    for (; tail && *tail; ++tail) {
        if (!isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            // Needed here because the destructor does not run for an object whose constructor
            // throws.
            finalize();
            fail(Err::SyntaxError, QStringLiteral("Characters found after end of SQL statement."));
        }
    }
}

Statement::~Statement()
{
    finalize();
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        finalize();
        m_stmt = o.m_stmt;
        m_db = o.m_db;
        m_texts = std::move(o.m_texts);
        m_keepsBindings = o.m_keepsBindings;
        m_bound = std::move(o.m_bound);
        // Leaves one owner, so the statement is finalized once.
        o.m_stmt = nullptr;
    }
    return *this;
}

// Binds params to consecutive parameters from number `first`, counted from 1; those before it are
// the caller's to bind. With 5 parameters in the SQL and first = 3, exactly 5 - 2 = 3 values are
// expected.
void Statement::bindAll(const Params &params, int first)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt) - (first - 1);
    if (params.size() != expected)
        fail(Err::TooFewParameters,
             QStringLiteral("Expected %1 parameters, got %2.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bind(first + i, params[i]);
}

namespace {
// Whether binding `next` where `bound` is bound would give the parameter the same value.
bool sameBinding(const Value &bound, const Value &next)
{
    if (bound.kind() != Value::Kind::Double || next.kind() != Value::Kind::Double)
        return bound == next;
    const double a = bound.toDouble(), b = next.toDouble();
    // Bit for bit on purpose: -0.0 and 0.0 are two values here, and a double has no padding.
    return std::memcmp(&a, &b, sizeof a) == 0; // NOLINT(bugprone-suspicious-memory-comparison)
}
} // namespace

// SQLite refuses to bind on a statement that is in the middle of a run, so reset() has to come
// first. When bindings are kept, a value equal to the one already bound is skipped.
void Statement::bind(int index, const Value &value)
{
    // Index 0 wraps round to the largest size_t, so slot may be used only after index >= 1 has
    // been tested.
    const size_t slot = size_t(index) - 1;
    if (m_keepsBindings && index >= 1 && slot < m_bound.size() && sameBinding(m_bound[slot], value))
        return;
    if (value.kind() == Value::Kind::Text && index >= 1) {
        // Each parameter has a text buffer of its own, so binding one does not disturb the text of
        // another.
        if (size_t(index) > m_texts.size())
            m_texts.resize(size_t(index));
        bindValue(m_stmt, index, value, m_texts[slot]);
    } else {
        bindValue(m_stmt, index, value); // an index out of range fails there
    }
    // Noted only after bindValue() has returned, so a value that failed to bind is not taken for
    // bound.
    if (m_keepsBindings && index >= 1) {
        if (slot >= m_bound.size())
            m_bound.resize(slot + 1);
        m_bound[slot] = value;
    }
}

bool Statement::step()
{
    return stepRaw(m_stmt);
}

// True for a row, false at the end of the rows, an exception for everything else, a busy database
// included.
bool stepRaw(sqlite3_stmt *stmt)
{
    const FileCallWatch watch;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run so that the statement does not stay active; rc already holds the code to
    // report.
    sqlite3_reset(stmt);
    failSqlite(sqlite3_db_handle(stmt), rc);
}

void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

void Statement::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    // After the finalize, because the statement may refer to these texts until then.
    m_texts.clear();
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<Connection> connect(const QString &path, Database::OpenMode mode)
{
    const bool readOnly = mode == Database::OpenMode::ReadOnly;
    const QFileInfo info(path);
    if (!info.exists())
        fail(Err::FileNotFound,
             QStringLiteral("Could not find file '") + path + QStringLiteral("'."));
    if (info.isDir())
        fail(Err::NotDatabase,
             QStringLiteral("'") + path + QStringLiteral("' is not a database file."));
    // Resolves links, so the lock and SQLite both work on the real file; messages keep the path
    // the caller gave.
    const QString canonical = info.canonicalFilePath();

    // A connection opened read-only cannot serve a request to write. The other way round is
    // allowed: a read-only request shares a writable connection.
    if (auto held = heldConnection(canonical)) {
        if (held->readOnly && !readOnly)
            fail(Err::InUse, inUseText(path));
        return held;
    }

    return openChecked(canonical, lockFile(canonical, !readOnly), readOnly, path);
}

std::shared_ptr<Connection> heldConnection(const QString &path)
{
    // Uses stat and does not open the file: closing a second descriptor would drop the POSIX locks
    // this process holds on it.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    auto it = openFiles().find(FileId{st.st_dev, st.st_ino});
    if (it == openFiles().end())
        return {};
    auto held = it->second.lock();
    // The entry may point to a connection that is gone or already shut down; both count as not
    // held.
    return held && held->isOpen() ? held : nullptr;
}

// Takes over the locked descriptor, which is closed on failure. Files of other programs may be
// opened read-only; writing needs our application id.
std::shared_ptr<Connection> openChecked(const QString &canonical, int fd, bool readOnly,
                                        const QString &path)
{
    auto c = openLocked(canonical, fd, readOnly);
    try {
        // Reading the header and the schema finds files that are not databases or are damaged.
        const std::int32_t appId = readApplicationId(*c);
        c->exec("SELECT count(*) FROM sqlite_schema");
        if (!readOnly) {
            if (appId != ApplicationId)
                fail(Err::NotDatabase,
                     QStringLiteral("'") + path + QStringLiteral("' is not a Varnolt database."));
            c->exec("PRAGMA journal_mode=DELETE");
            // Taken at opening, so that a file in use by another SQLite program is found now and
            // not at the first write.
            holdWriteLock(*c);
        }
    } catch (...) {
        c->shutdown();
        throw;
    }
    // Entered only after every check has passed, so heldConnection() never finds a connection that
    // is half open.
    openFiles()[c->id] = c;
    return c;
}

std::shared_ptr<Connection> createFile(const QString &path)
{
    refuseForFailedCommand();
    const QFileInfo info(path);
    if (info.exists())
        fail(Err::DatabaseExists,
             QStringLiteral("Database '") + path + QStringLiteral("' already exists."));
    // O_EXCL: a file created meanwhile by someone else is not taken over.
    const int fd = lockFile(info.absoluteFilePath(), true, O_CREAT | O_EXCL);
    // Qt gives an empty canonical path for a file that does not exist, so this has to wait until
    // lockFile() has created it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    std::shared_ptr<Connection> c;
    try {
        // The file is still empty at this point, which SQLite accepts as a new database.
        c = openLocked(canonical, fd, false);
        c->exec("PRAGMA journal_mode=DELETE");
        holdWriteLock(*c);
        // The mark openChecked() asks for before it lets the file be opened for writing.
        c->exec(QStringLiteral("PRAGMA application_id=%1").arg(ApplicationId));
        c->exec("PRAGMA user_version=1");
        // One transaction, so the metadata tables come into being together or not at all.
        c->exec("BEGIN");
        c->exec(MetadataSql);
        c->exec("COMMIT");
    } catch (...) {
        // openLocked owns the lock from its start, so only a connection needs closing here.
        if (c)
            c->shutdown();
        // O_EXCL made sure that this call created the file, so removing it cannot take away
        // someone else's data.
        QFile::remove(canonical);
        throw;
    }
    openFiles()[c->id] = c;
    return c;
}

} // namespace dao::detail
