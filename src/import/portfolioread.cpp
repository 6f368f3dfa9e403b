// The import of portfolio records from the transfer format.
#include "import/portfolioread.h"

#include "app/state.h"
#include "common/state.h"
#include "db/commondb.h"
#include "db/schema.h"
#include "db/state.h"
#include "import/convert.h"
#include "import/readers.h"
#include "platform/busy.h"

#include <map>

namespace PortfolioRead {
namespace {

constexpr int OldColumns = 13;
constexpr qsizetype LineLimit = qsizetype(64) * 1024;

// The number of items of a comma line: its commas outside double quotes, plus one.
int itemCount(QStringView line)
{
    int count = 1;
    bool quoted = false;
    for (QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            ++count;
    }
    return count;
}

QString restored(QString text)
{
    return text.replace(QChar(1), QChar(u','));
}

QString blankIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// One line's record as it is stored in NameInfo: a new ID is added with the fields a new
// portfolio starts with and the line's values; an existing one (the index ignores letter case and
// trailing blanks) gets the line's values and keeps the rest. One statement per line, kept
// prepared per set of fields.
class Record
{
public:
    Record(const Schema::TableSpec &spec, bool oldLayout) : m_spec(spec), m_oldLayout(oldLayout)
    {
        m_row.resize(spec.fields.size());
    }

    // Starts the record of `id` with the fields a new portfolio gets.
    void start(const QString &id)
    {
        m_row[0] = id;
        m_row[1] = QStringLiteral("P");
        m_row[2] = id;
        const int last = m_oldLayout ? 12 : int(m_row.size()) - 1;
        for (int field = 3; field <= last; ++field)
            m_row[field] = m_oldLayout ? QString() : QStringLiteral(" ");
        if (!m_oldLayout)
            m_row[13] = QStringLiteral("N");
        m_newFields = bit(last + 1) - 1;
        m_lineFields = 0;
    }

    // A value of the line, stored whether the ID is new or not.
    void set(int field, const QString &text)
    {
        m_row[field] = text;
        m_lineFields |= bit(field);
    }

    // False when a value of the line is too long for its field.
    bool fits() const
    {
        for (int field = 0; field < m_row.size(); ++field) {
            const dao::FieldDef &def = m_spec.fields.at(field);
            if ((m_lineFields & bit(field)) && def.type == dao::FieldType::Text &&
                m_row.at(field).size() > def.size)
                return false;
        }
        return true;
    }

    void store()
    {
        const quint64 fields = m_newFields | m_lineFields;
        m_params.clear();
        for (int field = 0; field < m_row.size(); ++field) {
            if (fields & bit(field))
                m_params.append(m_row.at(field));
        }
        TranDb.execute(statement(fields, m_lineFields), m_params);
    }

private:
    static quint64 bit(int field) { return quint64(1) << field; }

    // INSERT of `fields` whose conflict on the ID sets `changed` to the same parameters.
    const QString &statement(quint64 fields, quint64 changed)
    {
        const auto key = std::make_pair(fields, changed);
        auto it = m_statements.find(key);
        if (it != m_statements.end())
            return it->second;
        QStringList columns;
        QStringList marks;
        QStringList sets;
        for (int field = 0; field < m_spec.fields.size(); ++field) {
            if (!(fields & bit(field)))
                continue;
            const QString name = u'"' + m_spec.fields.at(field).name + u'"';
            const QString mark = u'?' + QString::number(marks.size() + 1);
            columns << name;
            marks << mark;
            if (changed & bit(field))
                sets << name + QStringLiteral(" = ") + mark;
        }
        const QString conflict =
            sets.isEmpty() ? QStringLiteral("NOTHING")
                           : QStringLiteral("UPDATE SET ") + sets.join(QStringLiteral(", "));
        const QString sql = QStringLiteral("INSERT INTO \"") + m_spec.name +
                            QStringLiteral("\" (") + columns.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                            QStringLiteral(") ON CONFLICT (") + columns.first() +
                            QStringLiteral(") DO ") + conflict;
        return m_statements.emplace(key, sql).first->second;
    }

