// The data-access layer: database files, definitions, values and recordsets over SQLite.
//
// Every part of the program that touches a transaction database goes through this header. The
// layer gives SQLite the behaviour the rest of the program expects of its database engine:
//
//  - A database is one SQLite file marked with our application id, journal mode DELETE (a closed
//    database is one self-contained file). It is held exclusively while open: another process
//    that tries to open it gets DaoError 3045. This process may open a file it already holds; the
//    handles then share one connection.
//  - Tables keep their fields in a fixed order with names that may contain blanks ("PF ID").
//    Field types, sizes, AllowZeroLength/Required flags and index names survive in metadata
//    tables of the file (vn_sys_fields, vn_sys_indexes), which enumeration never lists.
//  - Text comparison, sorting and indexes ignore letter case and trailing blanks: "AB", "ab " and
//    "Ab" are equal, in SQL text (`[PF ID] = ?`, ORDER BY, DISTINCT) as well as in Seek.
//  - Currency is stored as an integer count of ten-thousandths, Date as a whole-day number
//    (day 0 = 1899-12-30), Single rounded to float precision. In SQL text a Currency column
//    therefore compares with ten-thousandths: bind a `Currency` value, never a literal amount.
//  - Values from outside the program reach SQL only as bound `?` parameters. No call here takes
//    a value inside SQL text; Sort and Filter take fixed fragments plus parameters.
//
// Errors: every failure throws DaoError with a number from dao::Err (the numbers the program tests)
// and a readable English text.
#pragma once

#include "platform/currency.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace dao {

// ---------------------------------------------------------------------------------------------
// Errors

namespace Err {
inline constexpr int DiskFullIo = 61;          // disk full while writing a file
inline constexpr int InvalidArgument = 3001;   // e.g. a seek key with more values than the index
inline constexpr int TableExists = 3010;       // createTable: the table exists already
inline constexpr int NoCurrentIndex = 3019;    // seek on a table recordset without index
inline constexpr int UpdateWithoutEdit = 3020; // setField/update without addNew or edit
inline constexpr int NoCurrentRecord = 3021;   // no current record (also move on empty set)
inline constexpr int DuplicateKey = 3022;      // a unique index refuses the row
inline constexpr int FileNotFound = 3024;      // the database file does not exist
inline constexpr int DiskFull = 3026;          // the disk (or the file's size limit) is full
inline constexpr int ReadOnly = 3027;          // write through a snapshot or read-only handle
inline constexpr int NotInTransaction = 3034;  // commit/rollback without beginTrans
inline constexpr int DiskIo = 3043;            // other disk or I/O failure
inline constexpr int InUse = 3045;             // another process holds the file
inline constexpr int NotDatabase = 3049;       // the file is not one of our databases
inline constexpr int NoPermission = 3051;      // the file cannot be opened for writing
inline constexpr int TooFewParameters = 3061;  // SQL parameter count does not match
inline constexpr int SyntaxError = 3075;       // SQL text the engine rejects
inline constexpr int NoSuchTable = 3078;       // SQL text names a table that does not exist
inline constexpr int InvalidBookmark = 3159;   // bookmark not of this recordset
inline constexpr int FieldTooSmall = 3163;     // Text(n) value longer than n
inline constexpr int RecordDeleted = 3167;     // the current record was deleted
inline constexpr int FieldExists = 3191;       // appendField: the field exists already
inline constexpr int DatabaseExists = 3204;    // createDatabase: the file exists already
inline constexpr int NotSupported = 3251;      // operation not offered by this recordset type
inline constexpr int NotInCollection = 3265;   // no such table, field or index
inline constexpr int IndexExists = 3284;       // createIndex: the index exists already
inline constexpr int RequiredNull = 3314;      // a Required field holds Null
inline constexpr int ZeroLength = 3315;        // empty text in a field without AllowZeroLength
inline constexpr int Damaged = 3343;           // damaged database file
inline constexpr int NumericOverflow = 3349;   // number outside the field type's range
inline constexpr int ObjectClosed = 3420;      // closed database or recordset used
inline constexpr int TypeConversion = 3421;    // value cannot be converted to the field type
} // namespace Err

