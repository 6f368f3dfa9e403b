// Small text routines of the transaction records: type names and the transfer format's fields.
#include "db/recordhelpers.h"

#include "db/state.h"
#include "platform/dao/dao.h"

#include <QStringList>

namespace MODULE1 {

// The whole code is compared, case included, so "DW" finds its own row and not the one for "D",
// while "d" gives an empty string.
QString TranTypeName(const QString &code)
{
    static const struct
    {
        const char16_t *code;
        const char *name;
    } names[] = {
        {u"B", "Balance"}, {u"D", "Deposit"},      {u"W", "Withdrawal"},       {u"F", "Fee"},
        {u"T", "Tax"},     {u"DW", "Deposit-W/D"}, {u"BDW", "Balance/Dep/W/D"}};
    for (const auto &entry : names) {
        if (code == QStringView(entry.code))
            return QString::fromLatin1(entry.name);
    }
    return {};
}

QString QuoteIfSep(const QString &text, const QString &sep)
{
    // An empty sep counts as contained in every text, so without the first test everything would
    // be quoted.
    if (!sep.isEmpty() && text.contains(sep))
        return u'"' + text + u'"';
    return text;
}

QString RemoveStr(QString &text, const QString &find)
{
    // An empty find would match at every position and eat characters of the text.
    if (find.isEmpty())
        return text;
    qsizetype pos = 0;
    while ((pos = text.indexOf(find, pos)) >= 0) {
        text.remove(pos, 1);
        // Steps over the character that moved into the gap: "A&&B" becomes "A&B" at 1 and the
        // search resumes at 2, so the second "&" survives.
        ++pos;
    }
    return text;
}

QString FieldList(const QString &table, int first, int last)
{
    const dao::TableDef def = TranDb.tableDef(table);
    QStringList names;
    // Fields count from 0 and first must not be negative; a last beyond the table stops at its
    // final field.
    for (int i = first; i <= last && i < def.fields.size(); ++i)
        names.append(u'[' + def.fields.at(i).name + u']');
    return names.join(QStringLiteral(", "));
}

std::function<void(qint64 written)> &recordWriteProbe()
{
    static std::function<void(qint64)> probe;
    return probe;
}

void probeRecordWrite(qint64 written)
{
    // Calling an empty std::function would throw, hence the test.
    if (const auto &probe = recordWriteProbe())
        probe(written);
}

QString WriteFailureText(const dao::DaoError &error)
{
    if (error.number() == dao::Err::DiskFull || error.number() == dao::Err::DiskFullIo)
        return QStringLiteral("Insufficient disk space to add new record.");
    return error.text();
}

} // namespace MODULE1
