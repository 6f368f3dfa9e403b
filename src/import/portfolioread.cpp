// The import of portfolio records from the transfer format.
#include "import/portfolioread.h"

#include "common/state.h"
#include "db/commondb.h"
#include "db/module1.h"
#include "db/schema.h"
#include "db/state.h"
#include "import/convert.h"
#include "import/readers.h"
#include "platform/busy.h"
#include "shell/state.h"

namespace PortfolioRead {
namespace {

constexpr int OldColumns = 13;
constexpr qsizetype LineLimit = 64 * 1024;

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

// One value bound for a NameInfo field.
struct Value
{
    int field;
    QString text;
};

// The values of one line as they are stored, or false when a value is too long for its field.
bool fits(const QList<Value> &values, const Schema::TableSpec &spec)
{
    for (const Value &v : values) {
        const dao::FieldDef &def = spec.fields.at(v.field);
        if (def.type == dao::FieldType::Text && v.text.size() > def.size)
            return false;
    }
    return true;
}

QString restored(QString text)
{
    return text.replace(QChar(1), QChar(u','));
}

QString blankIfEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// The values of a 16- or 17-column line (items in slots 1 ..), after its ID.
QList<Value> newLayoutValues(const QStringList &f, int columns, const QString &id)
{
    QList<Value> values;
    for (int column = 2; column <= columns; ++column) {
        QString text = restored(f.at(column));
        if (column == 3 && text.isEmpty())
            text = id;
        text = blankIfEmpty(text);
        if (column <= 15) {
            values.append({column - 1, text});
        } else if (column == 16) {
            if (text == u"?")
                text = QStringLiteral(" ");
            if (ProEdition && columns == 16 && Schema::hasBigType())
                values.append({16, text});
        } else if (Schema::hasBigType()) {
            values.append({16, text});
        }
    }
    return values;
}

// The values of a 13-column line: name (when not blank), addresses to phone, account, tax ID.
QList<Value> oldLayoutValues(const QStringList &f)
{
    QList<Value> values;
    const QString name = blankIfEmpty(f.at(2));
    if (!name.trimmed().isEmpty())
        values.append({2, name});
    for (int v = 2; v <= 9; ++v)
        values.append({v + 3, blankIfEmpty(f.at(v + 1))});
    values.append({3, blankIfEmpty(f.at(11))});
    values.append({4, blankIfEmpty(f.at(12))});
    return values;
}

void store(const QString &id, const QList<Value> &values, bool oldLayout)
{
    MODULE1::SeekNameInfo(id);
    if (PfNotFound) {
        NameInfoTbl.addNew();
        NameInfoTbl.setField(0, id);
        NameInfoTbl.setField(1, QStringLiteral("P"));
        NameInfoTbl.setField(2, id);
        if (oldLayout) {
            for (int field = 3; field <= 12; ++field)
                NameInfoTbl.setField(field, QString());
        } else {
            for (int field = 3; field <= 15; ++field)
                NameInfoTbl.setField(field, QStringLiteral(" "));
            if (Schema::hasBigType())
                NameInfoTbl.setField(16, QStringLiteral(" "));
            NameInfoTbl.setField(13, QStringLiteral("N"));
        }
    } else {
        NameInfoTbl.edit();
    }
    try {
        for (const Value &v : values)
            NameInfoTbl.setField(v.field, v.text);
        NameInfoTbl.update();
    } catch (const dao::DaoError &) {
        NameInfoTbl.cancelUpdate();
        throw;
    }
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
    const QString mode = FuncMode;
    FuncMode = QStringLiteral("ImpJQPf"); // the look-ups keep silent about new IDs
    TranDb.beginTrans();
    try {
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
            if (tooLong || itemCount(line) != columns ||
                !ImportRead::splitComma(line, columns, &f, &reason) ||
                !ImportConvert::checkId(restored(f.at(1)).trimmed().toUpper(), false, &id,
                                        &reason)) {
                result.rejected.append(number);
                continue;
            }
            const QList<Value> values =
                oldLayout ? oldLayoutValues(f) : newLayoutValues(f, columns, id);
            if (!fits(values, spec)) {
                result.rejected.append(number);
                continue;
            }
            store(id, values, oldLayout);
            ++result.stored;
            letEventsRunOnTimer();
        }
        TranDb.commitTrans();
    } catch (const dao::DaoError &error) {
        TranDb.rollback();
        result.failed = true;
        result.error = error.text();
        result.stored = 0;
    }
    FuncMode = mode;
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
    return QStringLiteral("%1 lines were not imported (a bad ID, a wrong number of columns or "
                          "a value too long): lines %2.")
        .arg(result.rejected.size())
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace PortfolioRead