class DaoError : public std::runtime_error
{
public:
    DaoError(int number, const QString &text);
    int number() const { return m_number; }
    QString text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// ---------------------------------------------------------------------------------------------
// Values

// A field or parameter value: Null (distinct from "" and 0), text, whole number, floating point,
// Currency or date (whole-day number). Conversions treat Null as "" or 0, the way the program's
// readers count a missing amount as 0; test isNull() where Null matters.
class Value
{
public:
    enum class Kind { Null, Text, Long, Double, Currency, Date };

    Value() = default; // Null
    Value(const QString &text) : m_kind(Kind::Text), m_text(text) {}
    Value(const char *utf8) : m_kind(Kind::Text), m_text(QString::fromUtf8(utf8)) {}
    Value(int number) : m_kind(Kind::Long), m_long(number) {}
    Value(long number) : m_kind(Kind::Long), m_long(number) {}
    Value(long long number) : m_kind(Kind::Long), m_long(number) {}
    Value(double number) : m_kind(Kind::Double), m_double(number) {}
    Value(Currency amount) : m_kind(Kind::Currency), m_long(amount.raw()) {}
    Value(bool) = delete; // ambiguous: use fromBool()

    static Value null() { return Value(); }
    static Value fromDay(int dayNumber);
    // Booleans are stored as the engine's True (-1) and False (0).
    static Value fromBool(bool flag) { return Value(flag ? -1 : 0); }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }

    // Text form: Null gives "", numbers their plain form, Currency "-1234.5678", a date its day
    // number.
    QString toString() const { return m_kind == Kind::Text ? m_text : convertedText(); }
    // Numeric forms: Null and text that is not a number give 0 (ok, when given, tells which).
    qint64 toLongLong(bool *ok = nullptr) const;
    int toInt(bool *ok = nullptr) const { return int(toLongLong(ok)); }
    double toDouble(bool *ok = nullptr) const;
    // Double and text convert exactly where they can, rounding half to even at four decimals.
    Currency toCurrency(bool *ok = nullptr) const
    {
        if (m_kind != Kind::Currency)
            return convertedCurrency(ok);
        if (ok)
            *ok = true;
        return Currency::fromRaw(m_long);
    }
    // Whole-day number; a fractional number is cut to its day.
    int toDay(bool *ok = nullptr) const
    {
        if (m_kind != Kind::Date)
            return convertedDay(ok);
        if (ok)
            *ok = true;
        return int(m_long);
    }
    bool toBool() const { return toLongLong() != 0; }

    // Same kind and same content (no conversion: Value(1) != Value(1.0), Null == Null).
    bool operator==(const Value &other) const;
    bool operator!=(const Value &other) const { return !(*this == other); }

private:
    // The conversions from the other kinds (the direct cases above stay inline: scans call
    // them for every field).
    QString convertedText() const;
    Currency convertedCurrency(bool *ok) const;
    int convertedDay(bool *ok) const;

    Kind m_kind = Kind::Null;
    qint64 m_long = 0;     // Long, Currency (ten-thousandths), Date
    double m_double = 0.0; // Double
    QString m_text;        // Text
};

using Params = QList<Value>;

// ---------------------------------------------------------------------------------------------
// Definitions

enum class FieldType {
    Boolean,  // stored -1 / 0
    Integer,  // 16-bit signed
    Long,     // 32-bit signed
    Currency, // ten-thousandths, read back as Value::Kind::Currency
    Single,   // 32-bit float, read back as Value::Kind::Double
    Double,
    Date, // whole-day number, read back as Value::Kind::Date
    Text, // at most `size` characters
    Memo  // long text
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                 // Text: the most characters it takes (1..255); else unused
    bool allowZeroLength = false; // Text and Memo: "" accepted (else 3315)
    bool required = false;        // Null refused (3314)

    static FieldDef text(const QString &name, int size, bool allowZeroLength = false)
    {
        return {name, FieldType::Text, size, allowZeroLength, false};
    }
    static FieldDef memo(const QString &name, bool allowZeroLength = false)
    {
        return {name, FieldType::Memo, 0, allowZeroLength, false};
    }
    static FieldDef of(const QString &name, FieldType type)
    {
        return {name, type, 0, false, false};
    }
};

struct IndexDef
{
    QString name;       // unique within its table
    QStringList fields; // ascending, in key order
    bool unique = false;
    bool primary = false; // recorded; a primary index is unique as well
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields; // in field order (position 0 first)
    QList<IndexDef> indexes;

    // Position of a field by name (letter case ignored), -1 when missing.
    int fieldIndex(const QString &fieldName) const;
};

