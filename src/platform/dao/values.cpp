// Values, errors and the mapping between field types, stored SQLite values and SQL column text.
#include "platform/dao/engine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace dao {

// The base class text is built as number, colon, text, so what() gives both parts, while m_number
// and m_text keep them apart for code that branches on the number.
DaoError::DaoError(int number, const QString &text)
    : std::runtime_error(
          QString(QString::number(number) + QStringLiteral(": ") + text).toStdString()),
      m_number(number), m_text(text)
{
}

Value Value::fromDay(int dayNumber)
{
    Value v;
    v.m_kind = Kind::Date;
    v.m_long = dayNumber;
    return v;
}

// A Date comes out as its bare day number, not as a calendar date, because it shares m_long with
// Long. Null gives a null QString.
QString Value::convertedText() const
{
    switch (m_kind) {
    case Kind::Null:
        return {};
    case Kind::Text:
        return m_text;
    case Kind::Long:
    case Kind::Date:
        return QString::number(m_long);
    case Kind::Double:
        // Fifteen significant digits hide binary rounding noise: the sum 0.1 + 0.2 reads 0.3 and
        // not 0.30000000000000004. The price is that a text made here need not convert back to the
        // identical double.
        return QString::number(m_double, 'g', 15);
    case Kind::Currency:
        return Currency::fromRaw(m_long).toDecimalString();
    }
    return {};
}

// Null counts as 0 with ok left true, so a caller that must tell Null from zero has to test the
// kind first. A value that cannot be converted also returns 0, but with ok false.
qint64 Value::toLongLong(bool *ok) const
{
    if (ok)
        *ok = true;
    switch (m_kind) {
    case Kind::Null:
        return 0;
    case Kind::Long:
    case Kind::Date:
        return m_long;
    case Kind::Currency: {
        // Whole units, half to even, as the engine rounds money to integers.
        const qint64 q = m_long / Currency::Scale;
        // The remainder takes the sign of m_long, which is why its absolute value is compared and
        // its sign picks the direction. 2.5 units has q = 2, even, and stays 2; 3.5 has q = 3 and
        // becomes 4; -3.5 has q = -3 and becomes -4.
        const qint64 r = m_long % Currency::Scale;
        if (2 * std::abs(r) > Currency::Scale || (2 * std::abs(r) == Currency::Scale && q % 2 != 0))
            return q + (r > 0 ? 1 : -1);
        return q;
    }
    case Kind::Double:
        // The bound lies just under 2^63, about 9.22e18. Casting a double outside the qint64 range
        // is undefined behaviour, so such values, infinities and NaN leave through the failure
        // path below.
        if (std::isfinite(m_double) && std::fabs(m_double) < 9.2e18)
            return qint64(std::nearbyint(m_double));
        break;
    case Kind::Text: {
        bool good = false;
        // The whole-number parse comes first because a double holds integers exactly just up to
        // 2^53: the text 9007199254740993 would lose its last digit on the second route. That
        // route serves texts such as "2.5", which gives 2 by half-to-even rounding.
        const qint64 n = m_text.trimmed().toLongLong(&good);
        if (good)
            return n;
        const double d = m_text.trimmed().toDouble(&good);
        if (good && std::fabs(d) < 9.2e18)
            return qint64(std::nearbyint(d));
        break;
    }
    }
    if (ok)
        *ok = false;
    return 0;
}

double Value::toDouble(bool *ok) const
{
    if (ok)
        *ok = true;
    switch (m_kind) {
    case Kind::Null:
        return 0.0;
    case Kind::Long:
    case Kind::Date:
        return double(m_long);
    case Kind::Currency:
        return Currency::fromRaw(m_long).toDouble();
    case Kind::Double:
        return m_double;
    case Kind::Text: {
        bool good = false;
        const double d = m_text.trimmed().toDouble(&good);
        if (good)
            return d;
        break;
    }
    }
    if (ok)
        *ok = false;
    return 0.0;
}

