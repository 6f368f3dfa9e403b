// Inner parts of the data-access layer shared by its .cpp files: connections, statements,
// type mapping and the recordset implementation interface. Not for use outside src/platform/dao.
#pragma once

#include "platform/dao/dao.h"

#include <QHash>
#include <array>
#include <cmath>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dao::detail {

// Name of the text collation every Text and Memo column uses: letter case and trailing blanks
// do not count.
inline constexpr const char *TextCollation = "VNTEXT";
// The collation itself (SQLite's collation callback signature).
int compareText(void *, int n1, const void *p1, int n2, const void *p2);
// Prefix of the layer's own tables; they are never listed as the database's tables.
inline constexpr const char *SysPrefix = "vn_sys_";

[[noreturn]] void fail(int number, const QString &text);
// Throws the DaoError that stands for an SQLite result code on `db`.
[[noreturn]] void failSqlite(sqlite3 *db, int rc, const QString &context = {});
// The name of the layer's file system for SQLite: the platform's own, with each failed file call
// recorded for the FileCallWatch of its thread. Every connection of the layer opens its files
// through it.
const char *fileSystemName();

// A failed call on a database's files: its result code and the errno it failed with (0 when no
// system call failed in it).
struct FailedFileCall
{
    int rc = 0;
    int error = 0;
};

// While it lives, the file calls that fail on this thread are recorded (the first of each result
// code): the causes of what one call into SQLite made under it failed by. A watch starts with
// nothing recorded and its records go with it, so a cause never outlives the call it belongs to;
// an inner watch records for itself alone. Every call into SQLite whose failure is mapped runs
// under one (stepping a statement, executing SQL, a backup).
class FileCallWatch
{
public:
    FileCallWatch() : m_outer(current) { current = this; }
    ~FileCallWatch() { current = m_outer; }
    FileCallWatch(const FileCallWatch &) = delete;
    FileCallWatch &operator=(const FileCallWatch &) = delete;

    // Records a failed file call for the innermost watch of this thread, if there is one.
    static void record(int rc, int error);
    // The failed file call with result code `rc` under the innermost watch; null when none.
    static const FailedFileCall *failureOf(int rc);

private:
    static inline thread_local FileCallWatch *current = nullptr;
    FileCallWatch *m_outer;
    std::array<FailedFileCall, 4> m_failures{};
};

// The failure `rc` (extended code) of the call made under the innermost FileCallWatch is a write
// refused for want of room: SQLite's "full", or a file call that failed with ENOSPC, EDQUOT or
// EFBIG (a file-size limit) and gave that code.
bool refusedForRoom(int rc);

QString quoteName(const QString &name); // "name" with inner quotes doubled
QString sqlIndexName(const QString &table, const QString &index);

// Declared SQL type of a field, and the field type a declared type stands for.
QString declaredType(const FieldDef &field);
// Returns false for a column whose type is unknown (an expression); size gets Text(n)'s n.
bool fieldTypeFromDeclared(const char *decl, FieldType *type, int *size);
// Column definition for CREATE TABLE / ADD COLUMN: type, collation and the CHECK constraints
// that enforce Text(n), AllowZeroLength and Required.
QString columnDefinition(const FieldDef &field);
// Puts our length() in place of SQLite's on a connection: SQLite's stops counting a text at its
// first NUL character, so the Text(n) check of columnDefinition would let a longer text in.
void registerLength(sqlite3 *db);

// Converts a value to the canonical kind of a field type; checkLength also refuses text longer
// than Text(n).
Value convertForField(const Value &value, const FieldDef &field, bool checkLength);
// Binds a value to parameter `index`; SQLite takes a copy of a text.
void bindValue(sqlite3_stmt *stmt, int index, const Value &value);
// The same, a text bound from its UTF-8 form put in `utf8`, which SQLite reads in place (no copy
// of its own): the caller keeps it unchanged until the parameter is bound again or the statement
// is finalized.
void bindValue(sqlite3_stmt *stmt, int index, const Value &value, QByteArray &utf8);
// What a parameter of a statement run once per row holds, so that a value it holds already is
// not bound again (bindings stay through a reset): a row repeats most values of the row before.
struct BoundParam
{
    enum Kind : quint8 { Unknown, Null, Number, Text };
    Kind kind = Unknown;
    qint64 number = 0;
    QByteArray utf8; // Text: the bytes SQLite reads in place
};
// Binds `value` as field `field` stores it: converted and checked as convertForField does (with
// the length check), a text from its UTF-8 form kept in `bound`; nothing when `bound` holds the
// same value already.
void bindField(sqlite3_stmt *stmt, int index, const Value &value, const FieldDef &field,
               BoundParam &bound);
