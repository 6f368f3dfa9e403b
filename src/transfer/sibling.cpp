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
#include "platform/daynum.h"
#include "platform/eventguard.h"
#include "platform/filecopy.h"
#include "platform/messages.h"
#include "transfer/state.h"
#include "transfer/undo.h"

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
#include <tuple>

namespace SiblingDb {
namespace {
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

std::optional<Currency> amountOf(const dao::Value &value)
{
    if (value.isNull())
        return Currency();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const Currency amount = value.toCurrency(&ok);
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

void reject(Source &source, const QString &table, int row, const QString &why)
{
    if (source.rejected++ == 0)
        source.firstRejected = QStringLiteral("%1 row %2: %3").arg(table).arg(row).arg(why);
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

// Sorts the transactions by ID, date and type, keeping the source's order among equals. The IDs
// and types are few: each is ranked once, and the rows are sorted by whole numbers.
void sortTransactions(std::vector<TranRecord> &trans)
{
    QSet<QString> ids;
    QSet<QString> types;
    for (const TranRecord &t : trans) {
        ids.insert(t.id);
        types.insert(t.type);
    }
    const QHash<QString, int> idRank = listRanks({ids.cbegin(), ids.cend()});
    const QHash<QString, int> typeRank = listRanks({types.cbegin(), types.cend()});
    struct Key
    {
        int id;
        int day;
        int type;
        size_t at;
    };
    std::vector<Key> keys;
    keys.reserve(trans.size());
    for (size_t i = 0; i < trans.size(); ++i)
        keys.push_back({idRank.value(trans[i].id), trans[i].day, typeRank.value(trans[i].type), i});
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tie(a.id, a.day, a.type, a.at) < std::tie(b.id, b.day, b.type, b.at);
    });
    std::vector<TranRecord> sorted;
    sorted.reserve(trans.size());
    for (const Key &k : keys)
        sorted.push_back(std::move(trans[k.at]));
    trans = std::move(sorted);
}

// One table of the source: its column names and its rows, every value in column order, row
// after row in one array (a 100,000-row table is not 100,000 allocations).
struct Table
{
    QStringList names;
    std::vector<dao::Value> cells;