// Overflow inside Currency arrives as an exception and is turned into ok = false and a zero
// amount, so callers see one way of failing for both bad text and amounts out of range.
Currency Value::convertedCurrency(bool *ok) const
{
    if (ok)
        *ok = true;
    try {
        switch (m_kind) {
        case Kind::Null:
            return Currency();
        case Kind::Currency:
            return Currency::fromRaw(m_long);
        case Kind::Long:
        case Kind::Date:
            return Currency::fromUnits(m_long);
        case Kind::Double:
            return Currency::fromDouble(m_double);
        case Kind::Text: {
            bool good = false;
            // Parsing the decimal digits directly avoids a detour through binary fractions. The
            // double parse is the fallback for number texts that this parser refuses.
            const Currency c = Currency::fromDecimalString(m_text.trimmed(), &good);
            if (good)
                return c;
            const double d = m_text.trimmed().toDouble(&good);
            if (good)
                return Currency::fromDouble(d);
            break;
        }
        }
    } catch (const CurrencyOverflow &) {
    }
    if (ok)
        *ok = false;
    return Currency();
}

// Fractions are dropped downwards, not towards zero, so a time of day stays with the day it
// belongs to: 45000.75 gives 45000 and -1.25 gives -2. Null gives day 0 with ok true.
int Value::convertedDay(bool *ok) const
{
    if (ok)
        *ok = true;
    double d = 0.0;
    bool good = true;
    switch (m_kind) {
    case Kind::Null:
        return 0;
    case Kind::Long:
    case Kind::Date:
        if (m_long >= std::numeric_limits<int>::min() && m_long <= std::numeric_limits<int>::max())
            return int(m_long);
        good = false;
        break;
    default:
        // Currency, Double and Text all pass through a double here; the range test below then runs
        // before the cast to int, which would be undefined for a number outside int.
        d = toDouble(&good);
        break;
    }
    if (good && std::isfinite(d) && d >= std::numeric_limits<int>::min() &&
        d <= std::numeric_limits<int>::max())
        return int(std::floor(d));
    if (ok)
        *ok = false;
    return 0;
}

// Values of different kinds are never equal, even when they stand for the same number: Long 5
// differs from Double 5.0. Two Nulls are equal here, unlike in SQL, and a Double holding NaN
// differs from itself.
bool Value::operator==(const Value &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null:
        return true;
    case Kind::Text:
        return m_text == other.m_text;
    case Kind::Double:
        return m_double == other.m_double;
    // Long, Date and Currency all keep their content in m_long, and the kinds are known to match
    // by now, so comparing the raw integer is exact.
    default:
        return m_long == other.m_long;
    }
}

