// Database handles: open and create, definitions kept in the metadata tables, SQL statements and
// transactions.
#include "platform/dao/engine.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace dao {

using namespace detail;

namespace {

// Does not return, so callers may go on to use the index they tested without an else branch.
[[noreturn]] void notInCollection(const QString &name)
{
    fail(Err::NotInCollection,
         QStringLiteral("Item '") + name + QStringLiteral("' not found in this collection."));
}

// Gate called before a change: the handle's own read-only flag is tested first, then the
// process-wide failed-command check, which throws StepFailed rather than a read-only error.
void checkWritable(const DatabaseHandle &h)
{
    if (h.readOnly)
        fail(Err::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    refuseForFailedCommand();
}

// Runs a change of definitions as one unit: inside the caller's transaction as a savepoint, else
// as a transaction of its own. Pending reads are parked first, since SQLite refuses to change a
// table that a running statement reads.
template <typename F> void schemaChange(Connection &c, F &&change)
{
    c.parkAll();
    c.exec("SAVEPOINT vn_schema");
    try {
        change();
        // The release stands inside the try block: with no transaction around it, releasing the
        // outermost savepoint is a COMMIT in SQLite, and a failure there must take the rollback
        // path too.
        c.exec("RELEASE vn_schema");
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack, hence the
        // RELEASE after it. The raw call ignores its own result, so the exception already in
        // flight is the one the caller sees.
        sqlite3_exec(c.db, "ROLLBACK TO vn_schema; RELEASE vn_schema", nullptr, nullptr, nullptr);
        c.schemaChanged();
        ++c.epoch;
        throw;
    }
    c.schemaChanged();
    ++c.epoch;
}

// Blank names are refused, but a name is not trimmed for storage. Size counts for Text alone, with
// both limits included: 1 and 255 pass, 0 and 256 fail.
void checkFieldDef(const FieldDef &f)
{
    if (f.name.trimmed().isEmpty())
        fail(Err::InvalidArgument, QStringLiteral("A field needs a name."));
    if (f.type == FieldType::Text && (f.size < 1 || f.size > 255))
        fail(Err::InvalidArgument, QStringLiteral("Text field '") + f.name +
                                       QStringLiteral("' needs a size from 1 to 255."));
}

// Records one column at a zero-based position. Callers run it in the same schemaChange() as the
// SQL that makes the column, so column and record appear or vanish together.
void insertFieldMetadata(Connection &c, const QString &table, int pos, const FieldDef &f)
{
    Statement s(c, QStringLiteral("INSERT INTO vn_sys_fields(tbl, pos, name, type, size, "
                                  "allow_zero, required) VALUES (?,?,?,?,?,?,?)"));
    s.bindAll(
        {table, pos, f.name, declaredType(f), f.size, int(f.allowZeroLength), int(f.required)});
    s.step();
}

// Builds the SQLite index and leaves vn_sys_indexes alone, so the table rebuild in
// setAllowZeroLength() can reuse it while the index records stay in place. The table's name goes
// into the SQL name because SQLite index names are shared by the whole database.
void createSqlIndex(Connection &c, const QString &table, const IndexDef &index)
{
    QStringList cols;
    for (const QString &f : index.fields)
        cols << quoteName(f);
    c.exec(
        QStringLiteral("CREATE ") +
        QString((index.unique || index.primary) ? QStringLiteral("UNIQUE ") : QStringLiteral("")) +
        QStringLiteral("INDEX ") + quoteName(sqlIndexName(table, index.name)) +
        QStringLiteral(" ON ") + quoteName(table) + QStringLiteral(" (") +
        cols.join(QStringLiteral(", ")) + u')');
}

} // namespace

namespace detail {

QStringList listTables(Connection &c)
{
    QStringList names;
    // The left join keeps tables that have no vn_sys_tables row. For them "t.seq IS NULL" is 1,
    // which sorts after the 0 of recorded tables. The underscores are escaped because LIKE would
    // otherwise match any character there.
    if (c.hasMetadata()) {
        // Creation order as recorded; tables made by other means follow in schema order.
        Statement s(c,
                    QStringLiteral(
                        "SELECT m.name FROM sqlite_schema m LEFT JOIN vn_sys_tables t "
                        "ON t.name = m.name WHERE m.type='table' AND m.name NOT LIKE 'sqlite\\_%' "
                        "ESCAPE '\\' AND m.name NOT LIKE 'vn\\_sys\\_%' ESCAPE '\\' "
                        "ORDER BY t.seq IS NULL, t.seq, m.rowid"));
        while (s.step())
            names << readColumn(s.get(), 0, FieldType::Memo).toString();
    } else {
        Statement s(c, QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND "
                                      "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
        while (s.step())
            names << readColumn(s.get(), 0, FieldType::Memo).toString();
    }
    return names;
}

// Does not test for a read-only handle; Database::createTable() does that first. All argument
// checks come before schemaChange(), so a refused definition never starts a savepoint.
void createTableOn(Connection &c, const QString &name, const QList<FieldDef> &fields)
{
    if (c.tableExists(name))
        fail(Err::TableExists,
             QStringLiteral("Table '") + name + QStringLiteral("' already exists."));
    // A table under the system prefix would be denied by hasTable(), so such names are refused
    // whatever their case.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1String(SysPrefix), Qt::CaseInsensitive))
        fail(Err::InvalidArgument,
             QStringLiteral("'") + name + QStringLiteral("' is not a valid table name."));
    if (fields.isEmpty())
        fail(Err::InvalidArgument,
             QStringLiteral("Table '") + name + QStringLiteral("' needs at least one field."));
    QStringList defs;
    for (int i = 0; i < fields.size(); ++i) {
        checkFieldDef(fields[i]);
        // Comparing with earlier fields alone covers each pair once. Case is ignored because
        // SQLite treats column names that differ only in ASCII case as the same.
        for (int j = 0; j < i; ++j) {
            if (fields[j].name.compare(fields[i].name, Qt::CaseInsensitive) == 0)
                fail(Err::FieldExists, QStringLiteral("Field '") + fields[i].name +
                                           QStringLiteral("' already exists."));
        }
        defs << columnDefinition(fields[i]);
    }
    schemaChange(c, [&] {
        c.exec(QStringLiteral("CREATE TABLE ") + quoteName(name) + QStringLiteral(" (") +
               defs.join(QStringLiteral(", ")) + u')');
        // The first table gets seq 1, since max() over no rows is null and coalesce turns it into
        // 0. With 1, 2 and 3 recorded the next gets 4, which puts it last in listTables().
        Statement t(c,
                    QStringLiteral("INSERT INTO vn_sys_tables(name, seq) VALUES "
                                   "(?1, (SELECT coalesce(max(seq), 0) + 1 FROM vn_sys_tables))"));
        t.bindAll({name});
        t.step();
        for (int i = 0; i < fields.size(); ++i)
            insertFieldMetadata(c, name, i, fields[i]);
    });
}

void createIndexOn(Connection &c, const QString &table, const IndexDef &index)
{
    const TableDef def = c.tableDef(table);
    if (index.name.trimmed().isEmpty() || index.fields.isEmpty())
        fail(Err::InvalidArgument, QStringLiteral("An index needs a name and at least one field."));
    // Names need to differ within this table only, ignoring case.
    for (const IndexDef &existing : def.indexes) {
        if (existing.name.compare(index.name, Qt::CaseInsensitive) == 0)
            fail(Err::IndexExists,
                 QStringLiteral("Index '") + index.name + QStringLiteral("' already exists."));
    }
    // The stored copy takes each field name as the table definition spells it: asking for "custid"
    // on a field "CustId" records "CustId". Field order is kept, as it decides the index's sort
    // order.
    IndexDef stored = index;
    stored.fields.clear();
    for (const QString &f : index.fields) {
        const int at = def.fieldIndex(f);
        if (at < 0)
            notInCollection(f);
        stored.fields << def.fields[at].name;
    }
    // A primary index is recorded as unique even if the caller left that flag off, which matches
    // the UNIQUE index that createSqlIndex() makes for it.
    stored.unique = index.unique || index.primary;
    schemaChange(c, [&] {
        createSqlIndex(c, def.name, stored);
        Statement s(
            c, QStringLiteral("INSERT INTO vn_sys_indexes(tbl, name, seq, fields, is_unique, "
                              "is_primary) VALUES (?1, ?2, (SELECT coalesce(max(seq), 0) + 1 FROM "
                              "vn_sys_indexes WHERE tbl=?1), ?3, ?4, ?5)"));
        // The field list goes into one text column, joined by tabs in index order. The seq counts
        // per table, starting at 1.
        s.bindAll({def.name, stored.name, stored.fields.join(u'\t'), int(stored.unique),
                   int(stored.primary)});
        s.step();
    });
}

} // namespace detail

Database::Database() = default;
Database::~Database() = default;
// Copies share one DatabaseHandle, so closing through one copy affects the others.
Database::Database(const Database &) = default;
Database &Database::operator=(const Database &) = default;
Database::Database(Database &&) noexcept = default;
Database &Database::operator=(Database &&) noexcept = default;

Database::Database(std::shared_ptr<DatabaseHandle> handle) : m_handle(std::move(handle)) {}

// Every use of the database passes through here, apart from isOpen() and close(). A
// default-constructed, moved-from or closed object is refused with ObjectClosed before the pointer
// is dereferenced.
DatabaseHandle &Database::handle() const
{
    if (!m_handle || !m_handle->open)
        fail(Err::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return *m_handle;
}

Database Database::create(const QString &path)
{
    return Database(std::make_shared<DatabaseHandle>(createFile(path), false));
}

Database Database::open(const QString &path, OpenMode mode)
{
    return Database(
        std::make_shared<DatabaseHandle>(connect(path, mode), mode == OpenMode::ReadOnly));
}

// Answers without throwing, unlike handle(), and also asks the connection itself, which handle()
// does not.
bool Database::isOpen() const
{
    return m_handle && m_handle->open && m_handle->connection->isOpen();
}

// Does nothing on an object that never had a handle. The pointer is kept, so later calls are
// refused by the open flag in handle().
void Database::close()
{
    if (m_handle)
        m_handle->close();
}

QString Database::path() const
{
    return handle().connection->path;
}

bool Database::isReadOnly() const
{
    return handle().readOnly;
}

// A counter for noticing change, not a number of rows: an UPDATE of 500 rows through execute()
// adds one. Rollbacks and failed statements raise it too, so a higher value does not prove that
// data differs.
quint64 Database::changeCount() const
{
    return handle().conn().epoch;
}

QStringList Database::tableNames() const
{
    return listTables(handle().conn());
}

bool Database::hasTable(const QString &name) const
{
    Connection &c = handle().conn();
    return !name.startsWith(QLatin1String(SysPrefix), Qt::CaseInsensitive) && c.tableExists(name);
}

TableDef Database::tableDef(const QString &name) const
{
    return handle().conn().tableDef(name);
}

void Database::createTable(const QString &name, const QList<FieldDef> &fields)
{
    DatabaseHandle &h = handle();
    checkWritable(h);
    createTableOn(h.conn(), name, fields);
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    DatabaseHandle &h = handle();
    checkWritable(h);
    createIndexOn(h.conn(), table, index);
}

void Database::appendField(const QString &table, const FieldDef &field)
{
    DatabaseHandle &h = handle();
    checkWritable(h);
    Connection &c = h.conn();
    const TableDef def = c.tableDef(table);
    checkFieldDef(field);
    if (def.fieldIndex(field.name) >= 0)
        fail(Err::FieldExists,
             QStringLiteral("Field '") + field.name + QStringLiteral("' already exists."));
    schemaChange(c, [&] {
        c.exec(QStringLiteral("ALTER TABLE ") + quoteName(def.name) +
               QStringLiteral(" ADD COLUMN ") + columnDefinition(field));
        // SQLite adds a column at the end, so its position is the old field count: with fields at
        // 0, 1 and 2 the new one is recorded at 3. The def read before the change still holds that
        // old count.
        insertFieldMetadata(c, def.name, int(def.fields.size()), field);
    });
}

void Database::setAllowZeroLength(const QString &table, const QString &field, bool allow)
{
    DatabaseHandle &h = handle();
    checkWritable(h);
    Connection &c = h.conn();
    const TableDef def = c.tableDef(table);
    const int at = def.fieldIndex(field);
    if (at < 0)
        notInCollection(field);
    const FieldType t = def.fields[at].type;
    if (t != FieldType::Text && t != FieldType::Memo)
        fail(Err::InvalidArgument,
             QStringLiteral("Field '") + field + QStringLiteral("' holds no text."));
    // Leaving early when nothing changes spares a copy of the whole table.
    if (def.fields[at].allowZeroLength == allow)
        return;

    // SQLite cannot change a column's constraints in place: the table is built anew under the
    // new definition and the rows (with their row ids, which bookmarks use) are copied over.
    TableDef changed = def;
    changed.fields[at].allowZeroLength = allow;
    QStringList defs;
    QStringList cols;
    for (const FieldDef &f : changed.fields) {
        defs << columnDefinition(f);
        cols << quoteName(f.name);
    }
    const QString work = QStringLiteral("vn_sys_rebuild");
    // The order matters: rows are copied before the old table is dropped, and the name is free for
    // the rename only after the drop. A failure at any step rolls back to the untouched table.
    schemaChange(c, [&] {
        c.exec(QStringLiteral("CREATE TABLE ") + quoteName(work) + QStringLiteral(" (") +
               defs.join(QStringLiteral(", ")) + u')');
        c.exec(QStringLiteral("INSERT INTO ") + quoteName(work) + QStringLiteral(" (rowid, ") +
               cols.join(QStringLiteral(", ")) + QStringLiteral(") SELECT rowid, ") +
               cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoteName(def.name));
        c.exec(QStringLiteral("DROP TABLE ") + quoteName(def.name));
        c.exec(QStringLiteral("ALTER TABLE ") + quoteName(work) + QStringLiteral(" RENAME TO ") +
               quoteName(def.name));
        // Dropping the old table dropped its indexes with it. They are made again only now,
        // because their SQL names were taken while the old table existed.
        for (const IndexDef &ix : def.indexes)
            createSqlIndex(c, def.name, ix);
        // Only this flag needs updating: the other records refer to the table by name, and the
        // rebuilt table has the same name.
        Statement s(c, QStringLiteral("UPDATE vn_sys_fields SET allow_zero=?1 WHERE tbl=?2 AND "
                                      "name=?3"));
        s.bindAll({int(allow), def.name, def.fields[at].name});
        s.step();
    });
}

void Database::dropTable(const QString &name)
{
    DatabaseHandle &h = handle();
    checkWritable(h);
    Connection &c = h.conn();
    const TableDef def = c.tableDef(name);
    schemaChange(c, [&] {
        c.exec(QStringLiteral("DROP TABLE ") + quoteName(def.name));
        // A database without the metadata tables can still have tables dropped; the deletes would
        // fail there for want of a table.
        if (c.hasMetadata()) {
            for (const char *sql : {"DELETE FROM vn_sys_tables WHERE name=?1",
                                    "DELETE FROM vn_sys_fields WHERE tbl=?1",
                                    "DELETE FROM vn_sys_indexes WHERE tbl=?1"}) {
                Statement s(c, QString::fromUtf8(sql));
                s.bindAll({def.name});
                s.step();
            }
        }
    });
}

Recordset Database::openTable(const QString &table)
{
    // Called only for its check, so that a closed database is reported before m_handle is passed
    // on.
    handle();
    return Recordset(openTableRecordset(m_handle, table));
}

Recordset Database::openDynaset(const QString &sql, const Params &params)
{
    handle();
    return Recordset(openQueryRecordset(m_handle, Recordset::Type::Dynaset, sql, params));
}

Recordset Database::openSnapshot(const QString &sql, const Params &params)
{
    handle();
    return Recordset(openQueryRecordset(m_handle, Recordset::Type::Snapshot, sql, params));
}

// Runs a statement to its end, discarding rows it yields, and returns the rows changed, or 0 for a
// statement that only reads. Changes made by triggers are counted as well.
qint64 Database::execute(const QString &sql, const Params &params)
{
    DatabaseHandle &h = handle();
    Connection &c = h.conn();
    // Kept prepared like the queries: a statement run once per row of an import or undo would
    // otherwise be parsed again every time.
    KeptQuery kept(c, u'X' + sql, sql);
    Statement &s = kept.query.statement;
    // SQLite can tell whether a statement writes only once it is prepared, so the check comes
    // after that but before the first step. A SELECT therefore passes on a read-only handle.
    const bool writes = !sqlite3_stmt_readonly(s.get());
    if (writes)
        checkWritable(h);
    s.bindAll(params);
    // SQLite's total runs for the life of the connection, so the result is a difference: 120
    // before and 125 after gives 5.
    const qint64 before = sqlite3_total_changes64(c.db);
    try {
        while (s.step()) {}
    } catch (...) {
        ++c.epoch;
        throw;
    }
    if (writes)
        ++c.epoch;
    return writes ? sqlite3_total_changes64(c.db) - before : 0;
}

namespace detail {

namespace {
// An open transaction level: its database's connection and its number (dao::levelMark). A
// nested level's savepoint is named by its number.
struct Level
{
    // Not owned. Entries must be removed before their connection goes away; levelsEnded() does
    // that for a whole connection.
    Connection *c;
    quint64 number;
    // Set by markRollbackOnly(). The level stays open, but commitLevel() will roll back instead of
    // committing it or a level around it.
    bool rollbackOnly = false;
};
// Every open level of this process, in the order they were begun (so in the order of number).
std::vector<Level> &openLevels()
{
    // Never destroyed: a Transaction held in a static object may end after it at exit.
    static auto *levels = new std::vector<Level>;
    return *levels;
}
// One sequence for all connections, never reused, so comparing numbers tells which level began
// first.
quint64 nextNumber = 1;
// Counts occasions on which errors dropped work, not levels: a rollBackTo() that ends three levels
// adds one.
int dropped = 0;

QString savepoint(quint64 number)
{
    return QStringLiteral("vn_t%1").arg(number);
}

[[noreturn]] void notInTransaction()
{
    fail(Err::NotInTransaction, QStringLiteral("You tried to commit or roll back without first "
                                               "beginning a transaction."));
}

// Returns null once the level has ended. The pointer leads into the vector, so it is good only
// until a level is added or removed.
Level *findLevel(quint64 number)
{
    auto &levels = openLevels();
    const auto it = std::find_if(levels.begin(), levels.end(),
                                 [number](const Level &l) { return l.number == number; });
    return it == levels.end() ? nullptr : &*it;
}

// Levels of several databases may interleave, hence the search from the back. With 1 and 3 on one
// connection and 2 on another, the first yields 3 and the second 2.
quint64 innermostLevel(const Connection &c)
{
    const auto &levels = openLevels();
    const auto it =
        std::find_if(levels.rbegin(), levels.rend(), [&c](const Level &l) { return l.c == &c; });
    if (it == levels.rend())
        notInTransaction();
    return it->number;
}

bool isInside(const Level &l, const Connection &c, quint64 number)
{
    return l.c == &c && l.number >= number;
}

// Whether `number` is the outermost level of `c`: its BEGIN, not a savepoint.
bool isOutermost(const Connection &c, quint64 number)
{
    return std::none_of(openLevels().begin(), openLevels().end(),
                        [&](const Level &l) { return l.c == &c && l.number < number; });
}

// Level `number` of `c` and those begun inside it on `c` have ended.
void endLevels(Connection &c, quint64 number)
{
    auto &levels = openLevels();
    std::erase_if(levels, [&](const Level &l) { return isInside(l, c, number); });
    // Recounted rather than decremented, since several levels can end at once: with 3, 4 and 5
    // open on one connection, ending 4 also ends 5 and leaves a depth of 1.
    c.txDepth = int(
        std::count_if(levels.begin(), levels.end(), [&c](const Level &l) { return l.c == &c; }));
}

// Number, depth and list change only after the SQL has succeeded, so a failed BEGIN or SAVEPOINT
// leaves no trace of a level.
quint64 beginLevel(Connection &c)
{
    refuseForFailedCommand();
    const quint64 number = nextNumber;
    c.exec(c.txDepth == 0 ? QStringLiteral("BEGIN")
                          : QStringLiteral("SAVEPOINT ") + savepoint(number));
    ++nextNumber;
    ++c.txDepth;
    openLevels().push_back({&c, number});
    return number;
}

void rollbackLevel(Connection &c, quint64 number)
{
    ++c.epoch;
    c.schemaChanged();
    const bool outermost = isOutermost(c, number);
    // The level leaves the list before the SQL runs. If that SQL throws, the level still counts as
    // ended, and a Transaction holding its number finds nothing more to roll back.
    endLevels(c, number);
    if (!outermost)
        c.exec(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint(number)));
    else if (!sqlite3_get_autocommit(c.db)) // a failed COMMIT may have ended it already
        c.exec("ROLLBACK");
}

// A mark on this level or one nested in it turns the commit into a rollback and StepFailed. A mark
// on an outer level does not stop an inner commit; it takes effect when the outer one commits.
void commitLevel(Connection &c, quint64 number)
{
    const auto &levels = openLevels();
    if (std::any_of(levels.begin(), levels.end(),
                    [&](const Level &l) { return isInside(l, c, number) && l.rollbackOnly; })) {
        rollbackLevel(c, number);
        throw StepFailed();
    }
    c.exec(isOutermost(c, number) ? QStringLiteral("COMMIT")
                                  : QStringLiteral("RELEASE ") + savepoint(number));
    // Reached only if the SQL succeeded. After a failed COMMIT the level stays listed, so the
    // caller can still roll it back.
    endLevels(c, number);
}
} // namespace

void countDropped()
{
    ++dropped;
}

// Clears list entries only. It runs no SQL and leaves txDepth to the caller.
void levelsEnded(Connection &c)
{
    std::erase_if(openLevels(), [&c](const Level &l) { return l.c == &c; });
}

namespace {
// Null until setFailedCommandCheck() installs a function; while null, nothing is refused.
bool (*failedCommand)() = nullptr;
} // namespace

} // namespace detail

void refuseForFailedCommand()
{
    if (detail::failedCommand && detail::failedCommand())
        throw StepFailed();
}

void Database::beginTrans()
{
    detail::beginLevel(handle().conn());
}

void Database::commitTrans()
{
    Connection &c = handle().conn();
    // Ends the connection's innermost level, even one begun by a Transaction object. With none
    // open, innermostLevel() throws NotInTransaction.
    detail::commitLevel(c, detail::innermostLevel(c));
}

void Database::rollback()
{
    Connection &c = handle().conn();
    detail::rollbackLevel(c, detail::innermostLevel(c));
}

int Database::transactionDepth() const
{
    return handle().conn().txDepth;
}

// The number the next level will get. With a mark of 5, levels begun earlier have numbers below 5
// and those begun later have 5 or more.
quint64 levelMark()
{
    return detail::nextNumber;
}

bool levelsOpenSince(quint64 mark)
{
    const auto &open = detail::openLevels();
    // The list is in ascending order, so its last entry alone settles the question.
    return !open.empty() && open.back().number >= mark;
}

// Undoes levels begun since the mark, newest first and on whichever connections they belong to.
// Returns false, with nothing counted, if there are none.
bool rollBackTo(quint64 mark)
{
    auto &open = detail::openLevels();
    if (!levelsOpenSince(mark))
        return false;
    while (levelsOpenSince(mark)) {
        // A copy, because rollbackLevel() erases the entry that a reference would point to.
        const detail::Level last = open.back();
        try {
            detail::rollbackLevel(*last.c, last.number);
        } catch (const DaoError &) {
            // The savepoint would not go alone: the file's whole transaction goes.
            if (last.c->db && !sqlite3_get_autocommit(last.c->db))
                sqlite3_exec(last.c->db, "ROLLBACK", nullptr, nullptr, nullptr);
            last.c->txDepth = 0;
            // Also removes this connection's levels from before the mark, as the full ROLLBACK
            // ended them too. Levels on other connections stay for the loop to handle.
            detail::levelsEnded(*last.c);
        }
    }
    ++detail::dropped;
    return true;
}

// Marks levels from "from" up to but not including "to": 3 and 5 mark levels 3 and 4. Nothing is
// undone yet. Levels already marked do not count, so repeating the call returns false and leaves
// the dropped count alone.
bool markRollbackOnly(quint64 from, quint64 to)
{
    bool marked = false;
    for (detail::Level &l : detail::openLevels()) {
        if (l.number >= from && l.number < to && !l.rollbackOnly) {
            l.rollbackOnly = true;
            marked = true;
        }
    }
    if (marked)
        ++detail::dropped;
    return marked;
}

// Only ever grows while the program runs; compare two readings to learn whether errors dropped
// work in between.
int droppedByErrors()
{
    return detail::dropped;
}

void setFailedCommandCheck(bool (*failed)())
{
    detail::failedCommand = failed;
}

// Keeps the level's number rather than a pointer, since list entries move and the level may be
// ended by other calls.
Transaction::Transaction(Database &db) : m_level(detail::beginLevel(db.handle().conn())) {}

Transaction::~Transaction()
{
    // No level is found if it was ended elsewhere, for instance by rollBackTo() or by the end of a
    // level around it. Then there is nothing to undo.
    const detail::Level *level = m_done ? nullptr : detail::findLevel(m_level);
    if (!level)
        return;
    // Destructors are noexcept by default, so a DaoError leaving this one would terminate the
    // program.
    try {
        detail::rollbackLevel(*level->c, m_level);
        // Destroyed by an error on its way out: the changes are dropped because of it.
        if (std::uncaught_exceptions() > 0)
            ++detail::dropped;
    } catch (const DaoError &) {
        // Nothing more can be undone; the database keeps what it had before.
    }
}

void Transaction::commit()
{
    const detail::Level *level = detail::findLevel(m_level);
    if (!level)
        detail::notInTransaction();
    detail::commitLevel(*level->c, m_level);
    // Set only after success. If commitLevel() throws with the level still open, the destructor
    // rolls it back; if it had already rolled back, the destructor finds no level.
    m_done = true;
}

} // namespace dao
