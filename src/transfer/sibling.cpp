// The import of a related product's transaction database, and its undo.
#include "transfer/sibling.h"

#include "app/state.h"
#include "common/listtext.h"
#include "common/typedinput.h"
#include "db/commondb.h"
#include "db/filecommands.h"
#include "db/mainformhost.h"
#include "db/module1.h"
#include "db/module2.h"
#include "db/state.h"
#include "platform/busy.h"
#include "platform/currencytext.h"
#include "platform/daynum.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "platform/textfile.h"
#include "transfer/state.h"
#include "transfer/undo.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace SiblingDb {
namespace {

// "<path> could not be read as a Tessaline database" (or Holdarin, by the command), then ": " and
// the detail when there is one, and a full stop: the file was chosen as the related product's.
QString unreadable(const QString &path, const QString &detail = QString())
{
    const bool holdarin = FuncMode == Mode::CnvHDWin || FuncMode == Mode::UndoHDTran;
    return path + QStringLiteral(" could not be read as a ") +
           (holdarin ? QStringLiteral("Holdarin") : QStringLiteral("Tessaline")) +
           QStringLiteral(" database") +
           (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail) + QLatin1Char('.');
}
// The sizes of NameInfo's Account to Phone (positions 3 to 12).
constexpr int FieldSizes[] = {15, 11, 20, 20, 20, 20, 2, 10, 20, 12};

// A portfolio ID as the program stores them: one to three characters, no blank inside, no
// apostrophe and no control character. Empty when the text is none.
QString checkedId(const QString &text, QString *why)
{
    const QString id = text.trimmed().toUpper();
    if (id.isEmpty() || id.size() > 3) {
        *why = QStringLiteral("portfolio ID '%1' is empty or longer than 3 characters").arg(text);
        return QString();
    }
    for (QChar ch : id) {
        if (ch.isSpace() || ch == u'\'' || ch.category() == QChar::Other_Control) {
            *why = QStringLiteral("portfolio ID '%1' holds a blank, an apostrophe or a control "
                                  "character")
                       .arg(text);
            return QString();
        }
    }
    return id;
}

std::optional<QString> memoOf(const dao::Value &value)
{
    if (value.isNull())
        return std::nullopt;
    return Common::BlankCtrlChars(value.toString());
}

// An amount as the database keeps it. Text (the reader program prints numbers so) is taken as
// the exact decimal it spells, never through a double, which keeps only about 16 digits.
std::optional<Currency> amountOf(const dao::Value &value)
{
    bool ok = false;
    const Currency amount = value.kind() == dao::Value::Kind::Text
                                ? CurrencyText::fromNumber(value.toString(), &ok)
                                : value.toCurrency(&ok);
    return ok ? std::optional<Currency>(amount) : std::nullopt;
}

std::optional<int> dayOf(const dao::Value &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (value.isNull() || !ok || !std::isfinite(number) || number != std::floor(number) ||
        std::fabs(number) > 1e7)
        return std::nullopt;
    const QDate date = DayNum::toDate(int(number));
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return int(number);
}

// The rank of each distinct text of `texts` in list order; texts that compare equal share one.
QHash<QString, int> listRanks(std::vector<QString> texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return Common::compareListText(a, b) < 0; });
    QHash<QString, int> ranks;
    int rank = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i == 0 || Common::compareListText(texts[i - 1], texts[i]) != 0)
            ++rank;
        ranks.insert(texts[i], rank);
    }
    return ranks;
}

// The key a transaction is sorted by: its ID's and type's ranks, its day and its place in the
// source.
struct SortKey
{
    int id;
    int day;
    int type;
    size_t at;
};