// Ignores case, as SQLite does for column names, and returns the first match or -1.
int TableDef::fieldIndex(const QString &fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace dao

namespace dao::detail {

void fail(int number, const QString &text)
{
    throw DaoError(number, text);
}

// The low byte of an extended SQLite code is the primary code, so the masks catch every variant of
// SQLITE_FULL and SQLITE_IOERR. An I/O error alone does not say why the call failed; the errno
// recorded by FileCallWatch does, and without such a record the answer is false.
bool refusedForRoom(int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    if ((rc & 0xff) != SQLITE_IOERR)
        return false;
    const FailedFileCall *call = FileCallWatch::failureOf(rc);
    return call && (call->error == ENOSPC || call->error == EDQUOT || call->error == EFBIG);
}

// Turns a SQLite result code into a DaoError. Every case ends in fail(), which throws, so no case
// falls into the next and the function does not return normally.
void failSqlite(sqlite3 *db, int rc, const QString &context)
{
    // The text is copied, and noRoom worked out, before recoverFromFailedWrite runs, since further
    // calls on the connection can replace SQLite's last error message. Without a connection the
    // generic text for the code has to do.
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString where = context.isEmpty() ? QString() : context + QStringLiteral(": ");
    const bool noRoom = refusedForRoom(rc);
    // A write the disk refused: the connection starts afresh, so that reads go on and a later
    // write succeeds once there is room.
    if (db && ((rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR))
        recoverFromFailedWrite(db);
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        // These comparisons use the whole rc and not its low byte, so the connection must report
        // extended result codes. With a plain SQLITE_CONSTRAINT none of the specific branches is
        // taken.
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            fail(Err::DuplicateKey,
                 where +
                     QStringLiteral(
                         "The changes were not made because they would create duplicate values "
                         "in an index that does not allow them (") +
                     message + QStringLiteral(")."));
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            fail(Err::RequiredNull,
                 where + QStringLiteral("A field that requires a value holds Null."));
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            // Our CHECK constraints are named "vn<number> <field>".
            const qsizetype at = message.indexOf(QStringLiteral("vn"));
            if (at >= 0) {
                // A message ending in "vn<number> First Name" gives the tail "<number> First
                // Name". The cut is made at the first blank, so the number parses and the field
                // name keeps its own blanks. These three errors name the field themselves and
                // leave out the context.
                const QString tail = message.mid(at + 2);
                const qsizetype blank = tail.indexOf(u' ');
                bool ok = false;
                const int number = tail.left(blank).toInt(&ok);
                const QString field = blank >= 0 ? tail.mid(blank + 1) : QString();
                if (ok && number == Err::ZeroLength)
                    fail(number, QStringLiteral("Field '") + field +
                                     QStringLiteral("' cannot be a zero-length string."));
                if (ok && number == Err::FieldTooSmall)
                    fail(number,
                         QStringLiteral("The field '") + field +
                             QStringLiteral("' is too small to accept the amount of data you "
                                            "attempted to add."));
                if (ok && number == Err::RequiredNull)
                    fail(number, QStringLiteral("Field '") + field +
                                     QStringLiteral("' cannot contain a Null value."));
            }
        }
        fail(Err::DuplicateKey, where + message);
    case SQLITE_FULL:
        fail(Err::DiskFull, where + QStringLiteral("Disk full (") + message + QStringLiteral(")."));
    case SQLITE_CORRUPT:
        fail(Err::Damaged,
             where + QStringLiteral("The database is damaged (") + message + QStringLiteral(")."));
    case SQLITE_NOTADB:
        fail(Err::NotDatabase, where + QStringLiteral("Unrecognized database format."));
    case SQLITE_CANTOPEN:
        fail(Err::NoPermission, where + QStringLiteral("The file cannot be opened (") + message +
                                    QStringLiteral(")."));
    case SQLITE_READONLY:
        fail(Err::ReadOnly,
             where + QStringLiteral("Cannot update. Database or object is read-only."));
    case SQLITE_PERM:
    case SQLITE_AUTH:
        fail(Err::NoPermission, where + message);
    case SQLITE_IOERR:
        // No room: a full disk, a quota, or a file-size limit (EFBIG).
        if (noRoom)
            fail(Err::DiskFull,
                 where + QStringLiteral("Disk full (") + message + QStringLiteral(")."));
        fail(Err::DiskIo,
             where + QStringLiteral("Disk or I/O error (") + message + QStringLiteral(")."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fail(Err::InUse,
             where + QStringLiteral("The database is in use (") + message + QStringLiteral(")."));
    case SQLITE_RANGE:
        fail(Err::TooFewParameters, where + QStringLiteral("Wrong number of parameters."));
    case SQLITE_MISMATCH:
        fail(Err::TypeConversion, where + QStringLiteral("Data type conversion error."));
    case SQLITE_TOOBIG:
        fail(Err::FieldTooSmall, where + message);
    case SQLITE_ERROR:
        // SQLite has no separate codes for unknown tables and columns, so its English message text
        // decides. An unknown column is reported as a missing parameter, because a name that
        // matches no column is taken for a parameter without a value.
        if (message.startsWith(QStringLiteral("no such table")))
            fail(Err::NoSuchTable, where + message);
        if (message.startsWith(QStringLiteral("no such column")))
            fail(Err::TooFewParameters, where + message);
        fail(Err::SyntaxError, where + message);
    default:
        fail(Err::DiskIo, where + message);
    }
}

// A double quote inside the name is doubled, as SQL requires: a"b becomes "a""b". Names have to
// pass through here before they are joined into SQL text.
QString quoteName(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// SQLite keeps index names in one namespace for the whole schema, so the table name in front lets
// two tables each have an index of the same name. The result is not quoted yet.
QString sqlIndexName(const QString &table, const QString &index)
{
    return table + u'.' + index;
}

// The text written here is what fieldTypeFromDeclared reads back to recover the field type, so a
// change in one needs the same change in the other. Text carries its size, as in TEXT(40).
QString declaredType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Boolean:
        return QStringLiteral("BIT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(field.size);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT");
    }
    return {};
}

// Recovers the field type from a declared column type. When it returns false, size is 0 and type
// is left untouched, so the caller must not read type then.
bool fieldTypeFromDeclared(const char *decl, FieldType *type, int *size)
{
    *size = 0;
    if (!decl || !*decl)
        return false;
    const QByteArray d = QByteArray(decl).trimmed().toUpper();
    static const struct
    {
        const char *name;
        FieldType type;
    } exact[] = {{"BIT", FieldType::Boolean},  {"SMALLINT", FieldType::Integer},
                 {"INTEGER", FieldType::Long}, {"CURRENCY", FieldType::Currency},
                 {"FLOAT", FieldType::Single}, {"DOUBLE", FieldType::Double},
                 {"DATE", FieldType::Date},    {"LONGTEXT", FieldType::Memo}};
    // Exact names go before the substring rules below, which would otherwise turn SMALLINT into
    // Long because it contains INT, and FLOAT into Double.
    for (const auto &e : exact) {
        if (d == e.name) {
            *type = e.type;
            return true;
        }
    }
    if (d.startsWith("TEXT(") && d.endsWith(')')) {
        bool ok = false;
        // For TEXT(40), eight characters long, this takes two characters from position 5, "40". A
        // size that is not a positive number falls through to the substring rules, where TEXT
        // makes the column a Memo with size 0.
        const int n = d.mid(5, d.size() - 6).trimmed().toInt(&ok);
        if (ok && n > 0) {
            *type = FieldType::Text;
            *size = n;
            return true;
        }
    }
    // Columns of other programs' files: by SQLite's affinity rules.
    if (d.contains("INT"))
        *type = FieldType::Long;
    else if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
        *type = FieldType::Memo;
    else if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        *type = FieldType::Double;
    else
        return false;
    // The order of the tests matters: FLOATING POINT contains INT and so counts as Long, just as
    // SQLite gives it integer affinity. VARCHAR(20) becomes a Memo with size 0, so its declared
    // length is not enforced.
    return true;
}

QString columnDefinition(const FieldDef &field)
{
    const QString q = quoteName(field.name);
    QString def = q + u' ' + declaredType(field);
    const bool text = field.type == FieldType::Text || field.type == FieldType::Memo;
    if (text)
        def += QStringLiteral(" COLLATE ") + QLatin1String(TextCollation);
    // The constraint name carries the error number and the field name, and failSqlite takes both
    // from SQLite's message when the check fails. Changing the "vn<number> <field>" form means
    // changing that parser as well.
    auto check = [&](int number, const QString &condition) {
        def += QStringLiteral(" CONSTRAINT ") +
               quoteName(QStringLiteral("vn") + QString::number(number) + u' ' + field.name) +
               QStringLiteral(" CHECK (") + condition + u')';
    };
    // Written as a named CHECK and not as NOT NULL, so that the failure message brings the
    // constraint name along and the error can name the field.
    if (field.required)
        check(Err::RequiredNull, q + QStringLiteral(" IS NOT NULL"));
    // A Null passes the length checks, because a CHECK whose condition is Null counts as met.
    // Whether Null is allowed is therefore decided by the required check alone.
    if (text && !field.allowZeroLength)
        check(Err::ZeroLength, QStringLiteral("length(") + q + QStringLiteral(") > 0"));
    if (field.type == FieldType::Text)
        check(Err::FieldTooSmall, QStringLiteral("length(") + q + QStringLiteral(") <= ") +
                                      QString::number(field.size));
    return def;
}

namespace {

// length(X) as SQLite defines it (characters of a text, bytes of a blob, characters of a
// number's text, Null for Null), except that a text is counted to its end and not to its first
// NUL character.
void lengthFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    sqlite3_value *value = args[0];
    switch (sqlite3_value_type(value)) {
    // Returning without setting a result makes the SQL function yield Null.
    case SQLITE_NULL:
        return;
    case SQLITE_BLOB:
        sqlite3_result_int64(context, sqlite3_value_bytes(value));
        return;
    default:
        break;
    }
    // The text is fetched before its byte count because this call may convert the value, as for a
    // number; the count then belongs to the converted UTF-8 text. For the two bytes C3 A9 the loop
    // below counts the first and skips the continuation byte, giving one character.
    const auto *text = sqlite3_value_text(value);
    const int bytes = sqlite3_value_bytes(value);
    sqlite3_int64 characters = 0;
    for (int i = 0; i < bytes; ++i)
        characters += (text[i] & 0xC0) != 0x80; // every byte that starts a UTF-8 sequence
    sqlite3_result_int64(context, characters);
}

} // namespace

// Replaces SQLite's built-in one-argument length on this connection, so it has to run for each
// connection that writes through the CHECK constraints. The built-in function would measure "ab",
// NUL, "cd" as 2 where this one gives 5. The innocuous flag keeps it usable inside CHECK
// constraints even where the schema is not trusted.
void registerLength(sqlite3 *db)
{
    const int rc = sqlite3_create_function_v2(db, "length", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              nullptr, lengthFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failSqlite(db, rc);
}

namespace {

[[noreturn]] void conversionError(const FieldDef &field)
{
    fail(Err::TypeConversion, QStringLiteral("Data type conversion error (field '") + field.name +
                                  QStringLiteral("')."));
}

[[noreturn]] void overflowError(const FieldDef &field)
{
    fail(Err::NumericOverflow,
         QStringLiteral("Numeric field overflow (field '") + field.name + QStringLiteral("')."));
}

// Rounds first and compares with the limits afterwards, so 32767.4 still fits an Integer field,
// while 32767.5 rounds to 32768 and overflows.
qint64 wholeNumber(const Value &value, const FieldDef &field, qint64 low, qint64 high)
{
    // Doubles are handled apart because toLongLong reports a huge number and a NaN alike as not
    // ok. Here 1e30 is an overflow and NaN a conversion error.
    if (value.kind() == Value::Kind::Double) {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            conversionError(field);
        const double r = std::nearbyint(d); // half to even under the default rounding mode
        if (r < double(low) || r > double(high))
            overflowError(field);
        return qint64(r);
    }
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        conversionError(field);
    if (n < low || n > high)
        overflowError(field);
    return n;
}

} // namespace

// Brings a value into the kind its field stores, or throws. Null passes unchanged for every type;
// whether the field accepts it is left to the column's required check.
Value convertForField(const Value &value, const FieldDef &field, bool checkLength)
{
    if (value.isNull())
        return value;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (value.kind() == Value::Kind::Text) {
            // The UTF-16 length is never smaller than the number of characters, so a text within
            // the limit by that cheap test needs no counting. An emoji outside the basic plane is
            // two units but one character and fits a field of size 1.
            if (checkLength && field.type == FieldType::Text &&
                value.toString().size() > field.size) {
                // Count characters, not UTF-16 units, as the stored check does.
                if (value.toString().toUcs4().size() > field.size)
                    fail(Err::FieldTooSmall,
                         QStringLiteral("The field '") + field.name +
                             QStringLiteral("' is too small to accept the amount of data you "
                                            "attempted to add."));
            }
            return value;
        }
        // Other kinds are turned into text and sent through once more, so their digits are held to
        // the field size too: 12345 is refused by a text field of size 3.
        return convertForField(Value(value.toString()), field, checkLength);
    }
    case FieldType::Currency: {
        bool ok = false;
        const Currency c = value.toCurrency(&ok);
        if (!ok) {
            // A text may fail because it is no number, so it is reported as a conversion error,
            // even when it is a number too large. For the other kinds the failure is reported as
            // an overflow.
            if (value.kind() == Value::Kind::Text)
                conversionError(field);
            overflowError(field);
        }
        return Value(c);
    }
    case FieldType::Date: {
        bool ok = false;
        const int day = value.toDay(&ok);
        if (!ok)
            conversionError(field);
        return Value::fromDay(day);
    }
    case FieldType::Boolean:
        if (value.kind() == Value::Kind::Text) {
            bool ok = false;
            // Called for its ok flag alone: a text must be a number, so "0" gives false and "-1"
            // true, but the word "True" is refused. A nonzero number of any size, such as 0.5,
            // counts as true.
            value.toDouble(&ok);
            if (!ok)
                conversionError(field);
        }
        return Value::fromBool(value.toDouble() != 0.0);
    case FieldType::Integer:
        return Value(wholeNumber(value, field, -32768, 32767));
    case FieldType::Long:
        return Value(wholeNumber(value, field, std::numeric_limits<qint32>::min(),
                                 std::numeric_limits<qint32>::max()));
    case FieldType::Single:
    case FieldType::Double: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            conversionError(field);
        if (field.type == FieldType::Single) {
            // Infinities pass, and just finite numbers beyond the float range are refused. The
            // cast to float and back then drops the digits a Single cannot hold, so 0.1 becomes
            // about 0.100000001490116.
            if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
                overflowError(field);
            return Value(double(float(d)));
        }
        return Value(d);
    }
    }
    return value;
}

