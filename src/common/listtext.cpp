// Texts of the sorted lists, the picker lines and the Portfolio Group member layout.
#include "common/listtext.h"

#include "platform/dao/dao.h"

namespace Common {

// Orders list texts, lays out picker lines and stores group members in a record. PickerLine writes
// fixed columns that pickerLineID and pickerLineAcct cut out again by position, so a changed width
// or order must be changed in all three. setGroupMembers and groupMembers depend on each other in
// the same way, through the numbered fields and the 3-character slices of the memo.
int compareListText(QStringView a, QStringView b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

namespace {

QString fit(const QString &text, int width)
{
    // The last argument cuts longer texts; without it a long name would push the later columns out
    // of place.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace

QString PickerLine(PfListOrder order, const QString &id, const QString &name,
                   const QString &account, bool proEdition, const QString &typeText)
{
    const QString pid = fit(id, 3);
    const QString acct = fit(account, 15);
    const QString type = fit(typeText, 20);
    const QChar sp = QLatin1Char(' ');
    QString line;
    switch (order) {
    case PfListOrder::ID:
        line = pid + sp + fit(name, 26) + sp + acct;
        break;
    case PfListOrder::Name:
        line = fit(name, 26) + sp + pid + sp + acct;
        break;
    case PfListOrder::Account:
        line = acct + sp + fit(name, 26) + sp + pid;
        break;
    case PfListOrder::Type:
        // Returns here because the type already leads the line. The ID starts at offset 20 + 1 +
        // 15 + 1 + 30 + 1 = 68.
        return type + sp + acct + sp + fit(name, 30) + sp + pid;
    }
    // Added at the end, so the offsets of ID and account are the same in both editions.
    if (proEdition)
        line += sp + type.left(15);
    return line;
}

QString pickerLineID(QStringView line, PfListOrder order)
{
    switch (order) {
    case PfListOrder::ID:
        return line.mid(0, 3).toString();
    case PfListOrder::Name:
        // Name 26 plus one blank puts the ID at 27; in the account order it is 15 + 1 + 26 + 1 =
        // 43.
        return line.mid(27, 3).toString();
    case PfListOrder::Account:
        return line.mid(43, 3).toString();
    case PfListOrder::Type:
        break;
    }
    return line.right(3).toString();
}

QString pickerLineAcct(QStringView line, PfListOrder order)
{
    switch (order) {
    case PfListOrder::ID:
    case PfListOrder::Name:
        return line.mid(31, 15).trimmed().toString();
    case PfListOrder::Account:
        return line.mid(0, 15).trimmed().toString();
    case PfListOrder::Type:
        break;
    }
    return line.mid(21, 15).trimmed().toString();
}

QString listRowPfID(QStringView heading, QStringView row)
{
    const qsizetype column = heading.indexOf(u"ID");
    if (column < 0)
        return QString();
    return row.mid(column, 3).trimmed().toString();
}

QStringList groupMembers(const dao::Recordset &rs)
{
    QStringList ids;
    for (int k = 1; k <= GroupMemberFields; ++k) {
        const QString id = rs.field(k).toString().trimmed();
        // A blank field ends the list at once, and the memo is then not read.
        if (id.isEmpty())
            return ids;
        ids.append(id);
    }
    const QString memo = rs.field(GroupMemoField).toString();
    for (qsizetype at = 0; at < memo.size(); at += 3) {
        const QString id = memo.mid(at, 3).trimmed();
        // A blank slice is skipped and does not end the list: "ABC   EF " gives ABC and EF.
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

void setGroupMembers(dao::Recordset &rs, const QStringList &ids)
{
    QString memo;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        // Padding keeps the memo's slices aligned; a two-letter ID stored bare would shift every
        // member after it.
        const QString id = fit(ids.at(k), 3);
        if (k < GroupMemberFields)
            rs.setField(int(k) + 1, id);
        else
            memo += id;
    }
    // Blanks the fields left over, or an edited row with fewer members would keep old ones.
    for (qsizetype k = ids.size(); k < GroupMemberFields; ++k)
        rs.setField(int(k) + 1, QString());
    rs.setField(GroupMemoField, memo.isEmpty() ? QStringLiteral(" ") : memo);
}

} // namespace Common