// A text read from SQLite (UTF-8, `bytes` long) as a QString that is never null.
inline QString storedText(const char *utf8, int bytes)
{
    if (bytes == 0)
        return QString(QLatin1String("")); // empty, not null: shares Qt's static empty data
    return QString::fromUtf8(utf8, bytes);
}
// Text of a stored value that is not Null (inline: scans read it for every text field).
inline QString valueText(sqlite3_value *v)
{
    const int bytes = sqlite3_value_bytes(v);
    if (bytes == 0)
        return storedText(nullptr, 0);
    return storedText(reinterpret_cast<const char *>(sqlite3_value_text(v)), bytes);
}

// A stored value reduced to what a field of its type reads from it. Snapshots keep their rows
// as cells, so reading a row costs no allocation per field; the Value is built when a field is
// read (cellValue), exactly as readValue builds it from the statement.
struct Cell
{
    enum Kind : quint8 { Null, Int, Float, Text };
    Kind kind = Null;
    int bytes = 0; // Text: its length in the owner's text store
    union
    {
        qint64 i = 0; // Int; Text: where it starts in the text store
        double d;     // Float
    };

    // What a field of `type` reads from a value of SQLite storage class `storage` (`typed`
    // false: a column of no known type, read by its storage class).
    static Kind kindFor(int storage, FieldType type, bool typed)
    {
        if (storage == SQLITE_NULL)
            return Null;
        if (!typed)
            return storage == SQLITE_INTEGER ? Int : storage == SQLITE_FLOAT ? Float : Text;
        switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            return Text;
        case FieldType::Single:
        case FieldType::Double:
            return Float;
        default:
            return storage == SQLITE_INTEGER ? Int : Float;
        }
    }
};

// The Value of a number read as `kind` (Int or Float) for a field of `type`.
Value numberValue(Cell::Kind kind, qint64 i, double d, FieldType type, bool typed);

// The Value a field of `type` gives for a cell whose texts are in `texts`.
inline Value cellValue(const Cell &c, const char *texts, FieldType type, bool typed = true)
{
    if (c.kind == Cell::Null)
        return {};
    if (c.kind == Cell::Text)
        return Value(storedText(texts + c.i, c.bytes));
    return numberValue(c.kind, c.kind == Cell::Int ? c.i : 0, c.kind == Cell::Float ? c.d : 0.0,
                       type, typed);
}

// Reads a stored value as the field type gives it; `typed` false reads it by storage class.
inline Value readValue(sqlite3_value *v, FieldType type, bool typed = true)
{
    switch (Cell::kindFor(sqlite3_value_type(v), type, typed)) {
    case Cell::Null:
        return {};
    case Cell::Text:
        return Value(valueText(v));
    case Cell::Int:
        return numberValue(Cell::Int, sqlite3_value_int64(v), 0.0, type, typed);
    case Cell::Float:
        return numberValue(Cell::Float, 0, sqlite3_value_double(v), type, typed);
    }
    return {};
}
inline Value readColumn(sqlite3_stmt *stmt, int column, FieldType type, bool typed = true)
{
    return readValue(sqlite3_column_value(stmt, column), type, typed);
}