// ---------------------------------------------------------------------------------------------
// Bookmarks

// A position in one recordset. Valid only with the recordset that gave it (for a table recordset
// it stays valid across reopen, being the row's identity); default-constructed it is invalid.
class Bookmark
{
public:
    Bookmark() = default;
    explicit Bookmark(qint64 value) : m_value(value) {}
    bool isValid() const { return m_value >= 0; }
    qint64 value() const { return m_value; }
    bool operator==(const Bookmark &other) const { return m_value == other.m_value; }

private:
    qint64 m_value = -1;
};

// ---------------------------------------------------------------------------------------------
// Recordsets

class Database;
class Recordset;
// Tells which rows of a recordset to keep, called with it standing on each row in turn.
using RowFilter = std::function<bool(const Recordset &)>;
namespace detail {
class RecordsetImpl;
class DatabaseHandle;
} // namespace detail

// A set of rows with a current record. Three kinds:
//  - Table: one table, read straight from it in the order of its current index (or in stored
//    order without index); seek, add, edit and delete. Never loads the table into memory.
//  - Dynaset: the rows of a SELECT on one table, updatable; added rows appear at its end.
//  - Snapshot: the rows of any SELECT, read-only, fixed when opened.
// A default-constructed Recordset is closed; every use of a closed one throws 3420. Moving a
// recordset into a variable replaces (and releases) what the variable held, as the shared slots
// (`BalRs`, `TranRs`, ...) need.
//
// Positioning follows the engine: after opening, the first row is current (BOF and EOF both true
// when there is none). moveNext past the last row sets EOF, movePrevious before the first sets
// BOF; moving further, moveFirst/moveLast on an empty set, and reading fields without a current
// record throw 3021. Moving while an edit is pending drops the edit.
class Recordset
{
public:
    enum class Type { Table, Dynaset, Snapshot };
    enum class EditMode { None, Edit, AddNew };

    Recordset();
    ~Recordset();
    Recordset(Recordset &&other) noexcept;
    Recordset &operator=(Recordset &&other) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool isOpen() const;
    void close(); // closing a closed recordset does nothing
    Type type() const;

    // Fields, in table (or SELECT) order.
    int fieldCount() const;
    FieldDef fieldDef(int position) const;
    // Position of a field by name, letter case ignored; 3265 when there is none.
    int fieldIndex(const QString &name) const;

    // Field of the current record (or, during addNew/edit, the value set so far).
    Value field(int position) const;
    Value field(const QString &name) const;
    // Typed reads of a field of the current record, for loops over many rows: the same results
    // and errors as field(position).isNull(), .toString(), .toCurrency(ok) and .toDay(ok), but
    // read straight from the current row, without a Value, when the field has that type (Text or
    // Memo, Currency, Date) and the recordset is reading a running query (a table recordset while
    // it moves on without changes in between).
    bool isNull(int position) const;
    QString fieldText(int position) const;
    // The stored UTF-8 bytes of a text a snapshot standing on a row (or on its query's row, in
    // its filter) keeps for the field, without building a QString (valid until the recordset
    // moves or closes); nothing where fieldText would convert or read otherwise (Null, a number,
    // a table's scan): read it there.
    std::optional<QByteArrayView> fieldUtf8(int position) const;
    Currency fieldCurrency(int position, bool *ok = nullptr) const;
    // Fields `first` to `first` + `count` - 1 read by fieldCurrency and added up in the wide sum,
    // which no stored amounts overflow; the whole amounts a snapshot keeps taken in one pass.
    CurrencySum fieldCurrencySum(int first, int count) const;
    int fieldDay(int position, bool *ok = nullptr) const;
    // Fields `first` to `first` + `count` - 1 of the row a snapshot (or a running query read
    // straight, a table's scan or a snapshot's query in its filter) stands on, taken out in one
    // call for a loop over many rows: true when each is Null (0, and its flag set in `nulls`
    // when given) or a whole number kept for a field of `type` (what fieldDay or fieldCurrency
    // gives: a day number, ten-thousandths); false otherwise, `values` then undefined: read
    // those fields one by one.
    bool wholeNumbers(int first, int count, FieldType type, qint64 *values,
                      bool *nulls = nullptr) const;
    // One field of a row as storedFields gives it (left uninitialised until it fills it: a
    // forward read of many rows fills one for each field of each row). The kinds are bits, so
    // that a caller tests several fields at once.
    struct StoredField
    {
        enum Kind : quint8 {
            Null = 0,   // Null; `whole` 0
            Day = 1,    // a Date field's whole number: the day number fieldDay gives
            Amount = 2, // a Currency field's whole number: the ten-thousandths fieldCurrency gives
            Text = 4,   // a stored text fieldUtf8 gives: its UTF-8 bytes, `text` and `bytes`
            Other = 8   // anything else: read the field itself (the typed reads convert)
        };
        Kind kind;
        int bytes;
        qint64 whole;
        const char *text; // valid until the recordset moves or closes
    };
    // Fields `first` to `first` + `count` - 1 of the query's row a snapshot's filter stands on,
    // each read as it is stored, in one loop, for a forward read of many rows. False when the
    // recordset stands on no such row (`out` then untouched): read the fields one by one.
    bool storedFields(int first, int count, StoredField *out) const;
    // Sets a field during addNew/edit (3020 otherwise). The value is converted to the field's
    // type at once: 3421 when it cannot be, 3349 out of range, 3163 text longer than Text(n).
    void setField(int position, const Value &value);
    void setField(const QString &name, const Value &value);