    size_t rowCount() const { return names.isEmpty() ? 0 : cells.size() / size_t(names.size()); }
    // The row's first value; the columns the import reads are there (missingColumn).
    const dao::Value *row(size_t r) const { return cells.data() + r * size_t(names.size()); }
};

// A table of an SQLite source.
Table sqliteTable(dao::Database &db, const QString &name)
{
    dao::Recordset rs = db.openSnapshot(QStringLiteral("SELECT * FROM [%1]").arg(name));
    Table table;
    const int columns = rs.fieldCount();
    for (int f = 0; f < columns; ++f)
        table.names << rs.fieldDef(f).name;
    // A snapshot knows its rows: the array is made once at its size, not grown and copied.
    table.cells.reserve(size_t(rs.recordCount()) * size_t(columns));
    for (; !rs.eof(); rs.moveNext()) {
        for (int f = 0; f < columns; ++f)
            table.cells.push_back(rs.field(f));
    }
    return table;
}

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

// Empty when the table has every column the import reads; else what is missing.
template <size_t N>
QString missingColumn(const QString &tableName, const Table &table, const Needed (&needed)[N])
{
    for (const Needed &n : needed) {
        const bool present = n.position < table.names.size() &&
                             (!n.name || table.names[n.position].trimmed().compare(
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

// The reader program of the original platform's files, its time limit and output cap.
QString readerProgram;
int readerLimitMs = 120000;
qint64 readerCapBytes = qint64(512) << 20;

QString readerPath()
{
    return readerProgram.isEmpty()
               ? QDir(QCoreApplication::applicationDirPath()).filePath("varnolt-mdbread")
               : readerProgram;
}

// A file of the original platform's database engine, told by its first bytes.
bool isJetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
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

// A value as the reader printed it, typed for the checks: a `number` column (the date as a day
// number, the amounts of the Portf table) holds a double when its text is one.
dao::Value readerValue(bool number, QByteArrayView text)
{
    if (text == "\\N")
        return dao::Value();
    if (number) {
        // The reader prints plain decimal numbers; any other form goes the text's way below.
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size())
            return dao::Value(value);
    }
    const QString value = unescaped(text);
    if (number) {
        bool ok = false;
        const double parsed = value.toDouble(&ok);
        if (ok)
            return dao::Value(parsed);
    }
    return dao::Value(value);
}

// The cells of one printed line, split at its tabs.
std::vector<QByteArrayView> cellsOf(QByteArrayView line)
{
    std::vector<QByteArrayView> cells;
    qsizetype from = 0;
    for (;;) {
        const auto *tab = static_cast<const char *>(
            std::memchr(line.data() + from, '\t', size_t(line.size() - from)));
        const qsizetype end = tab ? qsizetype(tab - line.data()) : line.size();
        cells.push_back(line.sliced(from, end - from));
        if (!tab)
            return cells;
        from = end + 1;
    }
}

// The line of `out` that starts at `from`, without its line end; `from` moves to the next.
QByteArrayView nextLine(const QByteArray &out, qsizetype &from)
{
    const auto *newline = static_cast<const char *>(
        std::memchr(out.constData() + from, '\n', size_t(out.size() - from)));
    const qsizetype end = newline ? qsizetype(newline - out.constData()) : out.size();
    const QByteArrayView line(out.constData() + from, end - from);
    from = end + 1;
    return line;
}

// The number of row lines ("R ...") of the table whose lines start at `from` in `out`.
qsizetype rowLines(const QByteArray &out, qsizetype from)
{
    qsizetype rows = 0;
    while (from < out.size()) {
        const QByteArrayView line = nextLine(out, from);
        if (line.startsWith("R "))
            ++rows;
        else if (!line.isEmpty() && !line.startsWith("C "))
            break;
    }
    return rows;
}

// The two tables through the reader program, or why they cannot be had: nothing when it fails,
// takes too long, prints too much or prints anything out of shape; `protectedFile` set when it
// found the file protected by a password or encrypted.
std::optional<std::pair<Table, Table>> jetTables(const QString &path, bool &protectedFile)
{
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(readerPath(), {path}, QIODevice::ReadOnly);
    if (!reader.waitForStarted(readerLimitMs))
        return std::nullopt;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (reader.state() != QProcess::NotRunning) {
        const qint64 left = readerLimitMs - clock.elapsed();
        if (left <= 0 || out.size() > readerCapBytes) {
            reader.kill();
            reader.waitForFinished();
            return std::nullopt;
        }
        reader.waitForReadyRead(int(std::min<qint64>(left, 200)));
        out += reader.readAllStandardOutput();
    }
    out += reader.readAllStandardOutput();
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 3 && out == "P\n") {
        protectedFile = true;
        return std::nullopt;
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 ||
        out.size() > readerCapBytes)
        return std::nullopt;

    std::map<QString, Table> tables;
    Table *current = nullptr;
    bool numbers = false; // the current table is Portf: its date and amounts are numbers
    bool named = false;
    bool ended = false;
    for (qsizetype from = 0; from < out.size();) {
        const QByteArrayView line = nextLine(out, from);
        if (line.isEmpty())
            continue;
        if (ended)
            return std::nullopt;
        if (line == "E" && (!current || named)) {
            ended = true;
        } else if (line.startsWith("T ") && (!current || named)) {
            const QList<QByteArray> parts = line.toByteArray().split(' ');
            bool ok = false;
            const int columns = parts.value(2).toInt(&ok);
            if (parts.size() != 3 || !ok || columns < 1)
                return std::nullopt;
            const QString name = QString::fromUtf8(parts[1]);
            numbers = name == QLatin1String("Portf");
            current = &tables[name];
            current->names.clear();
            current->cells.clear();
            for (int c = 0; c < columns; ++c)
                current->names << QString();
            current->cells.reserve(size_t(rowLines(out, from)) * size_t(columns));
            named = false;
        } else if (line.startsWith("C ") && current && !named) {
            const std::vector<QByteArrayView> cells = cellsOf(line.sliced(2));
            if (qsizetype(cells.size()) != current->names.size())
                return std::nullopt;
            for (int c = 0; c < int(cells.size()); ++c)
                current->names[c] = unescaped(cells[size_t(c)]);
            named = true;
        } else if (line.startsWith("R ") && current && named) {
            const std::vector<QByteArrayView> cells = cellsOf(line.sliced(2));
            if (qsizetype(cells.size()) != current->names.size())
                return std::nullopt;
            for (size_t c = 0; c < cells.size(); ++c)
                current->cells.push_back(
                    readerValue(numbers && (c == 1 || c == 3 || c == 4), cells[c]));
        } else {
            return std::nullopt;
        }
    }
    const auto pf = tables.find(QStringLiteral("PortfolioID"));
    const auto tr = tables.find(QStringLiteral("Portf"));
    if (!ended || pf == tables.end() || tr == tables.end())
        return std::nullopt;
    return std::make_pair(std::move(pf->second), std::move(tr->second));
}

void readPortfolios(const Table &table, Source &source)
{
    int row = 0;
    for (size_t r = 0; r < table.rowCount(); ++r) {
        const dao::Value *rs = table.row(r);
        ++row;
        QString why;
        PfRecord pf;
        pf.sourceId = rs[0].toString();
        pf.id = checkedId(pf.sourceId, &why);
        if (pf.id.isEmpty()) {
            reject(source, QStringLiteral("PortfolioID"), row, why);
            continue;
        }
        // Names and address fields are shown on one line and written into transfer files:
        // their control characters are blanked, as the memos' are.
        const QString name = Common::BlankCtrlChars(rs[2].toString());
        pf.name = (name.trimmed().isEmpty() ? pf.id : name).left(30);
        for (int i = 0; i < 10; ++i) {
            const dao::Value &value = rs[3 + i];
            pf.fields << (value.isNull()
                              ? QString()
                              : Common::BlankCtrlChars(value.toString()).left(FieldSizes[i]));
        }
        pf.memo = memoOf(rs[17]);
        source.portfolios.push_back(pf);
    }
}

void readTransactions(const Table &table, Source &source)
{
    int row = 0;
    source.trans.reserve(table.rowCount());
    for (size_t r = 0; r < table.rowCount(); ++r) {
        const dao::Value *rs = table.row(r);
        ++row;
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
            reject(source, QStringLiteral("Portf"), row, why);
            continue;
        }
        t.day = *day;
        t.type = type;
        t.amount = *amount;
        t.tax = *tax;
        t.memo = memoOf(rs[5]);
        source.trans.push_back(t);
    }
    sortTransactions(source.trans);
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
    const QString unreadable = path + QStringLiteral(" could not be read as a database.");
    std::optional<std::pair<Table, Table>> tables;
    if (isJetFile(path)) {
        bool protectedFile = false;
        tables = jetTables(path, protectedFile);
        if (protectedFile && why)
            *why = path + QStringLiteral(" is protected by a password or encrypted, so it cannot "
                                         "be read. Remove the protection in the program it "
                                         "belongs to, then import it again.");
    } else {
        try {
            dao::Database db = dao::Database::open(path, dao::Database::OpenMode::ReadOnly);
            tables.emplace(sqliteTable(db, QStringLiteral("PortfolioID")),
                           sqliteTable(db, QStringLiteral("Portf")));
            db.close();
        } catch (const dao::DaoError &) {
            tables.reset();
        }
    }
    if (!tables) {
        if (why && why->isEmpty())
            *why = unreadable;
        return std::nullopt;
    }
    QString missing = missingColumn(QStringLiteral("PortfolioID"), tables->first, PfColumns);
    if (missing.isEmpty())
        missing = missingColumn(QStringLiteral("Portf"), tables->second, TranColumns);
    if (!missing.isEmpty()) {
        if (why)
            *why = unreadable.chopped(1) + QStringLiteral(": ") + missing + QLatin1Char('.');
        return std::nullopt;
    }
    Source source;
    readPortfolios(tables->first, source);
    readTransactions(tables->second, source);
    return source;
}

void setReaderForTest(const QString &program, int limitMs, qint64 capBytes)
{
    readerProgram = program;
    readerLimitMs = limitMs > 0 ? limitMs : 120000;
    readerCapBytes = capBytes > 0 ? capBytes : qint64(512) << 20;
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
    ImportUndo::startUndo(CnvDB);
    for (const TranRecord *t : records) {
        ImportUndo::DelMatchTran(t->id, t->day, t->type, t->amount.toDouble(),
                                 t->memo.value_or(QString()));
        Common::StepGaugeCtl(gauge);
    }
    if (!ImportUndo::finishUndo())
        return;
    tellRejected(*source);
    ImportUndo::UndoDelRecList(0, int(DelRecs.size()));
    ImportUndo::UndoDelRecList(-1, int(NoDelRecs.size()));
}

} // namespace SiblingDb