// Sorts the transactions by ID, date and type, keeping the source's order among equals. The IDs
// and types are few: each is ranked once, and the rows are sorted by whole numbers. The rows are
// then moved into their places along the cycles of the order, with no second array of them.
void sortTransactions(std::deque<TranRecord> &trans)
{
    QSet<QString> ids;
    QSet<QString> types;
    for (const TranRecord &t : trans) {
        ids.insert(t.id);
        types.insert(t.type);
    }
    const QHash<QString, int> idRank = listRanks({ids.cbegin(), ids.cend()});
    const QHash<QString, int> typeRank = listRanks({types.cbegin(), types.cend()});
    std::vector<SortKey> keys;
    keys.reserve(trans.size());
    for (size_t i = 0; i < trans.size(); ++i)
        keys.push_back({idRank.value(trans[i].id), trans[i].day, typeRank.value(trans[i].type), i});
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) {
        return std::tie(a.id, a.day, a.type, a.at) < std::tie(b.id, b.day, b.type, b.at);
    });
    // keys[i].at: the row that belongs at i; a placed row's key points at itself.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].at == i)
            continue;
        TranRecord held = std::move(trans[i]);
        size_t to = i;
        while (keys[to].at != i) {
            const size_t from = keys[to].at;
            trans[to] = std::move(trans[from]);
            keys[to].at = to;
            to = from;
        }
        trans[to] = std::move(held);
        keys[to].at = to;
    }
}