    // Navigation.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    // Exact number of rows (table: rows in the table; query: rows in the set, less deleted ones).
    qint64 recordCount() const;

    // Table recordsets only (3251 otherwise). setIndex("") returns to stored order; a missing
    // index is 3265. Setting an index makes the first row in its order current.
    void setIndex(const QString &indexName);
    QString index() const;
    // Seek "=": makes the first row (in index order) whose leading index fields equal `key`
    // current; `key` holds one value per index field, at most as many as the index has fields.
    // Text compares without letter case and trailing blanks. When no row matches, noMatch() is
    // true, there is no current record and eof() is true (moves then throw 3021 until a seek,
    // moveFirst/moveLast or a bookmark places the recordset again). Returns !noMatch().
    // 3019 without a current index, 3001 with more values than the index has fields.
    bool seek(const Params &key);
    bool noMatch() const;

    // Bookmarks: the current record's, and making a bookmarked record current (3159 when the
    // bookmark is not one of this recordset's rows, 3167 when its row was deleted).
    Bookmark bookmark() const;
    void setBookmark(const Bookmark &bookmark);
    // The row last added or changed through this recordset.
    Bookmark lastModified() const;

    // Changing rows (Table and Dynaset; a Snapshot throws 3027).
    // addNew starts a new row with every field Null; update stores it and leaves the record that
    // was current before addNew current (use lastModified() to reach the new row).
    void addNew();
    // edit starts changing the current record (3021 without one); update stores the change and
    // the record stays current.
    void edit();
    // Stores the pending new row or change. Refusals: 3022 duplicate key, 3315 empty text,
    // 3314 Null in a Required field, 3026 disk full. After a refusal the edit stays pending.
    void update();
    void cancelUpdate();
    EditMode editMode() const;
    // Adds one row whose fields hold `values` in field order (fields past them Null): what
    // addNew, setField of each value and update do, with the same conversions, checks and
    // refusals, for a run that adds many rows (table recordsets only; 3251 otherwise). A pending
    // addNew or edit is dropped first; the current record stays current.
    void addRow(std::span<const Value> values);
    // Deletes the current record; afterwards there is no current record until the next move
    // (moveNext goes on with the row that followed it).
    void deleteRecord();

    // Dynaset and Snapshot only: sort and filter for openRecordset(). `sort` is an ORDER BY list
    // ("[Tran Date], [Tran Type]"), `filter` a WHERE condition ("[Tran Type]=? or [Tran Type]=?")
    // whose `?` take `filterParams`. Both are fixed fragments of the program's own code.
    void setSort(const QString &sort);
    void setFilter(const QString &filter, const Params &filterParams = {});
    QString sort() const;
    QString filter() const;
    // A new recordset of the same type from this one's query with its sort and filter applied,
    // positioned on its first row.
    Recordset openRecordset() const;
    // A snapshot of this snapshot's rows for which `keep` is true (called with this recordset
    // standing on each row in turn), in the same order, as they were when this one opened. This
    // recordset moves into the new one (this one is left closed), which gives it back through
    // takeSource(), standing on its first row. Only snapshots (3251); the new one cannot be
    // opened again with a filter or sort (3251), having no query of its own.
    Recordset keepingRows(const RowFilter &keep);
    // The snapshot keepingRows made this one from; a closed recordset when there is none (or it
    // was taken already).
    Recordset takeSource();

private:
    friend class Database;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> impl);
    detail::RecordsetImpl &impl() const;
    std::unique_ptr<detail::RecordsetImpl> m_impl;
};

