// File maintenance: compaction into a new file and repair by rebuilding from the readable rows.
#include "platform/dao/engine.h"

#include <QFile>
#include <QFileInfo>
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
            skip *= 2;
        }
    }
}

} // namespace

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