// What the heap takes for a request of `bytes`: glibc's allocator adds 8 bytes of its own and
// hands out 16-byte steps of at least 32.
qint64 heapBlock(qint64 bytes)
{
    return std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// A text's heap block (a 16-byte header, its characters and a terminator); none for an empty or
// null text, which shares a static one. By capacity, which may be more than the text's length.
qint64 heldText(const QString &text)
{
    return text.capacity() > 0 ? heapBlock(16 + 2 * (qint64(text.capacity()) + 1)) : 0;
}

// A record in a deque with its share of the deque: the deque's blocks are 512 bytes, so for a
// record of 40 to 128 bytes a block holds at least four, and the block's unused end, its heap
// header and its pointer in the deque's map (with the map's growth) come to under half a record
// each.
template <class Record> constexpr qint64 heldSlot()
{
    static_assert(sizeof(Record) >= 40 && sizeof(Record) <= 128);
    return qint64(sizeof(Record)) + qint64(sizeof(Record)) / 2;
}

// The rows of a source as they are taken, and what they hold in memory, counted as they come:
// each record in its deque, each text's heap block, and for a transaction its sort key and its
// place in the undo's list. IDs and types are held once each (a source has few). The reading
// stops when the count passes the cap, before memory runs short.
class SourceRows
{
public:
    explicit SourceRows(qint64 cap) : m_cap(cap) {}

    // A PortfolioID row (`rs`, its values in column order; `row` counts from 1) into the source;
    // false when the rows now hold more than the cap.
    bool portfolio(const dao::Value *rs, int row)
    {
        QString why;
        PfRecord pf;
        pf.sourceId = rs[0].toString();
        pf.id = checkedId(pf.sourceId, &why);
        if (pf.id.isEmpty()) {
            reject(QStringLiteral("PortfolioID"), row, why);
            return true;
        }
        // Names and address fields are shown on one line and written into transfer files:
        // their control characters are blanked, as the memos' are.
        const QString name = Common::BlankCtrlChars(rs[2].toString());
        pf.name = (name.trimmed().isEmpty() ? pf.id : name).left(30);
        pf.fields.reserve(10);
        for (int i = 0; i < 10; ++i) {
            const dao::Value &value = rs[3 + i];
            pf.fields << (value.isNull()
                              ? QString()
                              : Common::BlankCtrlChars(value.toString()).left(FieldSizes[i]));
        }
        pf.memo = memoOf(rs[17]);
        qint64 bytes = heldSlot<PfRecord>() + heldText(pf.sourceId) + heldText(pf.id) +
                       heldText(pf.name) + heldText(pf.memo.value_or(QString())) +
                       heapBlock(16 + qint64(sizeof(QString)) * pf.fields.capacity());
        for (const QString &field : pf.fields)
            bytes += heldText(field);
        m_source.portfolios.push_back(std::move(pf));
        return hold(bytes);
    }

    // A Portf row into the source (unsorted); false when the rows now hold more than the cap.
    bool transaction(const dao::Value *rs, int row)
    {
        QString why;
        TranRecord t;
        t.id = checkedId(rs[0].toString(), &why);
        const std::optional<int> day = dayOf(rs[1]);
        const QString type = rs[2].toString().trimmed().toUpper();
        const std::optional<Currency> amount = amountOf(rs[3]);
        const std::optional<Currency> tax = amountOf(rs[4]);
        if (t.id.isEmpty()) {
        } else if (!day) {
            why = QStringLiteral("the date is not a day");
        } else if (type.size() != 1 || !QStringLiteral("BDWFT").contains(type)) {
            why = QStringLiteral("type '%1' is none of B, D, W, F, T").arg(type);
        } else if (!amount || !tax) {
            why = QStringLiteral("an amount is not a number the database can hold");
        }
        if (!why.isEmpty()) {
            reject(QStringLiteral("Portf"), row, why);
            return true;
        }
        qint64 bytes = 0;
        t.id = shared(t.id, &bytes);
        t.type = shared(type, &bytes);
        t.day = *day;
        t.amount = *amount;
        t.tax = *tax;
        t.memo = memoOf(rs[5]);
        bytes += heldSlot<TranRecord>() + qint64(sizeof(SortKey) + sizeof(void *)) +
                 heldText(t.memo.value_or(QString()));
        m_source.trans.push_back(std::move(t));
        return hold(bytes);
    }

    // A row left out, with what was wrong with it.
    void reject(const QString &table, int row, const QString &why)
    {
        if (m_source.rejected++ == 0)
            m_source.firstRejected = QStringLiteral("%1 row %2: %3").arg(table).arg(row).arg(why);
    }

    Source take() { return std::move(m_source); }

private:
    bool hold(qint64 bytes)
    {
        m_source.heldBytes += bytes;
        return m_source.heldBytes <= m_cap;
    }
    // The one copy of `text` the rows share; a new one is counted in *bytes.
    QString shared(const QString &text, qint64 *bytes)
    {
        const auto known = m_texts.constFind(text);
        if (known != m_texts.cend())
            return *known;
        // The hash's entry for it, with room for the hash's growth.
        *bytes += heldText(text) + heapBlock(3 * qint64(sizeof(QString)) + 16);
        return *m_texts.insert(text);
    }

    Source m_source;
    QSet<QString> m_texts;
    qint64 m_cap;
};

// The columns the import reads, by position: a name the table must give the column, or what
// the column holds.
struct Needed
{
    int position;
    const char *name;
    const char *holds;
};
constexpr Needed PfColumns[] = {{0, nullptr, "the portfolio ID"},
                                {2, nullptr, "the name"},
                                {3, nullptr, "the account"},
                                {12, nullptr, "the phone"},
                                {17, nullptr, "the memo"}};
constexpr Needed TranColumns[] = {{0, "PF ID", nullptr},          {1, "Date", nullptr},
                                  {2, "Type", nullptr},           {3, nullptr, "the amount"},
                                  {4, nullptr, "the tax amount"}, {5, nullptr, "the memo"}};

// The refusal's detail for a file without one of the two tables the import reads.
QString noTable(const QString &tableName)
{
    return QStringLiteral("it has no table %1").arg(tableName);
}

// Empty when the table has every column the import reads; else what is missing.
template <size_t N>
QString missingColumn(const QString &tableName, const QStringList &names, const Needed (&needed)[N])
{
    for (const Needed &n : needed) {
        const bool present = n.position < names.size() &&
                             (!n.name || names[n.position].trimmed().compare(
                                             QLatin1String(n.name), Qt::CaseInsensitive) == 0);
        if (present)
            continue;
        const QString column = n.name ? QStringLiteral("\"%1\"").arg(QLatin1String(n.name))
                                      : QStringLiteral("for %1 (column %2)")
                                            .arg(QLatin1String(n.holds))
                                            .arg(n.position + 1);
        return QStringLiteral("its table %1 has no column %2").arg(tableName, column);
    }
    return QString();
}

// The reader program of the original platform's files and the caps on what it hands back: its
// time, the bytes it prints, the columns of a table (the format's own limit) and the rows of a
// table; and the cap on the memory the rows taken hold (SourceRows), which bounds what a reading
// takes whatever the reader prints: the rows, plus the line being read.
constexpr qint64 ReaderCapBytes = qint64(512) << 20;
constexpr int ReaderColumnCap = 255;
constexpr int ReaderRowCap = 1000000;
constexpr qint64 HeldCapBytes = qint64(256) << 20;
// A line holds at most the column cap's values, each under 64 KB with every byte escaped.
constexpr qsizetype ReaderLineCap = qsizetype(ReaderColumnCap) * (qsizetype(128) << 10);
QString readerProgram;
int readerLimitMs = 120000;
qint64 readerCapBytes = ReaderCapBytes;
int readerRowCap = ReaderRowCap;
qint64 heldCap = HeldCapBytes;

// The message of a reading stopped at a cap on the bytes read or held.
QString tooMuchText(const QString &path, qint64 capBytes)
{
    return unreadable(path, QStringLiteral("it holds more than %1 MB of data").arg(capBytes >> 20));
}

// What a table passing the caps on its columns or rows is refused with.
QString tooManyColumns(const QString &tableName)
{
    return QStringLiteral("its table %1 has more than %2 columns")
        .arg(tableName)
        .arg(ReaderColumnCap);
}
QString tooManyRows(const QString &tableName)
{
    return QStringLiteral("its table %1 has more than %2 rows").arg(tableName).arg(readerRowCap);
}

// A source of the SQLite kind, read row by row under the caps the reader program's output is
// read under: a table's columns and rows, and the memory the rows taken hold. Only the columns
// the import reads are taken from a row, and no table is held whole (a file of 2,000 columns and
// 10,000 rows, read whole before the caps, took 1.3 GB).
std::optional<Source> sqliteSource(const QString &path, QString &why)
{
    SourceRows rows(heldCap);
    QString refusal;
    try {
        dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
        for (const bool portfolios : {true, false}) {
            const QString name =
                portfolios ? QStringLiteral("PortfolioID") : QStringLiteral("Portf");
            if (!db.hasTable(name)) {
                why = unreadable(path, noTable(name));
                return std::nullopt;
            }
            QStringList names;
            for (const dao::FieldDef &field : db.tableDef(name).fields)
                names << field.name;
            if (names.size() > ReaderColumnCap)
                refusal = unreadable(path, tooManyColumns(name));
            const QString missing = portfolios ? missingColumn(name, names, PfColumns)
                                               : missingColumn(name, names, TranColumns);
            if (refusal.isEmpty() && !missing.isEmpty())
                refusal = unreadable(path, missing);
            // The import reads PortfolioID's first 18 columns and Portf's first 6.
            std::vector<dao::Value> values(portfolios ? 18 : 6);
            int row = 0;
            const auto take = [&](const dao::Recordset &rs) {
                if (!refusal.isEmpty())
                    return false;
                if (++row > readerRowCap) {
                    refusal = unreadable(path, tooManyRows(name));
                    return false;
                }
                for (size_t c = 0; c < values.size(); ++c)
                    values[c] = rs.field(int(c));
                if (!(portfolios ? rows.portfolio(values.data(), row)
                                 : rows.transaction(values.data(), row)))
                    refusal = tooMuchText(path, heldCap);
                return false; // nothing is kept in the snapshot itself
            };
            if (refusal.isEmpty())
                db.openSnapshot(QStringLiteral("SELECT * FROM [%1]").arg(name), {}, take);
            if (!refusal.isEmpty()) {
                why = refusal;
                return std::nullopt;
            }
        }
        db.close();
    } catch (const dao::DaoError &) {
        why = unreadable(path);
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        // One value of the file larger than the memory left (SQLite holds up to 1 GB in one).
        why = tooMuchText(path, heldCap);
        return std::nullopt;
    }
    return rows.take();
}

QString readerPath()
{
    return readerProgram.isEmpty()
               ? QDir(QCoreApplication::applicationDirPath()).filePath("varnolt-mdbread")
               : readerProgram;
}

// A file of the original platform's database engine, told by its first bytes.
bool isJetFile(QFile &file)
{
    const QByteArray head = file.read(19);
    return head.size() == 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
           (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

QString unescaped(QByteArrayView text)
{
    if (!text.contains('\\'))
        return QString::fromUtf8(text);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return QString::fromUtf8(out);
}

// A value as the reader printed it. A `day` (the date column of Portf) holds a double when its
// text is one; every other value, the amounts too, is the text (amountOf takes the amounts'
// decimals exactly).
dao::Value readerValue(bool day, QByteArrayView text)
{
    if (text == "\\N")
        return dao::Value();
    if (day) {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return dao::Value(value);
    }
    return dao::Value(unescaped(text));
}

// Splits `line` at its tabs into `cells`; false when it has more than `most`.
bool splitCells(QByteArrayView line, qsizetype most, std::vector<QByteArrayView> &cells)
{
    cells.clear();
    qsizetype from = 0;
    for (;;) {
        if (qsizetype(cells.size()) == most)
            return false;
        const auto *tab = static_cast<const char *>(
            std::memchr(line.data() + from, '\t', size_t(line.size() - from)));
        const qsizetype end = tab ? qsizetype(tab - line.data()) : line.size();
        cells.push_back(line.sliced(from, end - from));
        if (!tab)
            return true;
        from = end + 1;
    }
}

// Makes the program non-dumpable while it lives: no process of the same user (the reader
// program among them) may read this program's memory or attach to it.
class NotDumpable
{
public:
    NotDumpable()
    {
#if defined(__linux__)
        was = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
    }
    ~NotDumpable()
    {
#if defined(__linux__)
        if (was > 0)
            prctl(PR_SET_DUMPABLE, was, 0, 0, 0);
#endif
    }
    NotDumpable(const NotDumpable &) = delete;
    NotDumpable &operator=(const NotDumpable &) = delete;

private:
    int was = 0;
};

// The reader's lines, taken one at a time as they arrive: "T <table> <columns>", "C <names>",
// "W <warnings>" before a row that holds a value the reader could not read whole, "R <values>",
// "E"; or "P" alone (a protected file); "M <table>" where the file has no such table. Each row goes
// into the source at once; a row after "W" is left out, with the reader's warnings as its reason.
class ReaderLines
{
public:
    explicit ReaderLines(const QString &path) : path(path), rows(heldCap) {}

    // Takes one line (without its line end); false when the reading must stop, with `why` set.
    bool take(QByteArrayView line)
    {
        if (line.isEmpty())
            return true;
        if (ended || protectedFile)
            return outOfShape();
        if (line == "P" && !started) {
            protectedFile = true;
            return true;
        }
        started = true;
        if (line == "E" && (!table || named) && damage.isNull()) {
            ended = true;
            return true;
        }
        if (line.startsWith("T ") && (!table || named) && damage.isNull())
            return startTable(line.sliced(2));
        if (line.startsWith("C ") && table && !named)
            return nameColumns(line.sliced(2));
        if (line.startsWith("W ") && table && named && damage.isNull()) {
            damage = shownWarning(line.sliced(2));
            return true;
        }
        if (line.startsWith("R ") && table && named)
            return takeRow(line.sliced(2));
        if (line.startsWith("M ") && (!table || named) && damage.isNull())
            return refuse(noTable(QString::fromUtf8(line.sliced(2))));
        return outOfShape();
    }

    // After the reader ended with `code`: the source, or nothing with `why` set.
    std::optional<Source> finish(bool normalExit, int code)
    {
        if (why.isEmpty() && normalExit && code == 3 && protectedFile)
            why = path + QStringLiteral(" is protected by a password or encrypted, so it cannot "
                                        "be read. Remove the protection in the program it "
                                        "belongs to, then import it again.");
        if (why.isEmpty() && (!normalExit || code != 0 || !ended || seen != 3))
            outOfShape();
        if (!why.isEmpty())
            return std::nullopt;
        return rows.take();
    }

    // The reading stops: the reader printed, or its rows hold, more than the cap allows.
    bool tooMuch(qint64 capBytes)
    {
        if (why.isEmpty())
            why = tooMuchText(path, capBytes);
        return false;
    }
    bool failed() const { return !why.isEmpty(); }
    QString message() const { return why; }

    // The reading stops: output out of shape, or the reader took too long.
    bool outOfShape()
    {
        if (why.isEmpty())
            why = unreadable(path);
        return false;
    }

private:
    bool refuse(const QString &what)
    {
        if (why.isEmpty())
            why = unreadable(path, what);
        return false;
    }

    bool startTable(QByteArrayView rest)
    {
        const qsizetype blank = rest.lastIndexOf(' ');
        if (blank <= 0)
            return outOfShape();
        const QByteArrayView name = rest.first(blank);
        const QByteArrayView count = rest.sliced(blank + 1);
        int columns = 0;
        const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), columns);
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && end == count.data() + count.size() && columns > ReaderColumnCap))
            return refuse(tooManyColumns(QString::fromUtf8(name)));
        if (ec != std::errc() || end != count.data() + count.size() || columns < 1)
            return outOfShape();
        // Each of the two tables once.
        const int bit = name == "PortfolioID" ? 1 : name == "Portf" ? 2 : 0;
        if (bit == 0 || (seen & bit) != 0)
            return outOfShape();
        seen |= bit;
        table = bit;
        tableName = QString::fromUtf8(name);
        columnCount = columns;
        rowCount = 0;
        named = false;
        return true;
    }

    bool nameColumns(QByteArrayView line)
    {
        if (!splitCells(line, columnCount, cells) || qsizetype(cells.size()) != columnCount)
            return outOfShape();
        QStringList names;
        for (const QByteArrayView cell : cells)
            names << unescaped(cell);
        const QString missing = table == 1 ? missingColumn(tableName, names, PfColumns)
                                           : missingColumn(tableName, names, TranColumns);
        if (!missing.isEmpty())
            return refuse(missing);
        // The columns the import reads: PortfolioID's first 18, Portf's first 6.
        values.assign(size_t(table == 1 ? 18 : 6), dao::Value());
        named = true;
        return true;
    }

    bool takeRow(QByteArrayView line)
    {
        if (!splitCells(line, columnCount, cells) || qsizetype(cells.size()) != columnCount)
            return outOfShape();
        if (++rowCount > readerRowCap)
            return refuse(tooManyRows(tableName));
        if (!damage.isNull()) {
            rows.reject(tableName, rowCount,
                        QStringLiteral("a value is damaged in the file (%1)").arg(damage));
            damage = QString();
            return true;
        }
        for (size_t c = 0; c < values.size(); ++c)
            values[c] = readerValue(table == 2 && c == 1, cells[c]);
        const bool within = table == 1 ? rows.portfolio(values.data(), rowCount)
                                       : rows.transaction(values.data(), rowCount);
        return within || tooMuch(heldCap);
    }

    // The reader's warnings as a reason: one line, no control character, at most 200
    // characters (the text comes from the file's reading and could be anything).
    static QString shownWarning(QByteArrayView text)
    {
        return Common::BlankCtrlChars(unescaped(text.first(std::min<qsizetype>(text.size(), 400))))
            .left(200)
            .trimmed();
    }

    const QString path;
    QString why;
    SourceRows rows;
    QString damage; // the warnings of the row to come; null when none
    int seen = 0;   // the tables begun: 1 PortfolioID, 2 Portf
    int table = 0;  // the table whose lines come
    QString tableName;
    int columnCount = 0;
    int rowCount = 0;
    bool named = false;
    bool started = false;
    bool ended = false;
    bool protectedFile = false;
    std::vector<QByteArrayView> cells;
    std::vector<dao::Value> values;
};

