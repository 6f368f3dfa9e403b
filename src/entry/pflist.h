// The rows of the report entry window's portfolio list: their fixed-column layouts under the
// heading, the fields read back out of a row, and the ID wild card. No widgets.
#pragma once

#include <QString>
#include <QStringView>

namespace Entry {

// The list order, as the options "&ID", "Na&me", "&Account Number" (setting "IDNameAcct").
enum class ListOrder { ID = 0, Name = 1, Account = 2 };

// The order a stored "IDNameAcct" text selects: a whole number 0 to 2, anything else the ID order.
ListOrder orderOfSetting(const QString &text);

// Account width of a filled list (16 at load, 11 after the first Account Number double click).
inline constexpr int WideAccount = 16;
inline constexpr int NarrowAccount = 11;

// Heading and row of a filled list (account width W) or of a reordered one (reorder true: the
// account always 16 wide, the Account order with 3 blanks before the ID). A missing name or
// account is blank; fields longer than their column are cut.
QString listHeading(ListOrder order, int accountWidth, bool reorder);
QString listRow(ListOrder order, const QString &id, const QString &name, const QString &account,
                int accountWidth, bool reorder);

// The fields of a row at the columns of its heading, trimmed. The account is read over the
// heading's account width when the heading starts with "Account#", else over 16 characters.
struct ListRowFields
{
    QString id;
    QString name;
    QString account;
};
ListRowFields readListRow(QStringView heading, QStringView row);
// The account width of a heading in Account order: the column of its first "P" less one; 16 for
// a heading in another order.
int headingAccountWidth(QStringView heading);

// Whether the whole ID matches the pattern, letter case counting: "*" any run (also none), "?" one
// character, "#" one digit, "[...]" one character of the list (ranges "a-z", "!" first negates).
// A pattern with an unclosed "[" matches nothing.
bool wildMatch(QStringView pattern, QStringView id);

} // namespace Entry
