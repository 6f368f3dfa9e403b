// File maintenance: compaction into a new file and repair by rebuilding from the readable rows.
#include "platform/dao/engine.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>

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
        return s.step() && readColumn(s.get(), 0, FieldType::Memo).toString() == QStringLiteral("ok");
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
    Statement read(from, QStringLiteral("SELECT rowid, ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                             QStringLiteral(" WHERE rowid > ?1 ORDER BY rowid"));
    Statement write(to, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (rowid, ") + cols.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (?") + QString(QStringLiteral(", ?")).repeated(cols.size()) + u')');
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
            skip = skip > std::numeric_limits<qint64>::max() / 2 ? std::numeric_limits<qint64>::max()
                                                                  : skip * 2;
        }
    }
}

} // namespace

// Runs the checks one after another; the first damage found ends them with 3343.
static void checkWith(Connection &c, const QStringList &checks)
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

void Database::checkDamage() const
{
    checkWith(handle().conn(), {QStringLiteral("PRAGMA quick_check")});
}

void Database::checkDamage(const QString &table, const QString &index) const
{
    Connection &c = handle().conn();
    const TableDef def = c.tableDef(table);
    const auto found = std::find_if(def.indexes.cbegin(), def.indexes.cend(), [&](const IndexDef &ix) {
        return ix.name.compare(index, Qt::CaseInsensitive) == 0;
    });
    if (found == def.indexes.cend())
        fail(Err::NotInCollection, QStringLiteral("Item '") + index + QStringLiteral("' not found in this collection."));
    // Counting through the index walks every page of its tree and nothing of the table's.
    checkWith(c, {QStringLiteral("PRAGMA quick_check('sqlite_schema')"),
                  QStringLiteral("SELECT count(*) FROM ") + quoteName(def.name) + QStringLiteral(" INDEXED BY ") +
                      quoteName(sqlIndexName(def.name, found->name))});
}

void compactDatabase(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        fail(Err::DatabaseExists, QStringLiteral("Database '") + target + QStringLiteral("' already exists."));
    ScopedHandle src(connect(source, Database::OpenMode::Exclusive));
    Connection &c = src.conn();
    c.parkAll();
    try {
        Statement s(c, QStringLiteral("VACUUM INTO ?1"));
        s.bind(1, Value(target));
        s.step();
    } catch (...) {
        QFile::remove(target);
        throw;
    }
}

RepairResult repairDatabase(const QString &path)
{
    const QString rebuilt = path + QStringLiteral(".rebuild");
    {
        ScopedHandle src(connect(path, Database::OpenMode::Exclusive));
        Connection &from = src.conn();
        if (from.openHandles > 1)
            fail(Err::InUse, QStringLiteral("Couldn't use '") + path + QStringLiteral("'; file already in use."));
        from.parkAll();
        if (integrityOk(from))
            return RepairResult::Intact;

        // The definitions must be readable; without them there is nothing to rebuild.
        QList<TableDef> defs;
        try {
            for (const QString &name : listTables(from))
                defs << from.tableDef(name);
        } catch (const DaoError &e) {
            fail(Err::Damaged, QStringLiteral("The database '") + path + QStringLiteral("' cannot be repaired: ") + e.text());
        }

        QFile::remove(rebuilt);
        try {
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
        } catch (...) {
            QFile::remove(rebuilt);
            throw;
        }
    }
    // Both files are closed: the rebuilt one takes the damaged one's place in one step.
    if (std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(rebuilt);
        fail(Err::DiskIo, QStringLiteral("The repaired database could not replace '") + path + QStringLiteral("'."));
    }
    return RepairResult::Rebuilt;
}

} // namespace dao