namespace {

// The length a text is bound with. SQLite keeps the terminator of a text bound with length -1, so
// CHECK constraints and functions that read it need not copy it once more to add one. A text
// holding a NUL character needs its length.
int textLength(const QByteArray &utf8)
{
    return utf8.contains('\0') ? int(utf8.size()) : -1;
}

} // namespace

// Binds text without a copy by SQLite. The buffer in utf8 must stay alive and unchanged until the
// parameter is bound again or the statement is finalized. For other kinds utf8 is not touched.
void bindValue(sqlite3_stmt *stmt, int index, const Value &value, QByteArray &utf8)
{
    if (value.kind() != Value::Kind::Text) {
        bindValue(stmt, index, value);
        return;
    }
    // The new text is bound from a local array first and moved into utf8 afterwards, because the
    // old bytes must live as long as the parameter points to them. Moving a QByteArray hands over
    // its storage, so the bound pointer stays valid.
    QByteArray text = value.toString().toUtf8();
    const int rc =
        sqlite3_bind_text(stmt, index, text.constData(), textLength(text), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        failSqlite(sqlite3_db_handle(stmt), rc); // the parameter keeps its text: utf8 stays
    utf8 = std::move(text); // the same bytes, now kept; the text bound before goes
}

void bindValue(sqlite3_stmt *stmt, int index, const Value &value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case Value::Kind::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        // The array dies at the end of this block, so SQLite is told to make its own copy.
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), textLength(utf8), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Long:
    case Value::Kind::Date:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case Value::Kind::Currency:
        // The raw scaled integer is stored, which keeps the fraction; toLongLong would round the
        // amount to whole units. numberValue reverses this with fromRaw.
        rc = sqlite3_bind_int64(stmt, index, value.toCurrency().raw());
        break;
    case Value::Kind::Double:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    }
    if (rc != SQLITE_OK)
        failSqlite(sqlite3_db_handle(stmt), rc);
}