// Runs in the reader's process between its start and the program it becomes: every descriptor
// but the standard three is closed when that program starts, so the reader holds none of this
// program's files, sockets or pipes (it could read any it held). Only calls that are safe
// there: no allocation, no lock.
void closeOthersAtExec()
{
#if defined(__linux__)
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    rlimit most{};
    const rlim_t end = ::getrlimit(RLIMIT_NOFILE, &most) == 0 && most.rlim_cur != RLIM_INFINITY
                           ? std::min<rlim_t>(most.rlim_cur, 1 << 20)
                           : 1 << 16;
    for (int fd = 3; rlim_t(fd) < end; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// A source of the original platform's kind, through the reader program. The reader's output is
// read as it comes, line by line; the reading stops, the reader killed, at the first line out of
// its place, a missing column or a cap passed; nothing is kept of it but the rows taken.
std::optional<Source> jetSource(const QString &path, QString &why)
{
    const NotDumpable notDumpable;
    ReaderLines lines(path);
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setChildProcessModifier(closeOthersAtExec);
    reader.start(readerPath(), {path}, QIODevice::ReadOnly);
    if (!reader.waitForStarted(readerLimitMs)) {
        why = unreadable(path);
        return std::nullopt;
    }
    QByteArray pending;     // the start of a line whose end has not come yet
    qsizetype searched = 0; // the bytes of `pending` known to hold no line end
    qint64 total = 0;
    QElapsedTimer clock;
    clock.start();
    // Takes the whole lines of `pending`; false when the reading must stop.
    const auto takeLines = [&lines, &pending, &searched](bool last) {
        qsizetype from = 0;
        while (const auto *newline = static_cast<const char *>(std::memchr(
                   pending.constData() + searched, '\n', size_t(pending.size() - searched)))) {
            const qsizetype end = qsizetype(newline - pending.constData());
            if (!lines.take(QByteArrayView(pending.constData() + from, end - from)))
                return false;
            from = searched = end + 1;
        }
        pending.remove(0, from);
        searched = pending.size();
        if (last && !pending.isEmpty())
            return lines.take(pending);
        return pending.size() <= ReaderLineCap || lines.outOfShape();
    };
    for (;;) {
        const bool running = reader.state() != QProcess::NotRunning;
        if (running)
            reader.waitForReadyRead(
                int(std::clamp<qint64>(readerLimitMs - clock.elapsed(), 0, 200)));
        const QByteArray chunk = reader.readAllStandardOutput();
        total += chunk.size();
        if (total > readerCapBytes)
            lines.tooMuch(readerCapBytes);
        pending += chunk;
        if (lines.failed() || !takeLines(!running) ||
            (running && clock.elapsed() >= readerLimitMs)) {
            reader.kill();
            reader.waitForFinished();
            lines.outOfShape();
            why = lines.message();
            return std::nullopt;
        }
        if (!running)
            break;
    }
    std::optional<Source> source =
        lines.finish(reader.exitStatus() == QProcess::NormalExit, reader.exitCode());
    if (!source)
        why = lines.message();
    return source;
}

// The source, or nothing after telling the user why it cannot serve.
std::optional<Source> sourceOrMessage(const QString &path)
{
    if (FileCopy::sameFile(path, CurDbPath)) {
        Messages::show(path + QStringLiteral(" is the database that is open; it cannot be its own "
                                             "source."),
                       Messages::OkOnly, Messages::Exclamation);
        return std::nullopt;
    }
    QString why;
    std::optional<Source> source = readSource(path, &why);
    if (!source)
        Messages::show(why, Messages::OkOnly, Messages::Exclamation);
    return source;
}

void tellRejected(const Source &source)
{
    if (source.rejected == 0)
        return;
    Messages::show(QStringLiteral("%1 rows of the database selected could not be taken and were "
                                  "left out; the first is %2.")
                       .arg(source.rejected)
                       .arg(source.firstRejected),
                   Messages::OkOnly, Messages::Exclamation);
}

void addPortfolio(const PfRecord &pf)
{
    NameInfoTbl.addNew();
    try {
        NameInfoTbl.setField(0, pf.id);
        NameInfoTbl.setField(1, QStringLiteral("P"));
        NameInfoTbl.setField(2, pf.name);
        for (int i = 0; i < 10; ++i)
            NameInfoTbl.setField(3 + i, pf.fields[i].isNull() ? dao::Value() : pf.fields[i]);
        NameInfoTbl.setField(13, QStringLiteral("N"));
        if (pf.memo)
            NameInfoTbl.setField(14, *pf.memo);
        NameInfoTbl.update();
    } catch (const dao::DaoError &) {
        NameInfoTbl.cancelUpdate();
        throw;
    }
}

void addTransaction(const TranRecord &t)
{
    StagedRow row{-1, t.id, t.day, t.type, {}, t.memo ? dao::Value(*t.memo) : dao::Value()};
    row.setCashAmounts(t.amount, t.tax);
    PortfTbl.addRow(row.portfValues());
}

ProgressGauge *mainGauge()
{
    return MainForm ? MainForm->gauge1() : nullptr;
}
} // namespace

std::optional<Source> readSource(const QString &path, QString *why)
{
    QString message;
    std::optional<Source> source;
    QFile file;
    bool notRegular = false;
    if (!TextFile::openRegular(file, path, nullptr, &notRegular) && notRegular) {
        message =
            unreadable(path, QStringLiteral("it is not a regular file (a folder, a device or a "
                                            "pipe)"));
    } else {
        const bool jet = file.isOpen() && isJetFile(file);
        file.close();
        source = jet ? jetSource(path, message) : sqliteSource(path, message);
    }
    if (source)
        sortTransactions(source->trans);
    else if (why)
        *why = message;
    return source;
}

void setReaderForTest(const QString &program, int limitMs, qint64 capBytes, int rowCap,
                      qint64 heldCapBytes)
{
    readerProgram = program;
    readerLimitMs = limitMs > 0 ? limitMs : 120000;
    readerCapBytes = capBytes > 0 ? capBytes : ReaderCapBytes;
    readerRowCap = rowCap > 0 ? rowCap : ReaderRowCap;
    heldCap = heldCapBytes > 0 ? heldCapBytes : HeldCapBytes;
}

void CnvSiblingDb(const QString &path, bool &emptySource)
{
    letEventsRun();
    const std::optional<Source> source = sourceOrMessage(path);
    if (!source)
        return;
    if (!Common::isNewDbCurrent()) {
        if (Messages::show(QStringLiteral("Transactions will be imported into a new database "
                                          "which must be named upon exiting to be saved."),
                           Messages::OkCancel) != Messages::Ok)
            return;
        OpCancelled = false;
        MODULE2::NewDB();
        if (OpCancelled || !Common::isNewDbCurrent())
            return;
    }
    emptySource = false;
    if (source->portfolios.empty() || source->trans.empty()) {
        Messages::show(QStringLiteral("The Database selected is empty."), Messages::OkOnly,
                       Messages::Information);
        emptySource = true;
        return;
    }

    ProgressGauge *gauge = mainGauge();
    GaugeStep = gauge && !source->trans.empty() ? gauge->max() / double(source->trans.size()) : 0;
    QSet<QString> refused;
    bool stopped = false;
    try {
        dao::Transaction transaction(TranDb);
        for (const PfRecord &pf : source->portfolios) {
            if (!NameInfoTbl.seek({pf.id})) {
                addPortfolio(pf);
                continue;
            }
            if (Messages::show(QStringLiteral("Since Portfolio ID '") + pf.sourceId +
                                   QStringLiteral("' is already in database, data for this "
                                                  "Portfolio ID will not be imported. Continue "
                                                  "with Import function for other Portfolios?"),
                               Messages::OkCancel) != Messages::Ok) {
                stopped = true;
                break;
            }
            refused.insert(pf.id);
        }
        if (!stopped) {
            for (const TranRecord &t : source->trans) {
                if (!refused.contains(t.id))
                    addTransaction(t);
                Common::StepGaugeCtl(gauge);
            }
        }
        transaction.commit();
        DataChanged = true;
    } catch (const dao::DaoError &error) {
        Messages::show(EventGuard::errorText(error.number(), error.text()), Messages::OkOnly,
                       Messages::Exclamation);
    }
    tellRejected(*source);
    // Every shared table view fresh on the database as it now is.
    MODULE1::CloseDB();
    MODULE1::OpenDB();
}

void UndoTLImp(const QString &CnvDB)
{
    const std::optional<Source> source = sourceOrMessage(CnvDB);
    if (!source)
        return;
    std::vector<const TranRecord *> records;
    for (const TranRecord &t : source->trans) {
        if (t.type != QLatin1String("B"))
            records.push_back(&t);
    }
    ProgressGauge *gauge = mainGauge();
    if (gauge)
        gauge->setValue(0);
    GaugeStep = gauge && !records.empty() ? gauge->max() / double(records.size()) : 0;
    const ImportUndo::UndoRun undoing(CnvDB);
    for (const TranRecord *t : records) {
        ImportUndo::DelMatchTran(t->id, t->day, t->type, t->amount, t->memo.value_or(QString()));
        Common::StepGaugeCtl(gauge);
    }
    if (!ImportUndo::finishUndo())
        return;
    tellRejected(*source);
    ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
    ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
}

} // namespace SiblingDb