struct FileId
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator<(const FileId &o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

class RecordsetImpl;
class DatabaseHandle;

class Connection;

// Steps a statement: true on a row, false when done; a failure resets it and throws.
bool stepRaw(sqlite3_stmt *stmt);

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement() = default;
    Statement(Connection &conn, const QString &sql);
    ~Statement();
    Statement(Statement &&o) noexcept
        : m_stmt(o.m_stmt), m_db(o.m_db), m_texts(std::move(o.m_texts)),
          m_keepsBindings(o.m_keepsBindings), m_bound(std::move(o.m_bound))
    {
        o.m_stmt = nullptr;
    }
    Statement &operator=(Statement &&o) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    bool isValid() const { return m_stmt != nullptr; }
    // Texts are bound from the statement's own copies: a statement run once per row binds
    // without SQLite allocating and copying each text again.
    void bind(int index, const Value &value);
    void bindAll(const Params &params, int first = 1);
    // From here on a parameter given the value it holds already is not bound again: an insert
    // run once per row repeats most of its values. Only for statements whose parameters are
    // bound through bind() alone.
    void keepBindings() { m_keepsBindings = true; }
    // True on a row, false when done; a failure resets the statement and throws.
    bool step();
    void reset();
    void finalize();

private:
    sqlite3_stmt *m_stmt = nullptr;
    sqlite3 *m_db = nullptr;
    std::vector<QByteArray> m_texts; // the texts bound, by parameter index - 1
    bool m_keepsBindings = false;
    std::vector<Value> m_bound; // with keepBindings(): the values bound, by parameter index - 1
};

// What a query's result columns are, as a query recordset opens with them.
struct QueryShape
{
    QList<FieldDef> fields;
    std::vector<FieldType> fieldTypes;
    QHash<QString, int> fieldByName;
    std::vector<quint8> typed; // bytes, not bits: read for every cell of a scan
    std::vector<int> resultColumn;
    QStringList originColumns;
    int rowidColumn = -1;
    QString singleTable; // the one table every column comes from, else empty
};

// A query kept prepared on its connection with its columns, as last described.
struct PreparedQuery
{
    Statement statement;
    std::shared_ptr<const QueryShape> shape;
    int reprepared = 0;   // the statement's count of automatic re-preparations when described
    quint64 lastKept = 0; // when it last went back to the cache: the oldest makes room
    size_t rowsRead = 0;  // the rows a snapshot or dynaset read through it last time
};

// One SQLite connection on one file, shared by every handle of this process on that file. It owns
// the SQLite handle and the lock's file descriptor, so it is never copied.
class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *db = nullptr;
    int lockFd = -1;
    FileId id;
    QString path;
    bool readOnly = false;
    // Raised by every change made through this connection: cached rows and read positions taken
    // under an older value are refreshed before use.
    quint64 epoch = 1;
    int txDepth = 0;
    int openHandles = 0;
    QList<RecordsetImpl *> cursors;
    QHash<QString, TableDef> defCache; // by lower-case table name
    // Query recordsets' statements by their SQL text: the run opens the same queries for every
    // portfolio. A query in use is taken out, so a query opened while it runs gets its own.
    std::map<QString, PreparedQuery> queries;
    quint64 keptCount = 0;
    // `key` is the SQL text and whatever else tells the use of the statement apart.
    PreparedQuery takeQuery(const QString &key, const QString &sql);
    void keepQuery(const QString &key, PreparedQuery query);

    bool isOpen() const { return db != nullptr; }
    // Resets every pending read statement (before schema changes, VACUUM and close).
    void parkAll();
    // After a write that failed for the disk (full, a file-size limit, an I/O error): leaves the
    // connection as a fresh one would be. Every statement is reset (recordsets keep their
    // position), the transaction is rolled back and every level of it ended. SQLite keeps a
    // connection whose write failed in an error state for as long as any statement of it still
    // reads; every later read then failed with the same error until the file was opened again.
    void recoverFromFailedWrite();
    void shutdown();
    void schemaChanged()
    {
        defCache.clear();
        queries.clear();
    }
    void exec(const char *sql);
    void exec(const QString &sql);
    bool hasMetadata() const;
    TableDef tableDef(const QString &name); // 3265 when missing
    bool tableExists(const QString &name) const;
};