// ---------------------------------------------------------------------------------------------
// Databases

// A handle on an open database file. Copies share the handle: close() closes it for every copy.
// Several handles of this process on one file share its connection and see each other's changes;
// the file stays locked until the last of them is closed. Closing a handle closes the recordsets
// opened through it. A default-constructed Database is closed (use throws 3420).
class Database
{
public:
    enum class OpenMode {
        Exclusive, // read and write; no other process may open the file meanwhile
        ReadOnly   // read only; other readers may share it, a writer holding it gives 3045
    };

    Database();
    ~Database();
    Database(const Database &);
    Database &operator=(const Database &);
    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;

    // Creates a new, empty database file and opens it exclusively. 3204 when the file exists,
    // 3026 when the disk is full, 3043/3051 when it cannot be written; StepFailed, and no file,
    // for a command that failed a step (refuseForFailedCommand).
    static Database create(const QString &path);
    // Opens an existing database. 3024 missing file, 3045 held by another process, 3049 not a
    // database (or, Exclusive, not one of ours), 3343 damaged, 3051 no permission.
    // ReadOnly also opens SQLite files of other programs; their column types are taken from the
    // declared SQL types.
    static Database open(const QString &path, OpenMode mode = OpenMode::Exclusive);

    bool isOpen() const;
    void close(); // closing a closed handle does nothing
    QString path() const;
    bool isReadOnly() const;
    // Changes with every change made through this file's connection (and with transactions):
    // equal numbers mean nothing was changed in between.
    quint64 changeCount() const;
    // Looks for damage with SQLite's quick check of every table and index: 3343 when the file is
    // damaged. It reads the whole file.
    void checkDamage() const;
    // The quicker look at open: the quick check of the definitions, and every page of one index
    // of a table read once. 3343 when they are damaged, 3265 when there is no such index.
    void checkDamage(const QString &table, const QString &index) const;

    // Definitions.
    QStringList tableNames() const; // in creation order
    bool hasTable(const QString &name) const;
    TableDef tableDef(const QString &name) const; // 3265 when missing
    // 3010 when a table of that name exists; 3191 when two fields share a name.
    void createTable(const QString &name, const QList<FieldDef> &fields);
    // 3265 missing table or field, 3284 index name taken, 3022 when a unique index meets rows
    // with equal keys.
    void createIndex(const QString &table, const IndexDef &index);
    // The new field becomes the last one; existing rows hold Null in it. 3191 when it exists.
    void appendField(const QString &table, const FieldDef &field);
    // Turns AllowZeroLength on or off for an existing Text or Memo field; stored values stay.
    void setAllowZeroLength(const QString &table, const QString &field, bool allow);
    void dropTable(const QString &name); // 3265 when missing

    // Recordsets.
    Recordset openTable(const QString &table); // 3265 when missing
    Recordset openDynaset(const QString &sql, const Params &params = {});
    Recordset openSnapshot(const QString &sql, const Params &params = {});
    // A snapshot of those rows of the query for which `keep` is true, in the query's order.
    // `keep` is called with the recordset standing on each row as the query gives it, its fields
    // read straight from the query's row with what a snapshot's row gives: a caller takes every
    // row's values on the way, in one forward pass, and only the rows it keeps are read into the
    // snapshot. The filter only reads the recordset (it is not finished yet: no moves, no
    // bookmarks).
    Recordset openSnapshot(const QString &sql, const Params &params, const RowFilter &keep);

    // Runs one SQL statement (UPDATE, DELETE, INSERT) with `?` parameters; returns the number of
    // rows it changed. Definitions change only through the calls above.
    qint64 execute(const QString &sql, const Params &params = {});

    // Transactions: nest; the outermost commit makes the changes durable. 3034 without one.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const;

private:
    friend class Transaction;
    explicit Database(std::shared_ptr<detail::DatabaseHandle> handle);
    detail::DatabaseHandle &handle() const;
    std::shared_ptr<detail::DatabaseHandle> m_handle;
};

