// Recordsets: table recordsets that walk a table through its index without loading it, and
// dynasets and snapshots that hold the rows of a query.
#include "platform/dao/engine.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace dao {

using namespace detail;

namespace detail {

namespace {

[[noreturn]] void noCurrentRecord()
{
    fail(Err::NoCurrentRecord, QStringLiteral("No current record."));
}

[[noreturn]] void recordDeleted()
{
    fail(Err::RecordDeleted, QStringLiteral("Record is deleted."));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Common part

RecordsetImpl::RecordsetImpl(std::shared_ptr<DatabaseHandle> h, Recordset::Type t)
    : handle(std::move(h)), type(t)
{
    handle->conn().cursors.append(this);
}

RecordsetImpl::~RecordsetImpl()
{
    if (handle)
        handle->connection->cursors.removeOne(this);
}

void RecordsetImpl::shutdown()
{
    closed = true;
    fastStmt = nullptr;
    setFastCells(nullptr, nullptr);
    editMode = Recordset::EditMode::None;
    handle->connection->cursors.removeOne(this);
}

Connection &RecordsetImpl::conn() const
{
    checkOpen();
    return handle->conn();
}

void RecordsetImpl::checkOpen() const
{
    if (closed || !handle->open)
        fail(Err::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

void RecordsetImpl::setFields(const QList<FieldDef> &defs)
{
    fields = defs;
    fieldTypes.clear();
    for (const FieldDef &f : defs)
        fieldTypes.push_back(f.type);
    typed.assign(defs.size(), 1);
    fieldByName.clear();
    for (int i = int(defs.size()) - 1; i >= 0; --i)
        fieldByName.insert(defs[i].name.toLower(), i);
}

int RecordsetImpl::fieldIndex(const QString &name) const
{
    checkOpen();
    auto it = fieldByName.constFind(name.toLower());
    if (it == fieldByName.constEnd())
        fail(Err::NotInCollection,
             QStringLiteral("Item '") + name + QStringLiteral("' not found in this collection."));
    return *it;
}

int RecordsetImpl::checkedPosition(int position) const
{
    checkOpen();
    if (position < 0 || position >= fields.size())
        fail(Err::NotInCollection, QStringLiteral("Item ") + QString::number(position) +
                                       QStringLiteral(" not found in this collection."));
    return position;
}

void RecordsetImpl::setField(int position, const Value &value)
{
    checkedPosition(position);
    if (editMode == Recordset::EditMode::None)
        fail(Err::UpdateWithoutEdit,
             QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    editBuf[position] = convertForField(value, fields[position], true);
    dirty[position] = 1;
}

QString RecordsetImpl::notSupportedText() const
{
    return QStringLiteral("Operation is not supported for this type of object.");
}

void RecordsetImpl::checkUpdatable() const
{
    checkOpen();
    if (handle->readOnly || type == Recordset::Type::Snapshot || !updatable())
        fail(Err::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}

void RecordsetImpl::addNew()
{
    checkUpdatable();
    fastStmt = nullptr;
    editBuf.fill(Value(), fields.size()); // keeps the last row's buffer unless it is shared
    dirty.fill(0, fields.size());
    editMode = Recordset::EditMode::AddNew;
}

void RecordsetImpl::edit()
{
    checkUpdatable();
    fastStmt = nullptr;
    editMode = Recordset::EditMode::None;
    editBuf = currentValues();
    dirty.fill(0, fields.size());
    editMode = Recordset::EditMode::Edit;
}

Statement &RecordsetImpl::insertStatement(const QString &table, const QStringList &columns)
{
    auto it = m_inserts.find(dirty);
    if (it == m_inserts.end()) {
        QStringList cols;
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i) {
            if (dirty[i]) {
                cols << columns[i];
                marks << QStringLiteral("?");
            }
        }
        const QString sql =
            cols.isEmpty()
                ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")
                : QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                      cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        Statement insert(conn(), sql);
        insert.keepBindings();
        it = m_inserts.emplace(dirty, std::move(insert)).first;
    }
    return it->second;
}

Statement &RecordsetImpl::updateStatement(const QString &table, const QStringList &columns)
{
    auto it = m_updates.find(dirty);
    if (it == m_updates.end()) {
        QStringList sets;
        for (int i = 0; i < fields.size(); ++i) {
            if (dirty[i])
                sets << columns[i] + QStringLiteral(" = ?");
        }
        const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?");
        it = m_updates.emplace(dirty, Statement(conn(), sql)).first;
    }
    return it->second;
}

int RecordsetImpl::bindSetFields(Statement &stmt) const
{
    int n = 0;
    for (int i = 0; i < fields.size(); ++i) {
        if (dirty[i])
            stmt.bind(++n, editBuf[i]);
    }
    return n;
}

bool RecordsetImpl::anyFieldSet() const
{
    return dirty.contains(1);
}

void RecordsetImpl::releaseEditStatements()
{
    m_inserts.clear();
    m_updates.clear();
}

// ---------------------------------------------------------------------------------------------
// Table recordsets
//
// The current record is known by its row id and, for positioning, by its index key. Moving on
// steps a running SELECT in index order (the "stepper"), so a scan costs what a plain query
// costs. When the stepper cannot be used (the direction changes, a seek, or any change made
// through the connection since it started), the next row is found again with an indexed query
// for the rows after (or before) the current key.

namespace {

class TableRecordset final : public RecordsetImpl
{
public:
    TableRecordset(std::shared_ptr<DatabaseHandle> h, const TableDef &d)
        : RecordsetImpl(std::move(h), Recordset::Type::Table), def(d)
    {
        setFields(def.fields);
        qTable = quoteName(def.name);
        for (const FieldDef &f : def.fields)
            quotedCols << quoteName(f.name);
        colList = quotedCols.join(QStringLiteral(", "));
        buildOrder();
        positionFirst();
    }
    ~TableRecordset() override
    {
        if (!closed)
            releaseStatements();
    }

    void shutdown() override
    {
        releaseStatements();
        RecordsetImpl::shutdown();
    }

    void park() override
    {
        if (!stepper)
            return;
        if (rowInStepper && pos == Pos::Row) {
            rowBuf = readRow(stepper, stepOffset + 1);
            rowEpoch = stepEpoch;
            rowValid = true;
        }
        rowInStepper = false;
        sqlite3_reset(stepper);
        stepper = nullptr;
        syncFast();
    }

    Value field(int position) override
    {
        // The common case first and with few checks: a scan reads every field of every row.
        if (position >= 0 && position < fieldCount() && pos == Pos::Row && rowInStepper &&
            editMode == Recordset::EditMode::None && stepEpoch == handle->connection->epoch)
            return readColumn(stepper, stepOffset + 1 + position, fields[position].type);
        checkedPosition(position);
        if (editMode != Recordset::EditMode::None)
            return editBuf[position];
        requireCurrent();
        ensureFresh();
        if (pos == Pos::Deleted)
            recordDeleted();
        return rowBuf[position];
    }

    QList<Value> currentValues() override
    {
        requireCurrent();
        if (rowInStepper && stepEpoch == conn().epoch)
            return readRow(stepper, stepOffset + 1);
        ensureFresh();
        if (pos == Pos::Deleted)
            recordDeleted();
        return rowBuf;
    }

    // On an empty table both are errors, as the engine has them.
    void moveFirst() override
    {
        checkOpen();
        dropEdit();
        if (!query(firstSql(), {}, +1, 0)) {
            setEmpty();
            noCurrentRecord();
        }
    }

    void moveLast() override
    {
        checkOpen();
        dropEdit();
        if (!query(lastSql(), {}, -1, 0)) {
            setEmpty();
            noCurrentRecord();
        }
    }

    void moveNext() override { move(+1); }
    void movePrevious() override { move(-1); }

    qint64 recordCount() override
    {
        sqlite3_stmt *s = cached(QStringLiteral("SELECT count(*) FROM ") + qTable);
        const qint64 n = stepRaw(s) ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        return n;
    }

    void setIndex(const QString &name) override
    {
        checkOpen();
        dropEdit();
        int found = -1;
        if (!name.isEmpty()) {
            for (int i = 0; i < def.indexes.size(); ++i) {
                if (def.indexes[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    found = i;
            }
            if (found < 0)
                fail(Err::NotInCollection, QStringLiteral("Item '") + name +
                                               QStringLiteral("' not found in this collection."));
        }
        park();
        releaseStatements();
        currentIndex = found;
        buildOrder();
        positionFirst();
    }

    QString index() const override
    {
        return currentIndex < 0 ? QString() : def.indexes[currentIndex].name;
    }

    bool seek(const Params &key) override
    {
        checkOpen();
        dropEdit();
        if (currentIndex < 0)
            fail(Err::NoCurrentIndex, QStringLiteral("Operation invalid without a current index."));
        if (key.isEmpty() || key.size() > qsizetype(keyCols.size()))
            fail(Err::InvalidArgument, QStringLiteral("Invalid argument."));
        Params bound;
        bool hasNull = false;
        for (int j = 0; j < key.size(); ++j) {
            bound << convertForField(key[j], fields[keyCols[size_t(j)]], false);
            hasNull = hasNull || key[j].isNull();
        }
        park();
        if (!hasNull) {
            Statement &s = seekStatement(key.size());
            s.bindAll(bound);
            if (s.step() && sqlite3_column_int(s.get(), 0) == 1) {
                takeRow(s.get(), +1, 1);
                noMatchFlag = false;
                return true;
            }
            s.reset();
        }
        noMatchFlag = true;
        pos = Pos::None;
        bofFlag = false;
        eofFlag = true;
        syncFast();
        return false;
    }

    Bookmark bookmark() override
    {
        requireCurrent();
        return Bookmark(rowid);
    }

    void setBookmark(const Bookmark &bookmark) override
    {
        checkOpen();
        dropEdit();
        park();
        if (!bookmark.isValid() || !loadRow(bookmark.value()))
            fail(Err::InvalidBookmark, QStringLiteral("Not a valid bookmark."));
        rowid = bookmark.value();
        pos = Pos::Row;
        bofFlag = eofFlag = false;
        syncFast();
    }

    void update() override
    {
        checkOpen();
        if (editMode == Recordset::EditMode::None)
            fail(Err::UpdateWithoutEdit,
                 QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        Connection &c = conn();
        if (editMode == Recordset::EditMode::AddNew) {
            Statement &s = insertStatement(qTable, quotedCols);
            bindSetFields(s);
            s.step();
            s.reset();
            lastModified = Bookmark(sqlite3_last_insert_rowid(c.db));
            ++c.epoch;
            editMode = Recordset::EditMode::None;
            return;
        }
        if (pos == Pos::Deleted)
            recordDeleted();
        if (anyFieldSet()) {
            Statement &s = updateStatement(qTable, quotedCols);
            sqlite3_bind_int64(s.get(), bindSetFields(s) + 1, rowid);
            s.step();
            s.reset();
            ++c.epoch;
            if (sqlite3_changes(c.db) == 0) {
                editMode = Recordset::EditMode::None;
                pos = Pos::Deleted;
                recordDeleted();
            }
        }
        // The record stays current with its new values; the next move finds its neighbours
        // from its new key.
        rowBuf = editBuf;
        rowEpoch = c.epoch;
        rowValid = true;
        rowInStepper = false;
        lastModified = Bookmark(rowid);
        editMode = Recordset::EditMode::None;
        syncFast();
    }

    void addRow(std::span<const Value> values) override
    {
        checkUpdatable();
        if (values.size() > size_t(fields.size()))
            fail(Err::InvalidArgument, QStringLiteral("Invalid argument."));
        dropEdit();
        fastStmt = nullptr;
        Connection &c = conn();
        if (!rowInsert.isValid()) {
            QStringList marks;
            for (int i = 1; i <= fields.size(); ++i)
                marks << u'?' + QString::number(i);
            rowInsert = Statement(
                c, QStringLiteral("INSERT INTO ") + qTable + QStringLiteral(" (") + colList +
                       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')');
            rowParams.assign(size_t(fields.size()), BoundParam());
        }
        sqlite3_stmt *s = rowInsert.get();
        static const Value null;
        for (int i = 0; i < fields.size(); ++i) {
            bindField(s, i + 1, size_t(i) < values.size() ? values[size_t(i)] : null, fields[i],
                      rowParams[size_t(i)]);
        }
        rowInsert.step();
        rowInsert.reset();
        lastModified = Bookmark(sqlite3_last_insert_rowid(c.db));
        ++c.epoch;
    }

    void deleteRecord() override
    {
        checkUpdatable();
        dropEdit();
        requireCurrent();
        // Keep the row's key: the next move goes on from it.
        park();
        if (!rowValid)
            loadRow(rowid);
        Connection &c = conn();
        sqlite3_stmt *s =
            cached(QStringLiteral("DELETE FROM ") + qTable + QStringLiteral(" WHERE rowid = ?1"));
        sqlite3_bind_int64(s, 1, rowid);
        stepRaw(s);
        sqlite3_reset(s);
        ++c.epoch;
        pos = Pos::Deleted;
        syncFast();
    }

private:
    enum class Pos { Row, Bof, Eof, None, Deleted };

    void releaseStatements()
    {
        if (stepper) {
            sqlite3_reset(stepper);
            stepper = nullptr;
        }
        rowInStepper = false;
        syncFast();
        statements.clear();
        seekStatements.clear();
        rowInsert = Statement();
        releaseEditStatements();
    }

    // The first row at or after a key of `length` values in index order; column 0 tells whether
    // its leading fields equal the key. Rows after it follow on the same statement. Built once
    // per key length for the current index (a run seeks the same way for every record).
    Statement &seekStatement(qsizetype length)
    {
        if (size_t(length) > seekStatements.size())
            seekStatements.resize(size_t(length));
        Statement &kept = seekStatements[size_t(length) - 1];
        if (!kept.isValid()) {
            QStringList match;
            QStringList lhs;
            QStringList rhs;
            for (qsizetype j = 0; j < length; ++j) {
                const QString k = quoteName(fields[keyCols[size_t(j)]].name);
                const QString p = u'?' + QString::number(j + 1);
                match << k + QStringLiteral(" = ") + p;
                lhs << k;
                rhs << p;
            }
            const QString range = length == 1 ? lhs[0] + QStringLiteral(" >= ?1")
                                              : u'(' + lhs.join(QStringLiteral(", ")) +
                                                    QStringLiteral(") >= (") +
                                                    rhs.join(QStringLiteral(", ")) + u')';
            kept = Statement(conn(),
                             QStringLiteral("SELECT (") + match.join(QStringLiteral(" AND ")) +
                                 QStringLiteral("), rowid, ") + colList + QStringLiteral(" FROM ") +
                                 qTable + QStringLiteral(" WHERE ") + range +
                                 QStringLiteral(" ORDER BY ") + orderAsc);
        }
        return kept;
    }

    sqlite3_stmt *cached(const QString &sql)
    {
        auto it = statements.find(sql);
        if (it == statements.end())
            it = statements.emplace(sql, Statement(conn(), sql)).first;
        return it->second.get();
    }

    void buildOrder()
    {
        keyCols.clear();
        QStringList asc;
        QStringList desc;
        if (currentIndex >= 0) {
            for (const QString &f : def.indexes[currentIndex].fields) {
                const int at = def.fieldIndex(f);
                keyCols.push_back(at);
                asc << quoteName(def.fields[at].name);
                desc << quoteName(def.fields[at].name) + QStringLiteral(" DESC");
            }
        }
        asc << QStringLiteral("rowid");
        desc << QStringLiteral("rowid DESC");
        orderAsc = asc.join(QStringLiteral(", "));
        orderDesc = desc.join(QStringLiteral(", "));
    }

    QString firstSql() const
    {
        return QStringLiteral("SELECT rowid, ") + colList + QStringLiteral(" FROM ") + qTable +
               QStringLiteral(" ORDER BY ") + orderAsc;
    }
    QString lastSql() const
    {
        return QStringLiteral("SELECT rowid, ") + colList + QStringLiteral(" FROM ") + qTable +
               QStringLiteral(" ORDER BY ") + orderDesc;
    }

    // Condition for the rows after (forward) or before the current key in index order, where
    // Null sorts first. ?1..?n are the key values, ?n+1 the row id.
    QString neighbourCondition(size_t i, bool forward, const std::vector<bool> &isNull) const
    {
        const QString rowidParam = u'?' + QString::number(keyCols.size() + 1);
        if (i == keyCols.size())
            return QStringLiteral("rowid ") +
                   QString(forward ? QStringLiteral(">") : QStringLiteral("<")) + u' ' + rowidParam;
        const QString k = quoteName(fields[keyCols[i]].name);
        const QString p = u'?' + QString::number(i + 1);
        const QString rest = neighbourCondition(i + 1, forward, isNull);
        if (isNull[i])
            return forward
                       ? QStringLiteral("(") + k + QStringLiteral(" IS NOT NULL OR (") + k +
                             QStringLiteral(" IS NULL AND ") + rest + QStringLiteral("))")
                       : QStringLiteral("(") + k + QStringLiteral(" IS NULL AND ") + rest + u')';
        return forward
                   ? QStringLiteral("(") + k + QStringLiteral(" > ") + p + QStringLiteral(" OR (") +
                         k + QStringLiteral(" = ") + p + QStringLiteral(" AND ") + rest +
                         QStringLiteral("))")
                   : QStringLiteral("(") + k + QStringLiteral(" < ") + p + QStringLiteral(" OR ") +
                         k + QStringLiteral(" IS NULL OR (") + k + QStringLiteral(" = ") + p +
                         QStringLiteral(" AND ") + rest + QStringLiteral("))");
    }

    QString neighbourSql(bool forward, const std::vector<bool> &isNull) const
    {
        QString where;
        const bool anyNull = std::find(isNull.begin(), isNull.end(), true) != isNull.end();
        if (forward && !anyNull && !keyCols.empty()) {
            // A row value lets SQLite start the index scan right at the key.
            QStringList lhs;
            QStringList rhs;
            for (size_t i = 0; i < keyCols.size(); ++i) {
                lhs << quoteName(fields[keyCols[i]].name);
                rhs << u'?' + QString::number(i + 1);
            }
            lhs << QStringLiteral("rowid");
            rhs << u'?' + QString::number(keyCols.size() + 1);
            where = u'(' + lhs.join(QStringLiteral(", ")) + QStringLiteral(") > (") +
                    rhs.join(QStringLiteral(", ")) + u')';
        } else {
            where = neighbourCondition(0, forward, isNull);
            if (!keyCols.empty() && forward && !isNull[0])
                where = quoteName(fields[keyCols[0]].name) + QStringLiteral(" >= ?1 AND ") + where;
        }
        return QStringLiteral("SELECT rowid, ") + colList + QStringLiteral(" FROM ") + qTable +
               QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ") +
               (forward ? orderAsc : orderDesc);
    }

    QList<Value> readRow(sqlite3_stmt *s, int first) const
    {
        QList<Value> row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.append(readColumn(s, first + i, fields[i].type));
        return row;
    }

    bool loadRow(qint64 id)
    {
        sqlite3_stmt *s = cached(QStringLiteral("SELECT ") + colList + QStringLiteral(" FROM ") +
                                 qTable + QStringLiteral(" WHERE rowid = ?1"));
        sqlite3_bind_int64(s, 1, id);
        const bool found = stepRaw(s);
        if (found) {
            rowBuf = readRow(s, 0);
            rowEpoch = conn().epoch;
            rowValid = true;
        }
        sqlite3_reset(s);
        return found;
    }

    // Brings the buffered current row up to date after changes; a row gone meanwhile leaves the
    // recordset on a deleted record (its old values kept for positioning).
    void ensureFresh()
    {
        if (rowInStepper)
            park();
        if (pos == Pos::Row && (!rowValid || rowEpoch != conn().epoch) && !loadRow(rowid))
            pos = Pos::Deleted;
    }

    void requireCurrent()
    {
        checkOpen();
        if (pos == Pos::Deleted)
            recordDeleted();
        if (pos != Pos::Row)
            noCurrentRecord();
    }

    void takeRow(sqlite3_stmt *s, int direction, int offset)
    {
        stepper = s;
        stepDirection = direction;
        stepEpoch = conn().epoch;
        stepOffset = offset;
        rowid = sqlite3_column_int64(s, offset);
        rowInStepper = true;
        rowValid = false;
        pos = Pos::Row;
        bofFlag = eofFlag = false;
        syncFast();
    }

    void syncFast()
    {
        const bool direct = !closed && pos == Pos::Row && rowInStepper && stepper &&
                            editMode == Recordset::EditMode::None;
        fastStmt = direct ? stepper : nullptr;
        fastFirstColumn = stepOffset + 1;
        fastEpoch = stepEpoch;
    }

    bool query(const QString &sql, const Params &params, int direction, int offset)
    {
        park();
        sqlite3_stmt *s = cached(sql);
        for (int i = 0; i < params.size(); ++i)
            bindValue(s, i + 1, params[i]);
        if (stepRaw(s)) {
            takeRow(s, direction, offset);
            return true;
        }
        sqlite3_reset(s);
        return false;
    }

    void positionFirst()
    {
        if (!query(firstSql(), {}, +1, 0))
            setEmpty();
    }

    void setEmpty()
    {
        pos = Pos::Eof;
        bofFlag = eofFlag = true;
        syncFast();
    }

    void move(int direction)
    {
        checkOpen();
        dropEdit();
        const bool forward = direction > 0;
        if (pos == Pos::None || (bofFlag && eofFlag))
            noCurrentRecord();
        if (pos == (forward ? Pos::Eof : Pos::Bof))
            noCurrentRecord();
        if (pos == (forward ? Pos::Bof : Pos::Eof)) {
            if (!query(forward ? firstSql() : lastSql(), {}, direction, 0))
                setEnd(forward);
            return;
        }
        // On a row (or a deleted one).
        if (pos == Pos::Row && rowInStepper && stepDirection == direction &&
            stepEpoch == conn().epoch) {
            if (stepRaw(stepper)) {
                rowid = sqlite3_column_int64(stepper, stepOffset);
                return;
            }
            rowInStepper = false;
            sqlite3_reset(stepper);
            stepper = nullptr;
            setEnd(forward);
            return;
        }
        if (pos == Pos::Row)
            ensureFresh();
        Params params;
        std::vector<bool> isNull;
        for (int k : keyCols) {
            params << rowBuf[k];
            isNull.push_back(rowBuf[k].isNull());
        }
        params << Value(rowid);
        if (!query(neighbourSql(forward, isNull), params, direction, 0))
            setEnd(forward);
    }

    void setEnd(bool forward)
    {
        pos = forward ? Pos::Eof : Pos::Bof;
        eofFlag = forward;
        bofFlag = !forward;
        syncFast();
    }

    TableDef def;
    QString qTable;
    QString colList;
    int currentIndex = -1;
    std::vector<int> keyCols;
    QString orderAsc;
    QString orderDesc;

    Pos pos = Pos::Eof;
    qint64 rowid = 0;

    sqlite3_stmt *stepper = nullptr;
    int stepDirection = 0;
    quint64 stepEpoch = 0;
    int stepOffset = 0;
    bool rowInStepper = false;

    QList<Value> rowBuf;
    quint64 rowEpoch = 0;
    bool rowValid = false;

    QStringList quotedCols;
    std::map<QString, Statement> statements;
    std::vector<Statement> seekStatements; // by key length - 1, for the current index
    // addRow's INSERT of every field, and what each of its parameters holds (by field).
    Statement rowInsert;
    std::vector<BoundParam> rowParams;
};

// ---------------------------------------------------------------------------------------------
// Dynasets and snapshots
//
// The rows are read when the recordset opens. A dynaset also keeps each row's id in its one base
// table: changes go to that table by row id, and a row is read again from it when anything was
// changed through the connection since it was last read (a row deleted meanwhile reads as
// deleted).

constexpr const char *RowidColumn = "vn_rowid";

struct QueryRow
{
    qint64 rowid = -1;
    quint64 epoch = 0;
    bool deleted = false;
    // A row as read when the recordset opened is in `cells`; one read again or changed since
    // (dynasets only) has its values in the recordset's `changed`.
    bool inCells = true;
};

// The storage of a query recordset's rows. The run opens a snapshot of some hundred kilobytes
// per portfolio; allocating that afresh each time (the allocator handing it back to the system
// when it is freed and the pages faulting in again) cost as much as reading the rows. A closed
// recordset leaves its storage to the next one instead (a few per thread, up to a size).
struct RowStore
{
    std::vector<QueryRow> rows;
    std::vector<Cell> cells;
    std::string texts;

    size_t capacityBytes() const
    {
        return rows.capacity() * sizeof(QueryRow) + cells.capacity() * sizeof(Cell) +
               texts.capacity();
    }

    static constexpr size_t SpareCount = 4;
    static constexpr size_t SpareBytes = size_t(16) << 20;

    static std::vector<RowStore> &spares()
    {
        thread_local std::vector<RowStore> kept;
        return kept;
    }

    // The spare storage with the most room, empty; or new storage.
    static RowStore take()
    {
        std::vector<RowStore> &kept = spares();
        if (kept.empty())
            return {};
        auto most =
            std::max_element(kept.begin(), kept.end(), [](const RowStore &a, const RowStore &b) {
                return a.capacityBytes() < b.capacityBytes();
            });
        RowStore store = std::move(*most);
        kept.erase(most);
        return store;
    }

    // One spare may be larger, up to this: the room of one large result (a grid of a long
    // history reloaded in another order) stays for the next, which would otherwise fault in
    // fresh pages for every row again.
    static constexpr size_t LargeSpareBytes = size_t(256) << 20;

    // Keeps `store`'s room for the next recordset, unless it is too large or enough is kept.
    static void giveBack(RowStore &&store)
    {
        std::vector<RowStore> &kept = spares();
        const size_t bytes = store.capacityBytes();
        if (bytes == 0 || bytes > LargeSpareBytes || kept.size() >= SpareCount)
            return;
        if (bytes > SpareBytes) {
            const auto large = std::find_if(kept.begin(), kept.end(), [](const RowStore &k) {
                return k.capacityBytes() > SpareBytes;
            });
            if (large != kept.end())
                kept.erase(large);
        }
        store.rows.clear();
        store.cells.clear();
        store.texts.clear();
        kept.push_back(std::move(store));
    }
};

class QueryRecordset final : public RecordsetImpl
{
public:
    std::unique_ptr<RecordsetImpl> source; // what Recordset::keepingRows made this one from

    QueryRecordset(std::shared_ptr<DatabaseHandle> h, Recordset::Type t, const QString &query,
                   const Params &queryParams, bool rowidInjected)
        : QueryRecordset(std::move(h), t, query, queryParams)
    {
        read(rowidInjected, nullptr, nullptr);
    }

    // Not read yet: read() reads it.
    QueryRecordset(std::shared_ptr<DatabaseHandle> h, Recordset::Type t, const QString &query,
                   const Params &queryParams)
        : RecordsetImpl(std::move(h), t), sql(query), params(queryParams)
    {
    }

    // Runs the query and keeps its rows: every row, or (with `keep`) those for which `keep`,
    // called with `self` (the recordset that holds this one) standing on the row, is true.
    void read(bool rowidInjected, const RowFilter *keep, const Recordset *self)
    {
        Connection &c = conn();
        // The statement goes back to the connection's cache however the reading ends.
        KeptQuery kept(c, (rowidInjected ? u'K' : u'Q') + sql, sql);
        Statement &s = kept.query.statement;
        s.bindAll(params);
        // The columns are known after the first step: a statement kept from before a change of
        // the tables is prepared again there.
        bool more = s.step();
        const int reprepared = sqlite3_stmt_status(s.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!kept.query.shape || kept.query.reprepared != reprepared) {
            kept.query.shape = describe(c, s.get(), rowidInjected);
            kept.query.reprepared = reprepared;
        }
        shape = kept.query.shape;
        takeShape(*shape);
        const quint64 now = c.epoch;
        const size_t width = size_t(fields.size());
        takeStore();
        // Room for as many rows as the query gave last time: a large result read again (a grid
        // reloaded in another order) is not copied over and over while its buffer doubles.
        rows.reserve(kept.query.rowsRead);
        cells.reserve(kept.query.rowsRead * width);
        const std::vector<KindsByStorage> kinds = kindsByStorage();
        // With a filter, the recordset stands on each row of the query while the filter reads it
        // straight from the statement; only a row it keeps is read into cells, from the values
        // the filter took where it took them (`values`).
        QVarLengthArray<sqlite3_value *, 16> values(qsizetype(width), nullptr);
        const StandingOnQuery standing(keep ? this : nullptr, s.get(), now, values.data());
        for (; more; more = s.step()) {
            if (keep) {
                std::fill(values.begin(), values.end(), nullptr);
                if (!(*keep)(*self))
                    continue;
            }
            QueryRow row;
            row.epoch = now;
            if (rowidColumn >= 0)
                row.rowid = sqlite3_column_int64(s.get(), rowidColumn);
            rows.push_back(row);
            for (size_t i = 0; i < width; ++i) {
                sqlite3_value *v = values[qsizetype(i)];
                if (!v)
                    v = sqlite3_column_value(s.get(), resultColumn[i]);
                cells.push_back(readCell(v, kinds[i], texts));
            }
        }
        kept.query.rowsRead = rows.size();
        finishOpen();
    }

    // Makes `r` (when given) stand on the current row of `stmt`, its query, for as long as it
    // lives: the fields are read straight from the statement (its result columns in field order,
    // after the row id a dynaset's query puts first), the values read noted in `values`.
    struct StandingOnQuery
    {
        QueryRecordset *r;
        StandingOnQuery(QueryRecordset *rs, sqlite3_stmt *stmt, quint64 epoch,
                        sqlite3_value **values)
            : r(rs)
        {
            if (!r)
                return;
            r->fastStmt = stmt;
            r->fastFirstColumn = r->resultColumn.empty() ? 0 : r->resultColumn.front();
            r->fastEpoch = epoch;
            r->fastValues = values;
            r->bofFlag = r->eofFlag = false;
        }
        ~StandingOnQuery()
        {
            if (!r)
                return;
            r->fastStmt = nullptr;
            r->fastValues = nullptr;
        }
        StandingOnQuery(const StandingOnQuery &) = delete;
        StandingOnQuery &operator=(const StandingOnQuery &) = delete;
    };

    // A snapshot of `from`'s rows that `keep` keeps (see Recordset::keepingRows).
    QueryRecordset(const QueryRecordset &from, Recordset &self, const RowFilter &keep)
        : RecordsetImpl(from.handle, Recordset::Type::Snapshot), sql(from.sql), params(from.params),
          derived(true)
    {
        shape = from.shape;
        takeShape(*shape);
        QueryRecordset &source = const_cast<QueryRecordset &>(from);
        const size_t width = fieldTypes.size();
        takeStore();
        for (qint64 i = 0; i < qint64(from.rows.size()); ++i) {
            source.place(i);
            if (!keep(self))
                continue;
            if (const auto values = from.changed.find(i); values != from.changed.end())
                changed.emplace(qint64(rows.size()), values->second);
            rows.push_back(from.rows[size_t(i)]);
            for (size_t k = 0; k < width; ++k) {
                Cell cell = from.rowCells(i)[k];
                if (cell.kind == Cell::Text) {
                    const qint64 at = qint64(texts.size());
                    texts.append(from.texts, size_t(cell.i), size_t(cell.bytes));
                    cell.i = at;
                }
                cells.push_back(cell);
            }
        }
        if (!from.rows.empty())
            source.place(0);
        finishOpen();
    }

    ~QueryRecordset() override { giveStoreBack(); }

    void shutdown() override
    {
        refresh.finalize();
        releaseEditStatements();
        deleteStmt.finalize();
        RecordsetImpl::shutdown();
        giveStoreBack();
    }

    bool updatable() const override { return !baseTable.isEmpty(); }

    Value field(int position) override
    {
        checkedPosition(position);
        if (editMode != Recordset::EditMode::None)
            return editBuf[position];
        // Standing on the query's row in a filter that changed the database meanwhile (the
        // direct reads decline then): the row read stays as the query gave it.
        if (fastStmt)
            return readColumn(fastStmt, fastFirstColumn + position, fieldTypes[size_t(position)],
                              typed[size_t(position)]);
        const QueryRow &row = currentRow();
        if (!row.inCells)
            return changed.at(cur)[position];
        return cellValue(rowCells(cur)[position], texts.data(), fieldTypes[size_t(position)],
                         typed[size_t(position)]);
    }

    QList<Value> currentValues() override
    {
        QueryRow &row = currentRow();
        if (!row.inCells)
            return changed.at(cur);
        QList<Value> values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values.append(
                cellValue(rowCells(cur)[i], texts.data(), fieldTypes[size_t(i)], typed[size_t(i)]));
        return values;
    }

    void moveFirst() override
    {
        checkOpen();
        dropEdit();
        const qint64 i = nextLive(-1, +1);
        if (i >= qint64(rows.size()))
            noCurrentRecord();
        place(i);
    }

    void moveLast() override
    {
        checkOpen();
        dropEdit();
        const qint64 i = nextLive(qint64(rows.size()), -1);
        if (i < 0)
            noCurrentRecord();
        place(i);
    }

    void moveNext() override
    {
        checkOpen();
        dropEdit();
        if (eofFlag)
            noCurrentRecord();
        const qint64 i = nextLive(bofFlag ? -1 : cur, +1);
        if (i >= qint64(rows.size())) {
            cur = qint64(rows.size());
            eofFlag = true;
            bofFlag = false;
            setFastCells(nullptr, nullptr);
        } else {
            place(i);
        }
    }

    void movePrevious() override
    {
        checkOpen();
        dropEdit();
        if (bofFlag)
            noCurrentRecord();
        const qint64 i = nextLive(eofFlag ? qint64(rows.size()) : cur, -1);
        if (i < 0) {
            cur = -1;
            bofFlag = true;
            eofFlag = false;
            setFastCells(nullptr, nullptr);
        } else {
            place(i);
        }
    }

    qint64 recordCount() override
    {
        checkOpen();
        return live;
    }

    Bookmark bookmark() override
    {
        currentRow();
        return Bookmark(cur);
    }

    void setBookmark(const Bookmark &bookmark) override
    {
        checkOpen();
        dropEdit();
        if (!bookmark.isValid() || bookmark.value() >= qint64(rows.size()))
            fail(Err::InvalidBookmark, QStringLiteral("Not a valid bookmark."));
        if (rows[size_t(bookmark.value())].deleted)
            recordDeleted();
        place(bookmark.value());
    }

    void update() override
    {
        checkOpen();
        if (editMode == Recordset::EditMode::None)
            fail(Err::UpdateWithoutEdit,
                 QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
        Connection &c = conn();
        if (editMode == Recordset::EditMode::AddNew) {
            Statement &s = insertStatement(quoteName(baseTable), quotedOrigins());
            bindSetFields(s);
            s.step();
            s.reset();
            ++c.epoch;
            QueryRow row;
            row.rowid = sqlite3_last_insert_rowid(c.db);
            row.epoch = 0; // read back from the table on first use
            row.inCells = false;
            changed[qint64(rows.size())] = editBuf;
            const bool atEnd = cur >= qint64(rows.size());
            rows.push_back(row);
            if (atEnd)
                cur = qint64(rows.size());
            ++live;
            lastModified = Bookmark(qint64(rows.size()) - 1);
            editMode = Recordset::EditMode::None;
            return;
        }
        QueryRow &row = currentRow();
        if (anyFieldSet()) {
            Statement &s = updateStatement(quoteName(baseTable), quotedOrigins());
            sqlite3_bind_int64(s.get(), bindSetFields(s) + 1, row.rowid);
            s.step();
            s.reset();
            ++c.epoch;
            if (sqlite3_changes(c.db) == 0) {
                editMode = Recordset::EditMode::None;
                markDeleted(row);
                recordDeleted();
            }
        }
        changed[cur] = editBuf;
        row.inCells = false;
        row.epoch = c.epoch;
        lastModified = Bookmark(cur);
        editMode = Recordset::EditMode::None;
    }

    void deleteRecord() override
    {
        checkUpdatable();
        dropEdit();
        QueryRow &row = currentRow();
        Connection &c = conn();
        if (!deleteStmt.isValid())
            deleteStmt = Statement(c, QStringLiteral("DELETE FROM ") + quoteName(baseTable) +
                                          QStringLiteral(" WHERE rowid = ?1"));
        sqlite3_bind_int64(deleteStmt.get(), 1, row.rowid);
        stepRaw(deleteStmt.get());
        deleteStmt.reset();
        ++c.epoch;
        markDeleted(row);
    }

    std::unique_ptr<RecordsetImpl> reopen() const override
    {
        checkOpen();
        if (derived)
            fail(Err::NotSupported, notSupportedText());
        QString outer = QStringLiteral("SELECT * FROM (") + sql + u')';
        if (!filterText.trimmed().isEmpty())
            outer += QStringLiteral(" WHERE ") + filterText;
        if (!sortText.trimmed().isEmpty())
            outer += QStringLiteral(" ORDER BY ") + sortText;
        return std::make_unique<QueryRecordset>(handle, type, outer, params + filterParams,
                                                rowidColumn >= 0);
    }

private:
    // Column layout, field definitions and, for a dynaset, the base table.
    std::shared_ptr<const QueryShape> describe(Connection &c, sqlite3_stmt *s, bool rowidInjected)
    {
        auto shape = std::make_shared<QueryShape>();
        QString table;
        bool oneTable = true;
        const int n = sqlite3_column_count(s);
        for (int col = 0; col < n; ++col) {
            const QString name = QString::fromUtf8(sqlite3_column_name(s, col));
            if (rowidInjected && shape->rowidColumn < 0 && name == QLatin1String(RowidColumn)) {
                shape->rowidColumn = col;
                continue;
            }
            FieldDef f;
            f.name = name;
            f.allowZeroLength = true;
            FieldType t = FieldType::Memo;
            int size = 0;
            const bool known = fieldTypeFromDeclared(sqlite3_column_decltype(s, col), &t, &size);
            f.type = t;
            f.size = size;
            const char *originTable = sqlite3_column_table_name(s, col);
            const char *originColumn = sqlite3_column_origin_name(s, col);
            QString origin;
            if (originTable && originColumn) {
                const QString ot = QString::fromUtf8(originTable);
                origin = QString::fromUtf8(originColumn);
                if (table.isEmpty())
                    table = ot;
                else if (table.compare(ot, Qt::CaseInsensitive) != 0)
                    oneTable = false;
                // Our own tables give the field's flags (for the checks of setField).
                if (!ot.startsWith(QLatin1String(SysPrefix), Qt::CaseInsensitive)) {
                    try {
                        const TableDef td = c.tableDef(ot);
                        const int at = td.fieldIndex(origin);
                        if (at >= 0) {
                            const QString shown = f.name;
                            f = td.fields[at];
                            f.name = shown;
                        }
                    } catch (const DaoError &) {
                    }
                }
            } else {
                oneTable = false;
            }
            shape->fields << f;
            shape->typed.push_back(known);
            shape->resultColumn.push_back(col);
            shape->originColumns << origin;
        }
        setFields(shape->fields);
        shape->fieldTypes = fieldTypes;
        shape->fieldByName = fieldByName;
        if (oneTable)
            shape->singleTable = table;
        return shape;
    }

    void takeShape(const QueryShape &shape)
    {
        fields = shape.fields;
        fieldTypes = shape.fieldTypes;
        fieldByName = shape.fieldByName;
        typed = shape.typed;
        resultColumn = shape.resultColumn;
        originColumns = shape.originColumns;
        rowidColumn = shape.rowidColumn;
        if (type == Recordset::Type::Dynaset && rowidColumn >= 0 && !shape.singleTable.isEmpty())
            baseTable = shape.singleTable;
    }

    qint64 nextLive(qint64 from, int direction) const
    {
        qint64 i = from + direction;
        while (i >= 0 && i < qint64(rows.size()) && rows[size_t(i)].deleted)
            i += direction;
        return i;
    }

    void finishOpen()
    {
        live = qint64(rows.size());
        cur = 0;
        if (rows.empty())
            bofFlag = eofFlag = true;
        else
            place(0);
    }

    void place(qint64 i)
    {
        cur = i;
        bofFlag = eofFlag = false;
        // A snapshot's rows never change: the reads may take the cells of this one directly.
        if (type == Recordset::Type::Snapshot)
            setFastCells(rowCells(i), texts.data());
    }

    const Cell *rowCells(qint64 i) const { return cells.data() + size_t(i) * fieldTypes.size(); }

    void takeStore()
    {
        RowStore store = RowStore::take();
        rows = std::move(store.rows);
        cells = std::move(store.cells);
        texts = std::move(store.texts);
    }

    void giveStoreBack()
    {
        RowStore::giveBack({std::move(rows), std::move(cells), std::move(texts)});
        rows.clear();
        cells.clear();
        texts.clear();
        changed.clear();
    }

    // Keeps what a field reads from the value in one cell (texts go to the text store `store`).
    // The kind of cell a field keeps for each storage class of SQLite (indexed by the class,
    // SQLITE_INTEGER to SQLITE_NULL), decided once a read rather than once a cell.
    using KindsByStorage = std::array<Cell::Kind, SQLITE_NULL + 1>;
    std::vector<KindsByStorage> kindsByStorage() const
    {
        std::vector<KindsByStorage> kinds(fieldTypes.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            for (int storage = 0; storage <= SQLITE_NULL; ++storage)
                kinds[i][size_t(storage)] = Cell::kindFor(storage, fieldTypes[i], typed[i]);
        return kinds;
    }

    // Keeps what a field reads from the value in one cell (texts go to the text store `store`);
    // `kinds`: the field's kind for each storage class.
    static Cell readCell(sqlite3_value *v, const KindsByStorage &kinds, std::string &store)
    {
        Cell cell;
        cell.kind = kinds[size_t(sqlite3_value_type(v))];
        switch (cell.kind) {
        case Cell::Null:
            break;
        case Cell::Int:
            cell.i = sqlite3_value_int64(v);
            break;
        case Cell::Float:
            cell.d = sqlite3_value_double(v);
            break;
        case Cell::Text:
            cell.bytes = sqlite3_value_bytes(v);
            cell.i = qint64(store.size());
            if (cell.bytes > 0)
                store.append(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                             size_t(cell.bytes));
            break;
        }
        return cell;
    }

    QueryRow &currentRow()
    {
        checkOpen();
        if (cur < 0 || cur >= qint64(rows.size()) || bofFlag || eofFlag)
            noCurrentRecord();
        QueryRow &row = rows[size_t(cur)];
        if (row.deleted)
            recordDeleted();
        if (!baseTable.isEmpty() && row.epoch != conn().epoch)
            reread(row);
        return row;
    }

    void reread(QueryRow &row)
    {
        Connection &c = conn();
        if (!refresh.isValid()) {
            refresh = Statement(c, QStringLiteral("SELECT ") +
                                       quotedOrigins().join(QStringLiteral(", ")) +
                                       QStringLiteral(" FROM ") + quoteName(baseTable) +
                                       QStringLiteral(" WHERE rowid = ?1"));
        }
        sqlite3_bind_int64(refresh.get(), 1, row.rowid);
        if (refresh.step()) {
            QList<Value> &values = changed[cur];
            values.resize(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                values[i] = readColumn(refresh.get(), i, fields[i].type, typed[size_t(i)]);
            row.inCells = false;
            row.epoch = c.epoch;
            refresh.reset();
        } else {
            refresh.reset();
            markDeleted(row);
            recordDeleted();
        }
    }

    void markDeleted(QueryRow &row)
    {
        if (!row.deleted) {
            row.deleted = true;
            --live;
        }
    }

    QStringList quotedOrigins() const
    {
        QStringList cols;
        for (const QString &o : originColumns)
            cols << quoteName(o);
        return cols;
    }

    QString sql;
    Params params;
    std::vector<QueryRow> rows;
    qint64 cur = 0;
    qint64 live = 0;
    int rowidColumn = -1;
    std::vector<int> resultColumn;
    std::shared_ptr<const QueryShape> shape;
    bool derived = false; // made by keepingRows: no query of its own
    // The rows' values as read when the recordset opened, fieldCount() cells a row, and their
    // texts.
    std::vector<Cell> cells;
    std::string texts;
    // The values of the rows read again or changed since (not inCells), by row position.
    std::unordered_map<qint64, QList<Value>> changed;
    QStringList originColumns;
    QString baseTable;
    Statement refresh;
    Statement deleteStmt;
};

// "SELECT ..." becomes "SELECT _rowid_ AS vn_rowid, ..." so that a dynaset knows its rows.
// Returns an empty text for a query that cannot take it (not a plain SELECT, DISTINCT, ...).
QString withRowid(const QString &sql)
{
    const QString t = sql.trimmed();
    if (!t.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) || t.size() < 7 ||
        !t[6].isSpace())
        return {};
    const QString rest = t.mid(7).trimmed();
    if (rest.startsWith(QStringLiteral("distinct"), Qt::CaseInsensitive) ||
        rest.startsWith(QStringLiteral("all "), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("SELECT _rowid_ AS ") + QLatin1String(RowidColumn) +
           QStringLiteral(", ") + rest;
}

} // namespace

std::unique_ptr<RecordsetImpl> openTableRecordset(std::shared_ptr<DatabaseHandle> handle,
                                                  const QString &table)
{
    const TableDef def = handle->conn().tableDef(table);
    return std::make_unique<TableRecordset>(std::move(handle), def);
}

std::unique_ptr<RecordsetImpl> openQueryRecordset(std::shared_ptr<DatabaseHandle> handle,
                                                  Recordset::Type type, const QString &sql,
                                                  const Params &params)
{
    if (type == Recordset::Type::Dynaset) {
        const QString keyed = withRowid(sql);
        if (!keyed.isEmpty()) {
            try {
                return std::make_unique<QueryRecordset>(handle, type, keyed, params, true);
            } catch (const DaoError &e) {
                // A query over several tables has no single row id: it opens read-only below,
                // and any real fault of the query shows there again.
                if (e.number() != Err::SyntaxError && e.number() != Err::TooFewParameters)
                    throw;
            }
        }
    }
    return std::make_unique<QueryRecordset>(std::move(handle), type, sql, params, false);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Recordset: forwards to its implementation.

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&other) noexcept = default;
Recordset &Recordset::operator=(Recordset &&other) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : m_impl(std::move(impl)) {}

RecordsetImpl &Recordset::impl() const
{
    if (!m_impl || m_impl->closed || !m_impl->handle->open)
        fail(Err::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return *m_impl;
}

bool Recordset::isOpen() const
{
    return m_impl && !m_impl->closed && m_impl->handle->open;
}

void Recordset::close()
{
    m_impl.reset();
}

Recordset::Type Recordset::type() const
{
    return impl().type;
}
int Recordset::fieldCount() const
{
    return impl().fieldCount();
}
FieldDef Recordset::fieldDef(int position) const
{
    RecordsetImpl &r = impl();
    return r.fields[r.checkedPosition(position)];
}
int Recordset::fieldIndex(const QString &name) const
{
    return impl().fieldIndex(name);
}
namespace {

inline sqlite3_value *directColumn(const RecordsetImpl *r, int position)
{
    return r ? r->directColumn(position) : nullptr;
}

// The current row's cell of field `position` while a snapshot stands on a row.
inline const Cell *directCell(const RecordsetImpl *r, int position)
{
    return r && r->fastCells && size_t(position) < r->fieldTypes.size() ? r->fastCells + position
                                                                        : nullptr;
}

inline Value directCellValue(const RecordsetImpl *r, const Cell *c, int position)
{
    return cellValue(*c, r->fastTexts, r->fieldTypes[size_t(position)], r->typed[size_t(position)]);
}

// A whole number kept for a typed field of `type`, which the field gives as it is.
inline bool wholeOfType(const RecordsetImpl *r, const Cell *c, int position, FieldType type)
{
    return c->kind == Cell::Int && r->fieldTypes[size_t(position)] == type &&
           r->typed[size_t(position)];
}

} // namespace

Value Recordset::field(int position) const
{
    if (const Cell *c = directCell(m_impl.get(), position))
        return directCellValue(m_impl.get(), c, position);
    if (sqlite3_value *v = directColumn(m_impl.get(), position))
        return readValue(v, m_impl->fieldTypes[size_t(position)], m_impl->typed[size_t(position)]);
    return impl().field(position);
}

// The typed reads take the direct path only where readValue would give the Value at once; every
// other case (a stored value needing conversion, another field type, Null where it is not
// trivial, no running statement) goes through field() and so converts exactly as Value does.
bool Recordset::isNull(int position) const
{
    if (const Cell *c = directCell(m_impl.get(), position))
        return c->kind == Cell::Null;
    if (sqlite3_value *v = directColumn(m_impl.get(), position))
        return sqlite3_value_type(v) == SQLITE_NULL;
    return field(position).isNull();
}

QString Recordset::fieldText(int position) const
{
    if (const Cell *c = directCell(m_impl.get(), position)) {
        if (c->kind == Cell::Text)
            return storedText(m_impl->fastTexts + c->i, c->bytes);
        return directCellValue(m_impl.get(), c, position).toString();
    }
    if (sqlite3_value *v = directColumn(m_impl.get(), position)) {
        const FieldType type = m_impl->fieldTypes[size_t(position)];
        if ((type == FieldType::Text || type == FieldType::Memo) && m_impl->typed[size_t(position)])
            return sqlite3_value_type(v) == SQLITE_NULL ? QString() : valueText(v);
    }
    return field(position).toString();
}

std::optional<QByteArrayView> Recordset::fieldUtf8(int position) const
{
    const RecordsetImpl *r = m_impl.get();
    if (const Cell *c = directCell(r, position))
        return c->kind == Cell::Text ? std::optional(QByteArrayView(r->fastTexts + c->i, c->bytes))
                                     : std::nullopt;
    // A snapshot's query while its filter reads the row (a table's scan may be reset under it by
    // a change elsewhere): a stored text, which a text field, or one of no known type, keeps as
    // it is (Cell::kindFor).
    if (sqlite3_value *v = directColumn(r, position); v && r->type == Type::Snapshot) {
        const FieldType type = r->fieldTypes[size_t(position)];
        if ((type == FieldType::Text || type == FieldType::Memo || !r->typed[size_t(position)]) &&
            sqlite3_value_type(v) == SQLITE_TEXT) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            return QByteArrayView(text, sqlite3_value_bytes(v));
        }
    }
    return std::nullopt;
}

Currency Recordset::fieldCurrency(int position, bool *ok) const
{
    if (const Cell *c = directCell(m_impl.get(), position)) {
        if (wholeOfType(m_impl.get(), c, position, FieldType::Currency)) {
            if (ok)
                *ok = true;
            return Currency::fromRaw(c->i);
        }
        return directCellValue(m_impl.get(), c, position).toCurrency(ok);
    }
    if (sqlite3_value *v = directColumn(m_impl.get(), position)) {
        if (m_impl->fieldTypes[size_t(position)] == FieldType::Currency &&
            sqlite3_value_type(v) == SQLITE_INTEGER) {
            if (ok)
                *ok = true;
            return Currency::fromRaw(sqlite3_value_int64(v));
        }
    }
    return field(position).toCurrency(ok);
}

CurrencySum Recordset::fieldCurrencySum(int first, int count) const
{
    CurrencySum sum;
    int k = 0;
    if (const Cell *c = directCell(m_impl.get(), first);
        c && count > 0 && directCell(m_impl.get(), first + count - 1)) {
        // A Null amount reads as zero (fieldCurrency's Null) and adds nothing.
        for (; k < count; ++k) {
            if (wholeOfType(m_impl.get(), c + k, first + k, FieldType::Currency))
                sum += Currency::fromRaw(c[k].i);
            else if (c[k].kind != Cell::Null)
                break;
        }
    }
    for (; k < count; ++k)
        sum += fieldCurrency(first + k);
    return sum;
}

bool Recordset::wholeNumbers(int first, int count, FieldType type, qint64 *values,
                             bool *nulls) const
{
    const RecordsetImpl *r = m_impl.get();
    if (!r || first < 0 || count <= 0 || size_t(first) + size_t(count) > r->fieldTypes.size())
        return false;
    // The field types in locals: the stores below could otherwise alias them.
    const FieldType *types = r->fieldTypes.data() + first;
    const quint8 *typed = r->typed.data() + first;
    if (const Cell *c = r->fastCells) {
        c += first;
        for (int k = 0; k < count; ++k) {
            const Cell &cell = c[k];
            const bool null = cell.kind == Cell::Null;
            if (!null && !(cell.kind == Cell::Int && types[k] == type && typed[k]))
                return false;
            values[k] = null ? 0 : cell.i;
            if (nulls)
                nulls[k] = null;
        }
        return true;
    }
    if (!r->onStatementRow())
        return false;
    // The statement's row: a value stored as an integer is kept as a whole-number cell.
    sqlite3_stmt *stmt = r->fastStmt;
    const int column = r->fastFirstColumn + first;
    sqlite3_value **noted = r->fastValues ? r->fastValues + first : nullptr;
    for (int k = 0; k < count; ++k) {
        sqlite3_value *v = sqlite3_column_value(stmt, column + k);
        if (noted)
            noted[k] = v;
        const int storage = sqlite3_value_type(v);
        const bool null = storage == SQLITE_NULL;
        if (!null && !(storage == SQLITE_INTEGER && types[k] == type && typed[k]))
            return false;
        values[k] = null ? 0 : sqlite3_value_int64(v);
        if (nulls)
            nulls[k] = null;
    }
    return true;
}

bool Recordset::storedFields(int first, int count, StoredField *out) const
{
    RecordsetImpl *r = m_impl.get();
    // A snapshot's query only: a table's scan may be reset under a text by a change elsewhere.
    if (!r || r->type != Type::Snapshot || !r->onStatementRow() || !r->fastValues || first < 0 ||
        count <= 0 || size_t(first) + size_t(count) > r->fieldTypes.size())
        return false;
    if (r->storedKinds.size() != r->fieldTypes.size()) {
        r->storedKinds.resize(r->fieldTypes.size());
        for (size_t i = 0; i < r->fieldTypes.size(); ++i) {
            const FieldType type = r->fieldTypes[i];
            const bool typed = r->typed[i];
            auto &kinds = r->storedKinds[i];
            kinds.fill(StoredField::Other);
            kinds[SQLITE_NULL] = StoredField::Null;
            if (typed && type == FieldType::Date)
                kinds[SQLITE_INTEGER] = StoredField::Day;
            if (typed && type == FieldType::Currency)
                kinds[SQLITE_INTEGER] = StoredField::Amount;
            // What fieldUtf8 gives: a text field, or one of no known type, keeps it as it is.
            if (!typed || type == FieldType::Text || type == FieldType::Memo)
                kinds[SQLITE_TEXT] = StoredField::Text;
        }
    }
    sqlite3_stmt *stmt = r->fastStmt;
    int column = r->fastFirstColumn + first;
    const auto *kinds = r->storedKinds.data() + first;
    // The values taken are noted for the filter's kept row (fastValues is set in a filter).
    sqlite3_value **noted = r->fastValues + first;
    for (StoredField *end = out + count; out != end; ++out, ++kinds, ++noted, ++column) {
        sqlite3_value *v = sqlite3_column_value(stmt, column);
        *noted = v;
        const int storage = sqlite3_value_type(v);
        out->kind = StoredField::Kind((*kinds)[size_t(storage)]);
        if (storage == SQLITE_INTEGER) {
            out->whole = sqlite3_value_int64(v);
            continue;
        }
        out->whole = 0;
        if (out->kind == StoredField::Text) {
            out->text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            out->bytes = sqlite3_value_bytes(v);
        }
    }
    return true;
}

int Recordset::fieldDay(int position, bool *ok) const
{
    if (const Cell *c = directCell(m_impl.get(), position)) {
        if (wholeOfType(m_impl.get(), c, position, FieldType::Date)) {
            if (ok)
                *ok = true;
            return int(c->i);
        }
        return directCellValue(m_impl.get(), c, position).toDay(ok);
    }
    if (sqlite3_value *v = directColumn(m_impl.get(), position)) {
        if (m_impl->fieldTypes[size_t(position)] == FieldType::Date &&
            sqlite3_value_type(v) == SQLITE_INTEGER) {
            if (ok)
                *ok = true;
            return int(sqlite3_value_int64(v));
        }
    }
    return field(position).toDay(ok);
}
Value Recordset::field(const QString &name) const
{
    return field(impl().fieldIndex(name));
}
void Recordset::setField(int position, const Value &value)
{
    impl().setField(position, value);
}
void Recordset::setField(const QString &name, const Value &value)
{
    RecordsetImpl &r = impl();
    r.setField(r.fieldIndex(name), value);
}
void Recordset::moveFirst()
{
    impl().moveFirst();
}
void Recordset::moveLast()
{
    impl().moveLast();
}
void Recordset::moveNext()
{
    impl().moveNext();
}
void Recordset::movePrevious()
{
    impl().movePrevious();
}
bool Recordset::bof() const
{
    return impl().bofFlag;
}
bool Recordset::eof() const
{
    return impl().eofFlag;
}
qint64 Recordset::recordCount() const
{
    return impl().recordCount();
}
void Recordset::setIndex(const QString &indexName)
{
    impl().setIndex(indexName);
}
QString Recordset::index() const
{
    return impl().index();
}
bool Recordset::seek(const Params &key)
{
    return impl().seek(key);
}
bool Recordset::noMatch() const
{
    return impl().noMatchFlag;
}
Bookmark Recordset::bookmark() const
{
    return impl().bookmark();
}
void Recordset::setBookmark(const Bookmark &bookmark)
{
    impl().setBookmark(bookmark);
}
Bookmark Recordset::lastModified() const
{
    return impl().lastModified;
}
void Recordset::addNew()
{
    impl().addNew();
}
void Recordset::edit()
{
    impl().edit();
}
void Recordset::update()
{
    refuseForFailedCommand();
    impl().update();
}
void Recordset::addRow(std::span<const Value> values)
{
    refuseForFailedCommand();
    impl().addRow(values);
}
void Recordset::cancelUpdate()
{
    impl().cancelUpdate();
}
Recordset::EditMode Recordset::editMode() const
{
    return impl().editMode;
}
void Recordset::deleteRecord()
{
    refuseForFailedCommand();
    impl().deleteRecord();
}

void Recordset::setSort(const QString &sort)
{
    RecordsetImpl &r = impl();
    if (r.type == Type::Table)
        fail(Err::NotSupported, r.notSupportedText());
    r.sortText = sort;
}

void Recordset::setFilter(const QString &filter, const Params &filterParams)
{
    RecordsetImpl &r = impl();
    if (r.type == Type::Table)
        fail(Err::NotSupported, r.notSupportedText());
    r.filterText = filter;
    r.filterParams = filterParams;
}

Recordset Recordset::keepingRows(const RowFilter &keep)
{
    RecordsetImpl &r = impl();
    if (r.type != Type::Snapshot)
        fail(Err::NotSupported, r.notSupportedText());
    auto kept =
        std::make_unique<QueryRecordset>(static_cast<const QueryRecordset &>(r), *this, keep);
    kept->source = std::move(m_impl);
    return Recordset(std::move(kept));
}

Recordset Recordset::takeSource()
{
    RecordsetImpl &r = impl();
    if (r.type != Type::Snapshot)
        return {};
    auto &kept = static_cast<QueryRecordset &>(r);
    if (!kept.source || kept.source->closed)
        return {};
    return Recordset(std::move(kept.source));
}

Recordset Database::openSnapshot(const QString &sql, const Params &params, const RowFilter &keep)
{
    handle();
    Recordset rs(
        std::make_unique<QueryRecordset>(m_handle, Recordset::Type::Snapshot, sql, params));
    static_cast<QueryRecordset &>(*rs.m_impl).read(false, &keep, &rs);
    return rs;
}

QString Recordset::sort() const
{
    return impl().sortText;
}
QString Recordset::filter() const
{
    return impl().filterText;
}
Recordset Recordset::openRecordset() const
{
    return Recordset(impl().reopen());
}

} // namespace dao