    const Schema::TableSpec &m_spec;
    const bool m_oldLayout;
    QList<QString> m_row; // every field of NameInfo; those in the two sets below are stored
    quint64 m_newFields = 0;
    quint64 m_lineFields = 0;
    dao::Params m_params;
    std::map<std::pair<quint64, quint64>, QString> m_statements;
};

// The values of a 16- or 17-column line (items in slots 1 ..), after its ID.
void setNewLayout(const QStringList &f, int columns, const QString &id, Record *record)
{
    const bool bigType = Schema::hasBigType();
    for (int column = 2; column <= columns; ++column) {
        QString text = restored(f.at(column));
        if (column == 3 && text.isEmpty())
            text = id;
        text = blankIfEmpty(text);
        if (column <= 15) {
            record->set(column - 1, text);
        } else if (column == 16) {
            if (text == u"?")
                text = QStringLiteral(" ");
            if (ProEdition && columns == 16 && bigType)
                record->set(16, text);
        } else if (bigType) {
            record->set(16, text);
        }
    }
}

// The values of a 13-column line: name (when not blank), addresses to phone, account, tax ID.
void setOldLayout(const QStringList &f, Record *record)
{
    const QString name = blankIfEmpty(f.at(2));
    if (!name.trimmed().isEmpty())
        record->set(2, name);
    for (int v = 2; v <= 9; ++v)
        record->set(v + 3, blankIfEmpty(f.at(v + 1)));
    record->set(3, blankIfEmpty(f.at(11)));
    record->set(4, blankIfEmpty(f.at(12)));
}

} // namespace

Result ImpJQPfFile(const QString &path)
{
    Result result;
    ImportRead::DataFile file;
    if (!file.open(path, &result.error)) {
        result.opened = false;
        return result;
    }
    QString line;
    bool tooLong = false;
    int number = 0;
    // The heading decides the layout; a first line that is no heading is taken as one.
    int columns = 16;
    bool oldLayout = false;
    if (file.readLine(&line, &tooLong, LineLimit)) {
        ++number;
        QStringList f;
        QString reason;
        ImportRead::splitComma(line, 17, &f, &reason);
        if (f.at(1) == u"Portfolio") {
            oldLayout = true;
            columns = OldColumns;
        } else if (f.at(1) == u"NmeID" && f.at(16) == u"Old Pf Type" && f.at(17) == u"Pf Type") {
            columns = 17;
        }
    }
    const Schema::TableSpec spec = Schema::nameInfo();
    Record record(spec, oldLayout);
    try {
        // Whatever ends the read before the commit, a database error or any other, rolls it back.
        dao::Transaction transaction(TranDb);
        restartEventTimer();
        while (file.readLine(&line, &tooLong, LineLimit)) {
            ++number;
            if (!tooLong && line.trimmed().isEmpty())
                continue;
            GaugeStep = 50;
            Common::StepGauge();
            QStringList f;
            QString reason;
            QString id;
            if (tooLong || !file.undecodable().isEmpty() || itemCount(line) != columns ||
                !ImportRead::splitComma(line, columns, &f, &reason) ||
                !ImportConvert::checkId(restored(f.at(1)).trimmed().toUpper(), false, &id,
                                        &reason)) {
                result.rejected.append(number);
                continue;
            }
            record.start(id);
            if (oldLayout)
                setOldLayout(f, &record);
            else
                setNewLayout(f, columns, id, &record);
            if (!record.fits()) {
                result.rejected.append(number);
                continue;
            }
            record.store();
            ++result.stored;
            letEventsRunOnTimer();
        }
        transaction.commit();
    } catch (const dao::DaoError &error) {
        result.failed = true;
        result.error = error.text();
        result.stored = 0;
    }
    return result;
}

QString resultMessage(const Result &result)
{
    if (!result.opened)
        return result.error;
    if (result.failed)
        return QStringLiteral("No portfolio was imported: ") + result.error;
    if (result.rejected.isEmpty())
        return QString();
    QStringList numbers;
    for (int n : result.rejected)
        numbers << QString::number(n);
    return QStringLiteral("%1 lines were not imported (a bad ID, a wrong number of columns, "
                          "a value too long or text that cannot be decoded): lines %2.")
        .arg(result.rejected.size())
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace PortfolioRead