// Binds a row's value and skips the SQLite call when the parameter already holds it, since
// bindings survive sqlite3_reset. This works as long as bound belongs to this one parameter and
// nothing else rebinds or clears it.
void bindField(sqlite3_stmt *stmt, int index, const Value &value, const FieldDef &field,
               BoundParam &bound)
{
    // The kinds a field stores as they are, bound without a converted copy; a text of ASCII
    // characters made UTF-8 in the buffer the last row left.
    int rc = SQLITE_OK;
    const Value::Kind kind = value.kind();
    const auto number = [&](qint64 n) {
        // Currency and Date share this memory because both are bound as plain 64-bit integers, so
        // an equal number means an equal binding whichever of the two it came from.
        if (bound.kind == BoundParam::Number && bound.number == n)
            return SQLITE_OK;
        bound.kind = BoundParam::Number;
        bound.number = n;
        return sqlite3_bind_int64(stmt, index, n);
    };
    if (kind == Value::Kind::Null) {
        if (bound.kind == BoundParam::Null)
            return;
        bound.kind = BoundParam::Null;
        rc = sqlite3_bind_null(stmt, index);
    } else if (kind == Value::Kind::Currency && field.type == FieldType::Currency) {
        rc = number(value.toCurrency().raw());
    } else if (kind == Value::Kind::Date && field.type == FieldType::Date) {
        rc = number(value.toLongLong());
    } else if (kind == Value::Kind::Text &&
               (field.type == FieldType::Text || field.type == FieldType::Memo)) {
        const QString &text = value.toString();
        // The result is dropped: the call matters for the exception it throws. It returns normally
        // when the text has more UTF-16 units than the limit but not more characters.
        if (field.type == FieldType::Text && text.size() > field.size)
            convertForField(value, field, true); // refuses a text longer than the field
        const qsizetype n = text.size();
        const QChar *in = text.constData();
        QByteArray &utf8 = bound.utf8;
        if (bound.kind == BoundParam::Text && utf8.size() == n &&
            std::equal(in, in + n, utf8.constData(),
                       [](QChar c, char b) { return c.unicode() == static_cast<uchar>(b); }))
            return; // the same ASCII text
        // The memory is given up before the buffer is overwritten, so a failure further on cannot
        // leave it claiming a text the parameter does not hold.
        bound.kind = BoundParam::Unknown;
        utf8.resize(n);
        char *out = utf8.data();
        qsizetype i = 0;
        for (; i < n && in[i].unicode() < 0x80; ++i)
            out[i] = char(in[i].unicode());
        // The loop stopped at a non-ASCII character, so the whole text is encoded anew and the
        // kind stays Unknown. The comparison above matches one UTF-16 unit to one byte: with the
        // bytes C3 A9 of "é" remembered as Text, the two characters U+00C3 U+00A9 would wrongly
        // count as the same.
        if (i < n)
            utf8 = text.toUtf8();
        else
            bound.kind = BoundParam::Text;
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), textLength(utf8), SQLITE_STATIC);
    } else {
        // Values that need converting or a range check come here, including a Long for a Long
        // field. What gets bound is not remembered, so the next row binds again.
        bound.kind = BoundParam::Unknown;
        bindValue(stmt, index, convertForField(value, field, true), bound.utf8);
        return;
    }
    if (rc != SQLITE_OK) {
        // The number and Null branches note the new content before binding, so a failed bind has
        // to withdraw that note.
        bound.kind = BoundParam::Unknown;
        failSqlite(sqlite3_db_handle(stmt), rc);
    }
}

// Builds a Value from a number read from the database, the counterpart of the binding functions.
// Untyped columns keep the storage kind; typed ones follow the field type.
Value numberValue(Cell::Kind kind, qint64 i, double d, FieldType type, bool typed)
{
    const bool whole = kind == Cell::Int;
    if (!typed)
        return whole ? Value(i) : Value(d);
    switch (type) {
    case FieldType::Currency:
        // An integer in a currency column is the raw scaled amount, as bindValue stores it,
        // whereas a floating-point number there is taken as whole units with a fraction.
        return whole ? Value(Currency::fromRaw(i)) : Value(Value(d).toCurrency());
    case FieldType::Date:
        return Value::fromDay(whole ? int(i) : int(std::floor(d)));
    case FieldType::Boolean:
    case FieldType::Integer:
    case FieldType::Long:
        // A fraction in an integer column is rounded half to even, so 2.5 reads as 2. A number
        // beyond the qint64 range reads as 0, because the ok flag is not asked for.
        return whole ? Value(i) : Value(Value(d).toLongLong());
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // For these types i is not looked at, so the caller has to supply the number in d even when
    // kind is Cell::Int.
    return Value(d);
}

} // namespace dao::detail
