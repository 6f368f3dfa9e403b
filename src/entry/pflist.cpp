// The rows of the report entry window's portfolio list and the ID wild card.
#include "entry/pflist.h"

#include "common/listtext.h"

#include <optional>

namespace Entry {

namespace {

const QString IdWord = QStringLiteral("ID");
const QString NameWord = QStringLiteral("Portfolio Name");
const QString AcctWord = QStringLiteral("Account#");
constexpr int IdWidth = 4;
constexpr int NameWidth = 31;

// The text in exactly `width` columns: cut or padded with blanks.
QString field(const QString &text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The layout of one order: the three fields with their widths and the blanks between the second
// and the third. Heading and row differ only in the texts.
QString layout(ListOrder order, const QString &id, const QString &name, const QString &account,
               int w, bool reorder, int nameCut)
{
    switch (order) {
    case ListOrder::ID:
        return field(id, IdWidth) + field(name, NameWidth) + blanks(15) + field(account, w);
    case ListOrder::Name:
        return field(name, NameWidth) + field(id, IdWidth) + blanks(15) + field(account, w);
    case ListOrder::Account:
        break;
    }
    if (reorder)
        return field(account, WideAccount) + field(name, NameWidth) + blanks(3) + id;
    // The heading's name field is cut so that "ID" stands over the rows' ID column.
    const int gap = nameCut > 0 ? 10 : (w == NarrowAccount ? 9 : 5);
    const QString nameField =
        nameCut > 0 ? field(name, NameWidth).left(nameCut) : field(name, NameWidth);
    return field(account, w) + nameField + blanks(gap) + id;
}

} // namespace

ListOrder orderOfSetting(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0 && value <= 2 ? ListOrder(value) : ListOrder::ID;
}

QString listHeading(ListOrder order, int accountWidth, bool reorder)
{
    const int nameCut = accountWidth == NarrowAccount ? 30 : 26;
    return layout(order, IdWord, NameWord, AcctWord, reorder ? WideAccount : accountWidth, reorder,
                  order == ListOrder::Account && !reorder ? nameCut : 0);
}

QString listRow(ListOrder order, const QString &id, const QString &name, const QString &account,
                int accountWidth, bool reorder)
{
    return layout(order, id, name, account, reorder ? WideAccount : accountWidth, reorder, 0);
}

int headingAccountWidth(QStringView heading)
{
    if (!heading.startsWith(AcctWord))
        return WideAccount;
    const qsizetype p = heading.indexOf(QLatin1Char('P'));
    return p > 0 ? int(p) : WideAccount;
}

ListRowFields readListRow(QStringView heading, QStringView row)
{
    ListRowFields fields;
    fields.id = Common::listRowPfID(heading, row);
    const qsizetype nameAt = heading.indexOf(QStringLiteral("Portfolio"));
    if (nameAt >= 0)
        fields.name = row.mid(nameAt, NameWidth).toString().trimmed();
    const qsizetype acctAt = heading.indexOf(AcctWord);
    if (acctAt >= 0)
        fields.account = row.mid(acctAt, headingAccountWidth(heading)).toString().trimmed();
    return fields;
}

namespace {

// Whether c matches the bracket list text (without its brackets).
bool inList(QStringView list, QChar c)
{
    bool negate = false;
    if (list.startsWith(QLatin1Char('!'))) {
        negate = true;
        list = list.mid(1);
    }
    bool found = false;
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (k + 2 < list.size() && list[k + 1] == QLatin1Char('-')) {
            if (c >= list[k] && c <= list[k + 2])
                found = true;
            k += 2;
        } else if (list[k] == c) {
            found = true;
        }
    }
    return found != negate;
}

bool matchFrom(QStringView p, QStringView s)
{
    while (!p.isEmpty()) {
        const QChar pc = p.front();
        if (pc == QLatin1Char('*')) {
            // Runs of stars are one; then try every split.
            while (!p.isEmpty() && p.front() == QLatin1Char('*'))
                p = p.mid(1);
            if (p.isEmpty())
                return true;
            for (qsizetype k = 0; k <= s.size(); ++k)
                if (matchFrom(p, s.mid(k)))
                    return true;
            return false;
        }
        if (s.isEmpty())
            return false;
        const QChar c = s.front();
        if (pc == QLatin1Char('[')) {
            const qsizetype close = p.indexOf(QLatin1Char(']'), 1);
            if (close < 0)
                return false;
            if (!inList(p.mid(1, close - 1), c))
                return false;
            p = p.mid(close + 1);
        } else {
            if (pc == QLatin1Char('?')) {
                // any one character
            } else if (pc == QLatin1Char('#')) {
                if (!c.isDigit())
                    return false;
            } else if (pc != c) {
                return false;
            }
            p = p.mid(1);
        }
        s = s.mid(1);
    }
    return s.isEmpty();
}

} // namespace

bool wildMatch(QStringView pattern, QStringView id)
{
    // An unclosed "[" makes the whole pattern void, wherever the match would reach it.
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), k + 1);
            if (close < 0)
                return false;
            k = close;
        }
    }
    return matchFrom(pattern, id);
}

} // namespace Entry