// The transactions of every database of this process, for the guard at the event loop
// (EventGuard::Frame). Every level is numbered as it is begun, in order, never reused: the frame
// notes levelMark(), the number the next level will get, and so knows the levels begun under it,
// on whatever database, whoever began them.
quint64 levelMark();
// Rolls back every level begun since `mark`, the innermost first; true when there was one. A level
// that cannot be rolled back alone takes its whole transaction with it.
bool rollBackTo(quint64 mark);
// Whether a level begun since `mark` is open.
bool levelsOpenSince(quint64 mark);
// Marks the levels begun from `from` up to (not including) `to` to be rolled back: a step of their
// command failed, so their commit rolls them back and throws StepFailed. True when there was one.
bool markRollbackOnly(quint64 from, quint64 to);
// How many times changes were dropped because of an error: a Transaction destroyed uncommitted by
// it, a rollBackTo or a markRollbackOnly.
int droppedByErrors();

// Thrown by the commit of a level marked by markRollbackOnly, after rolling it back, and in place
// of every write and every level begun for a command that has failed a step (below). The error
// that failed the step was told where it happened; this only stops the command.
struct StepFailed
{
};

// Whether the command running now has failed a step: the guard at the event loop answers it
// (EventGuard::Frame), nothing is refused without it. From its failed step to its end such a
// command begins no level and writes nothing: a statement that changes the file, a definition, a
// recordset's update, addRow or deleteRecord, a new database file (Database::create), and every
// file the program writes through FileCopy (a NewFile, a WorkFolder, putInPlace, and so
// copyDatabase, compactDatabase, compactInPlace and its backup, repairDatabase, copyReplacing,
// renameFile and every text file) and every print (Dialogs::beginPrinting) each throw StepFailed
// instead, before anything is written, so nothing it does after the failure reaches a file. Reads,
// rollbacks, closing and removing files stay open to it.
void setFailedCommandCheck(bool (*failed)());
// The one gate of every write: throws StepFailed when the command running now has failed a step.
void refuseForFailedCommand();

// Rolls back unless committed: statements that must succeed together. It knows its own level:
// it commits or rolls back that level (and any begun inside it on the same database), never
// another; a level already ended (a failed command's levels rolled back by the guard, the file
// closed) is left alone.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    // 3034 when the level was ended already; StepFailed when it was marked to be rolled back.
    void commit();

private:
    quint64 m_level;
    bool m_done = false;
};

// ---------------------------------------------------------------------------------------------
// File maintenance (on files no handle of this process holds, or that it may share)

// Every file written here is made under a new name beside its target (created exclusively,
// owner-only) and renamed over the target only when complete, flushed to disk and checked
// (PRAGMA quick_check); a link at the target is replaced itself, never followed. The source is
// read only while this process holds its locks: a file another process holds is refused (3045)
// before anything is written.

// Writes a compacted copy of `source` to `target` (which must not exist); `source` is unchanged.
// 3024 missing source, 3045 in use, 3026 disk full, 3049/3343 not a database or damaged.
void compactDatabase(const QString &source, const QString &target);

// Compacts the database at `path` in place: a checked copy of it as it is goes to `backup` first
// (none when empty), then the compacted file is renamed over it while its lock is still held and
// keeps its permissions. Refused (3045) while another handle of this process holds the file. A
// failure leaves `path` as it was; `backup` may have been replaced.
void compactInPlace(const QString &path, const QString &backup);

// A checked copy of the database `source` (through SQLite's backup of the connection that holds
// it, shared when this process holds it already) replaces `target`, owner-only. `source` is
// unchanged.
void copyDatabase(const QString &source, const QString &target);

enum class RepairResult {
    Intact, // the integrity check found nothing to mend
    Rebuilt // the file was rebuilt in place from the rows that could still be read
};
// Checks `path` and, when the check fails, rebuilds it in place into a fresh file holding every
// table, field and index definition and every row that can still be read (rows that a unique
// index refuses are dropped). 3024 missing, 3045 in use, 3049 not a database, 3343 when nothing
// can be recovered (the definitions themselves are unreadable), 3026 disk full.
// `backup` (when not empty) first receives the file's bytes as they are, damage included.
RepairResult repairDatabase(const QString &path, const QString &backup = {});

// The application id that marks our files (PRAGMA application_id).
inline constexpr std::int32_t ApplicationId = 0x564E4442; // "VNDB"

} // namespace dao