// Every transaction level of `c` has ended (the file closed).
void levelsEnded(Connection &c);
// Counts changes dropped because of an error (droppedByErrors()).
void countDropped();
// The connection of this process whose SQLite handle is `db`, recovered after a failed write
// (Connection::recoverFromFailedWrite); nothing for a handle of no connection (a copy's target).
void recoverFromFailedWrite(sqlite3 *db);

// A handle: what a Database object (and its copies) refer to.
// A statement taken from the connection's cache for one use; it goes back to the cache however the
// use ends.
struct KeptQuery
{
    KeptQuery(Connection &conn, const QString &cacheKey, const QString &sql)
        : c(conn), key(cacheKey), query(conn.takeQuery(cacheKey, sql))
    {
    }
    ~KeptQuery() { c.keepQuery(key, std::move(query)); }
    KeptQuery(const KeptQuery &) = delete;
    KeptQuery &operator=(const KeptQuery &) = delete;
    Connection &c;
    const QString key;
    PreparedQuery query;
};

class DatabaseHandle
{
public:
    DatabaseHandle(std::shared_ptr<Connection> c, bool ro);
    ~DatabaseHandle();
    DatabaseHandle(const DatabaseHandle &) = delete;
    DatabaseHandle &operator=(const DatabaseHandle &) = delete;
    void close();
    Connection &conn(); // 3420 when closed

    std::shared_ptr<Connection> connection;
    bool readOnly = false;
    bool open = true;
};

// What every kind of recordset implements; Recordset forwards to it.
class RecordsetImpl
{
public:
    RecordsetImpl(std::shared_ptr<DatabaseHandle> handle, Recordset::Type type);
    virtual ~RecordsetImpl();
    RecordsetImpl(const RecordsetImpl &) = delete;
    RecordsetImpl &operator=(const RecordsetImpl &) = delete;

    // Called when the handle or connection closes under the recordset.
    virtual void shutdown();
    // Resets any pending read statement, keeping the position.
    virtual void park() {}

    Connection &conn() const;
    void checkOpen() const;

    int fieldCount() const { return int(fields.size()); }
    int fieldIndex(const QString &name) const; // 3265 when missing
    int checkedPosition(int position) const;   // 3265 when out of range

    virtual Value field(int position) = 0;
    void setField(int position, const Value &value);

    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual qint64 recordCount() = 0;

    virtual void setIndex(const QString &) { fail(Err::NotSupported, notSupportedText()); }
    virtual QString index() const { return {}; }
    virtual bool seek(const Params &) { fail(Err::NotSupported, notSupportedText()); }

    virtual Bookmark bookmark() = 0;
    virtual void setBookmark(const Bookmark &bookmark) = 0;

    void addNew();
    void edit();
    virtual void update() = 0;
    void cancelUpdate() { editMode = Recordset::EditMode::None; }
    virtual void addRow(std::span<const Value>) { fail(Err::NotSupported, notSupportedText()); }
    virtual void deleteRecord() = 0;

    virtual std::unique_ptr<RecordsetImpl> reopen() const
    {
        fail(Err::NotSupported, notSupportedText());
    }

    QString notSupportedText() const;
    void checkUpdatable() const;
    virtual bool updatable() const { return true; }
    // Values of the current record, for edit().
    virtual QList<Value> currentValues() = 0;

    std::shared_ptr<DatabaseHandle> handle;
    Recordset::Type type;
    bool closed = false;
    bool bofFlag = true;
    bool eofFlag = true;
    bool noMatchFlag = false;
    QList<FieldDef> fields;
    std::vector<FieldType> fieldTypes; // fields' types, for the direct reads of a scan
    // Per field, false where a query's column has no declared type we know (an expression): its
    // values read by their storage class (a table's fields are all typed). Bytes, not bits: read
    // for every cell of a scan.
    std::vector<quint8> typed;
    QHash<QString, int> fieldByName; // lower-case name -> position
    Recordset::EditMode editMode = Recordset::EditMode::None;
    QList<Value> editBuf;
    // Per field, 1 once set during addNew/edit: one byte a field, since every update looks its
    // statement up by them.
    QByteArray dirty;
    Bookmark lastModified;
    QString sortText;
    QString filterText;
    Params filterParams;

    // Set only while the current record is the current row of a running statement, the
    // recordset is open and no edit is pending (a table recordset's scan, a snapshot's query
    // while its filter reads each row): Recordset::field then reads the statement directly
    // (fields start at fastFirstColumn) as long as the connection's epoch is fastEpoch.
    sqlite3_stmt *fastStmt = nullptr;
    int fastFirstColumn = 0;
    quint64 fastEpoch = 0;
    // When set (a snapshot's filter), the direct reads note there, by field, the value they took
    // from the statement on its current row (the caller empties it for each row): a kept row is
    // then read into cells without asking SQLite for those values again.
    sqlite3_value **fastValues = nullptr;

    // Recordset::storedFields' kind by field and storage class (made at its first call).
    std::vector<std::array<quint8, SQLITE_NULL + 1>> storedKinds;

    // Whether the current record is the running statement's current row (see fastStmt).
    bool onStatementRow() const { return fastStmt && fastEpoch == handle->connection->epoch; }
    // The running statement's column holding field `position` of the current record, or nullptr
    // when the read has to go through field().
    sqlite3_value *directColumn(int position) const
    {
        if (!onStatementRow() || size_t(position) >= fieldTypes.size())
            return nullptr;
        sqlite3_value *v = sqlite3_column_value(fastStmt, fastFirstColumn + position);
        if (fastValues)
            fastValues[position] = v;
        return v;
    }

    // Set while a snapshot stands on a row (its rows never change): Recordset::field and the
    // typed reads take the row's cells directly.
    const Cell *fastCells = nullptr;
    const char *fastTexts = nullptr;
    void setFastCells(const Cell *row, const char *texts)
    {
        fastCells = row;
        fastTexts = texts;
    }

protected:
    void setFields(const QList<FieldDef> &defs);
    void dropEdit() { editMode = Recordset::EditMode::None; }
    // INSERT and UPDATE (by row id, the last parameter) of the fields set so far, into `table`
    // whose quoted `columns` stand for the fields; kept prepared per set of fields.
    Statement &insertStatement(const QString &table, const QStringList &columns);
    Statement &updateStatement(const QString &table, const QStringList &columns);
    // Binds the fields set so far in field order; returns how many.
    int bindSetFields(Statement &stmt) const;
    bool anyFieldSet() const;
    void releaseEditStatements();

private:
    // By the fields set (`dirty`): a run of addNew/update sets the same ones each time.
    std::map<QByteArray, Statement> m_inserts;
    std::map<QByteArray, Statement> m_updates;
};

std::unique_ptr<RecordsetImpl> openTableRecordset(std::shared_ptr<DatabaseHandle> handle,
                                                  const QString &table);
std::unique_ptr<RecordsetImpl> openQueryRecordset(std::shared_ptr<DatabaseHandle> handle,
                                                  Recordset::Type type, const QString &sql,
                                                  const Params &params);

// Definitions on a connection (Database's calls, and the repair's rebuild).
QStringList listTables(Connection &c);
void createTableOn(Connection &c, const QString &name, const QList<FieldDef> &fields);
void createIndexOn(Connection &c, const QString &table, const IndexDef &index);

// Opens a connection on an existing file (shared when this process holds it already).
std::shared_ptr<Connection> connect(const QString &path, Database::OpenMode mode);
// The connection this process has open on the file at path, or nullptr.
std::shared_ptr<Connection> heldConnection(const QString &path);
// Takes the lock that keeps other processes out (exclusive for writing, shared for reading) on
// path; O_CREAT in extraFlags creates the file owner-only. Gives the file descriptor.
int lockFile(const QString &path, bool exclusive, int extraFlags = 0);
// Opens SQLite on canonical, whose lock fd this process holds, checks that it is a database (and
// ours, unless read-only) and registers it; closes fd on failure. `path` names it in messages.
std::shared_ptr<Connection> openChecked(const QString &canonical, int fd, bool readOnly,
                                        const QString &path);
std::shared_ptr<Connection> createFile(const QString &path);

} // namespace dao::detail
